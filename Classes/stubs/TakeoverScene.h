// Placeholder until the transfer screen lands: a scene with its layer and the manager's removal request.
#pragma once

#include "korrin2d/scene/Layer.h"
#include "korrin2d/scene/Scene.h"

class TakeoverScene : public korrin2d::Layer {
public:
    static constexpr int kLayerTag = 10016;
    // The transfer manager asks the screen to remove its ID and password popup.
    static bool req_remove_IDPass_popup;
    // The screen is in front (no entry popup over it).
    static bool is_front;
    // Registers the statics with the process reset (done by create(); call before setting one elsewhere).
    static void registerStatics();
    static korrin2d::Scene* scene();
    static TakeoverScene* create();
    const char* getClassName() const override { return "TakeoverScene"; }
};
