// Placeholder until the home screen lands: the scene the story hands over to, under its layer tag.
#pragma once

#include "korrin2d/scene/Layer.h"
#include "story/GameData.h"

namespace korrin2d {
class Scene;
}

class TitleScene : public korrin2d::Layer {
public:
    static constexpr int LAYER_TAG = 10000;
    static korrin2d::Scene* scene(bool isRecovery);
    CREATE_FUNC(TitleScene);
    const char* getClassName() const override { return "TitleScene"; }
};
