// Placeholder until the album story grid lands: the scene the story hands over to, under its layer tag.
#pragma once

#include "korrin2d/scene/Layer.h"
#include "story/GameData.h"

namespace korrin2d {
class Scene;
}

class AlbumStorySelectScene : public korrin2d::Layer {
public:
    static constexpr int LAYER_TAG = 10011;
    static korrin2d::Scene* scene(_e_mode_type mode, _e_event_id event, _e_chara_id chara, int chapter,
                                  int sub);
    CREATE_FUNC(AlbumStorySelectScene);
    const char* getClassName() const override { return "AlbumStorySelectScene"; }
};
