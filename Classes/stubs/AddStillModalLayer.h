// Placeholder until the still-acquired dialog lands: a modal layer that claims every touch.
#pragma once

#include "korrin2d/scene/Layer.h"
#include "story/GameData.h"

class AddStillModalLayer : public korrin2d::Layer {
public:
    static AddStillModalLayer* create(_e_mode_type mode, _e_event_id event, _e_chara_id chara);
    void onEnter() override;
    void onExit() override;
    bool onTouchBegan(korrin2d::Touch* touch, korrin2d::Event* event) override { return true; }
    const char* getClassName() const override { return "AddStillModalLayer"; }

    _e_mode_type mode = MODE_TYPE_MAIN;
    _e_event_id event = EVENT_ID_MAIN;
    _e_chara_id chara = CHARA_ID_VAREN;

protected:
    AddStillModalLayer() = default;
};
