// Scene transitions. TransitionFade(t, scene): at the start the old scene gets onExitTransitionDidStart and
// the new scene onEnter; when t has passed the old scene gets onExit (and cleanup) and the new scene
// onEnterTransitionDidFinish, and the new scene becomes the running scene. Touches are off meanwhile.
// The transition starts at step 5 of the frame after replaceScene and advances at step 5 of each later frame
// (elapsed time summed in double precision), so a 0.5 s fade at 1/60 s ends 30 frames after it started.
// A replacement asked for during a transition first completes the running one (its callbacks run at once).
#pragma once

#include "korrin2d/math/Math.h"
#include "korrin2d/scene/Scene.h"

namespace korrin2d {

class TransitionScene : public Scene {
public:
    static TransitionScene* create(float t, Scene* scene);
    bool initWithDuration(float t, Scene* scene);
    ~TransitionScene() override;
    const char* getClassName() const override { return "TransitionScene"; }

    Scene* getInScene() const { return _inScene; }
    Scene* getOutScene() const { return _outScene; }
    float getDuration() const { return _duration; }
    float getElapsed() const { return static_cast<float>(_elapsed); }
    bool isFinished() const { return _finished; }

    void onEnter() override;
    void onExit() override;
    void cleanup() override;
    // Advanced by the director at step 5 of each frame.
    void stepTransition(float dt);

protected:
    friend class Director;
    TransitionScene() = default;
    // Starts the transition from `outScene` (the running scene, may be null; the reference passes here).
    void start(Scene* outScene);
    void finish();

    Scene* _inScene = nullptr;
    Scene* _outScene = nullptr;
    float _duration = 0;
    double _elapsed = 0;
    bool _started = false;
    bool _finished = false;
};

class TransitionFade : public TransitionScene {
public:
    static TransitionFade* create(float duration, Scene* scene);
    static TransitionFade* create(float duration, Scene* scene, const Color3B& color);
    const char* getClassName() const override { return "TransitionFade"; }
    const Color3B& getFadeColor() const { return _color; }

protected:
    TransitionFade() = default;
    Color3B _color = Color3B::BLACK;
};

}  // namespace korrin2d
