// Placeholder until the opening screen lands: a scene with its layer, so the start page can hand over.
#pragma once

#include "korrin2d/scene/Layer.h"
#include "korrin2d/scene/Scene.h"

class OpeningScene : public korrin2d::Layer {
public:
    static constexpr int kLayerTag = 10012;
    static korrin2d::Scene* scene(bool isReturningUser, bool isNoMovie, bool isViaAppConfig);
    static OpeningScene* create();
    const char* getClassName() const override { return "OpeningScene"; }
};
