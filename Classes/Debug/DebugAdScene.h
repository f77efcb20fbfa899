// The developer ad test screen: shows and hides the activity's rectangle ad, and leads back to the debug
// screen. The back key does nothing here.
#pragma once

#include "korrin2d/math/Math.h"
#include "korrin2d/scene/Layer.h"

namespace korrin2d {
class Scene;
}

class DebugAdScene : public korrin2d::Layer {
public:
    static constexpr int LAYER_TAG = 99999;

    static korrin2d::Scene* scene();
    CREATE_FUNC(DebugAdScene);
    bool init() override;
    ~DebugAdScene() override;
    void onEnter() override;
    void onExit() override;
    void update(float dt) override {}
    bool onTouchBegan(korrin2d::Touch* touch, korrin2d::Event* event) override { return true; }
    void updateStatus() {}

    void onBtnBack(korrin2d::Ref* sender);
    void onBtnRect(korrin2d::Ref* sender);

    const char* getClassName() const override { return "DebugAdScene"; }

    float scale = 1.0f;
    korrin2d::Size winSize;

protected:
    DebugAdScene() = default;
};
