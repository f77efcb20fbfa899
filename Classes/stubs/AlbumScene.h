// Placeholder until its screen lands: the factory other screens hand over to, under its layer tag.
#pragma once

#include "korrin2d/scene/Layer.h"
#include "story/GameData.h"

namespace korrin2d {
class Scene;
}

class AlbumScene : public korrin2d::Layer {
public:
    static constexpr int LAYER_TAG = 10009;
    static korrin2d::Scene* scene(_e_mode_type mode, _e_event_id eventId, int charaId);
    CREATE_FUNC(AlbumScene);
    const char* getClassName() const override { return "AlbumScene"; }
    _e_mode_type mode = MODE_TYPE_MAIN;
    _e_event_id eventId = EVENT_ID_MAIN;
    int charaId = 0;
};
