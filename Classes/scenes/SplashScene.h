// The first scene of every run. While its picture shows it makes the service singletons that later screens
// take for granted, and 1.0 s after its entering transition has finished it moves on, once, to the
// language choice (no language stored and several available) or to the start page. No buttons; the back
// key does nothing here.
#pragma once

#include "korrin2d/scene/Layer.h"

namespace korrin2d {
class Scene;
}

class SplashScene : public korrin2d::Layer {
public:
    static constexpr int kLayerTag = 10005;
    static constexpr int kPictureTag = 100;
    static constexpr float kNextSceneDelay = 1.0f;

    static korrin2d::Scene* scene();
    CREATE_FUNC(SplashScene);
    ~SplashScene() override;

    bool init() override;
    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    // The one-shot timer; a second call changes nothing.
    void nextScene(float dt);

    bool isStarted() const { return isAlreadyStart; }
    const char* getClassName() const override { return "SplashScene"; }

private:
    bool isAlreadyStart = false;
};
