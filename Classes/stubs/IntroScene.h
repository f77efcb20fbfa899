// Stand-in for the screen another change builds: only its factory, layer tag and class name.
#pragma once

#include "korrin2d/scene/Layer.h"
#include "korrin2d/scene/Scene.h"

class IntroScene : public korrin2d::Layer {
public:
    static constexpr int LAYER_TAG = 10004;
    static korrin2d::Scene* scene(bool flag);
    static IntroScene* create();
    const char* getClassName() const override { return "IntroScene"; }
    bool flag = false;
};
