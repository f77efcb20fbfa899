// Placeholder until its screen lands: the factory other screens hand over to, under its layer tag.
#pragma once

#include "korrin2d/scene/Layer.h"

namespace korrin2d {
class Scene;
}

class StartPageScene : public korrin2d::Layer {
public:
    static constexpr int LAYER_TAG = 10017;
    static korrin2d::Scene* scene();
    CREATE_FUNC(StartPageScene);
    const char* getClassName() const override { return "StartPageScene"; }
};
