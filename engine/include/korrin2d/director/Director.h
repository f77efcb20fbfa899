// The director: the running scene, scene replacement, the window size, and the frame loop.
//
// mainLoop(dt) runs one frame, in this order:
//   1. the perform-on-main-thread queue (functions posted during the drain wait for the next frame);
//   2. HTTP completions that have arrived, in request order;
//   3. the scheduler: per-frame updates by priority, then timers;
//   4. actions;
//   5. scene transition progress and a pending scene replacement;
//   6. the autorelease pool drain (the user-defaults store needs no flush here: each set is durable when it
//      returns).
// While the animation is stopped (background) mainLoop does nothing and no time accumulates; the first frame
// after startAnimation() gets dt = 1/60 whatever the caller passes. A negative or non-finite dt counts as 0
// (logged). While paused (pause()), steps 3 and 4 and
// the transition's progress wait; the other steps run.
#pragma once

#include <functional>

#include "korrin2d/base/Ref.h"
#include "korrin2d/math/Math.h"

namespace korrin2d {

class ActionManager;
class EventDispatcher;
class GLView;
class Scene;
class Scheduler;
class TextureCache;
class TransitionScene;

class Director : public Ref {
public:
    enum class Projection { _2D, _3D, CUSTOM, DEFAULT = _2D };

    static Director* getInstance();
    // Tears everything down (running scene, scheduled work, actions, listeners, the view) so that a new
    // application object can start afresh in the same process. The singletons of other modules are untouched.
    static void reset();

    GLView* getOpenGLView() const { return _view; }
    void setOpenGLView(GLView* view);
    Size getWinSize() const;
    Size getWinSizeInPixels() const;
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;
    void setContentScaleFactor(float factor) { _contentScaleFactor = factor; }
    float getContentScaleFactor() const { return _contentScaleFactor; }
    void setAnimationInterval(double interval) { _animationInterval = interval; }
    double getAnimationInterval() const { return _animationInterval; }
    void setProjection(Projection projection) { _projection = projection; }
    Projection getProjection() const { return _projection; }
    void setDisplayStats(bool) {}

    void runWithScene(Scene* scene);
    // The new scene replaces the running one at step 5 of the next frame (a transition scene runs its
    // own course from there).
    void replaceScene(Scene* scene);
    Scene* getRunningScene() const { return _runningScene; }
    bool isSendCleanupToScene() const { return _sendCleanupToScene; }

    void stopAnimation();
    void startAnimation();
    bool isAnimating() const { return _animating; }
    void pause() { _paused = true; }
    void resume() { _paused = false; }
    bool isPaused() const { return _paused; }
    // The engine's end call: leaves the loop through the platform's exit hook.
    void end();
    // True once end() was called (until the host clears the platform's end flag).
    bool isEndRequested() const;

    void mainLoop(float dt);
    unsigned int getTotalFrames() const { return _totalFrames; }
    // Sum of the dt of every frame that ran.
    double getTotalTime() const { return _totalTime; }

    Scheduler* getScheduler() const { return _scheduler; }
    ActionManager* getActionManager() const { return _actionManager; }
    EventDispatcher* getEventDispatcher() const { return _eventDispatcher; }
    TextureCache* getTextureCache() const;

    // Used by transitions: swaps the running scene for the next one without waiting for a frame.
    void setNextScene();

private:
    friend class TransitionScene;
    Director();
    ~Director() override;
    void init();
    // Called by a transition when its time has passed: its incoming scene becomes the running scene.
    void transitionFinished(TransitionScene* transition);

    GLView* _view = nullptr;
    Scene* _runningScene = nullptr;
    Scene* _nextScene = nullptr;
    Scheduler* _scheduler = nullptr;
    ActionManager* _actionManager = nullptr;
    EventDispatcher* _eventDispatcher = nullptr;
    float _contentScaleFactor = 1.0f;
    double _animationInterval = 1.0 / 60;
    Projection _projection = Projection::DEFAULT;
    bool _animating = true;
    bool _restartedAnimation = false;
    bool _paused = false;
    bool _sendCleanupToScene = false;
    unsigned int _totalFrames = 0;
    double _totalTime = 0;
};

}  // namespace korrin2d
