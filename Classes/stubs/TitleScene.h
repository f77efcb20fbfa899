// Placeholder until the home screen lands in Classes/scenes/: the screen with its layer tag, nothing more.
#pragma once

#include "korrin2d/scene/Layer.h"

namespace korrin2d {
class Scene;
}

class TitleScene : public korrin2d::Layer {
public:
    static constexpr int kLayerTag = 10000;

    static korrin2d::Scene* scene(bool flag);
    CREATE_FUNC(TitleScene);

    const char* getClassName() const override { return "TitleScene"; }
};
