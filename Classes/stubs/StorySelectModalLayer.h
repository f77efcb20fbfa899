// Placeholder until the ending choice lands: the dialog the home screen opens at the first ending story.
#pragma once

#include "korrin2d/scene/Layer.h"
#include "story/GameData.h"

class StorySelectModalLayer : public korrin2d::Layer {
public:
    static StorySelectModalLayer* create(_e_mode_type mode, _e_event_id eventId, _e_chara_id chara);
    void setRecollection(bool recollection) { isRecollection = recollection; }
    void exec() {}
    const char* getClassName() const override { return "StorySelectModalLayer"; }

    _e_mode_type mode = MODE_TYPE_MAIN;
    _e_event_id eventId = EVENT_ID_MAIN;
    _e_chara_id chara = static_cast<_e_chara_id>(0);
    bool isRecollection = true;

protected:
    StorySelectModalLayer() = default;
};
