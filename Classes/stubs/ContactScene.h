// Placeholder until its screen lands: the factory other screens hand over to, under its layer tag.
#pragma once

#include "korrin2d/scene/Layer.h"
#include "story/GameData.h"

namespace korrin2d {
class Scene;
}

class ContactScene : public korrin2d::Layer {
public:
    static constexpr int LAYER_TAG = 10015;
    static korrin2d::Scene* scene(bool flag);
    CREATE_FUNC(ContactScene);
    const char* getClassName() const override { return "ContactScene"; }
    bool flag = false;
};
