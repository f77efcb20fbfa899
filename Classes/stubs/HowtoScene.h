// Placeholder until the how-to screen lands: the scene the story hands over to, under its layer tag.
#pragma once

#include "korrin2d/scene/Layer.h"
#include "story/GameData.h"

namespace korrin2d {
class Scene;
}

class HowtoScene : public korrin2d::Layer {
public:
    static constexpr int LAYER_TAG = 10003;
    static korrin2d::Scene* scene(bool isFirst);
    CREATE_FUNC(HowtoScene);
    const char* getClassName() const override { return "HowtoScene"; }
};
