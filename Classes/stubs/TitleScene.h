// Stand-in for the screen another change builds: only its factory, layer tag and class name.
#pragma once

#include "korrin2d/scene/Layer.h"
#include "korrin2d/scene/Scene.h"

class TitleScene : public korrin2d::Layer {
public:
    static constexpr int LAYER_TAG = 10000;
    static korrin2d::Scene* scene(bool flag);
    static TitleScene* create();
    const char* getClassName() const override { return "TitleScene"; }
    bool flag = false;
};
