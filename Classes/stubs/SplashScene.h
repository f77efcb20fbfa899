// Placeholder until the start-up lands: the splash that starts the launch flow, under its layer tag.
#pragma once

#include "korrin2d/scene/Layer.h"

namespace korrin2d {
class Scene;
}

class SplashScene : public korrin2d::Layer {
public:
    static constexpr int LAYER_TAG = 10005;
    static korrin2d::Scene* scene();
    CREATE_FUNC(SplashScene);
    const char* getClassName() const override { return "SplashScene"; }
};
