// Scene transitions. TransitionFade(t, scene): at the start the old scene gets onExitTransitionDidStart and
// the new scene onEnter; when t has passed the old scene gets onExit (and cleanup) and the new scene
// onEnterTransitionDidFinish, and the new scene becomes the running scene. Touches are off meanwhile.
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
    float getElapsed() const { return _elapsed; }
    bool isFinished() const { return _finished; }

    void onEnter() override;
    void onExit() override;
    void cleanup() override;
    // Advanced by the director at step 5 of each frame.
    void stepTransition(float dt);

protected:
    TransitionScene() = default;
    void finish();

    Scene* _inScene = nullptr;
    Scene* _outScene = nullptr;
    float _duration = 0;
    float _elapsed = 0;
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
