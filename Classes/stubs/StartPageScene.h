// Placeholder until the start page lands in Classes/scenes/: the screen with its layer tag, nothing more.
#pragma once

#include "korrin2d/scene/Layer.h"

namespace korrin2d {
class Scene;
}

class StartPageScene : public korrin2d::Layer {
public:
    static constexpr int kLayerTag = 10017;

    static korrin2d::Scene* scene();
    CREATE_FUNC(StartPageScene);

    const char* getClassName() const override { return "StartPageScene"; }
};
