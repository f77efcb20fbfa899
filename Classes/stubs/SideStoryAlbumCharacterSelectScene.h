// Placeholder until the side-story character choice lands: the screen the side-story choice opens for a
// side story of several characters. It keeps the side story it was opened with.
#pragma once

#include "korrin2d/scene/Layer.h"
#include "story/GameData.h"

namespace korrin2d {
class Scene;
}

class SideStoryAlbumCharacterSelectScene : public korrin2d::Layer {
public:
    static constexpr int LAYER_TAG = 10006;
    static korrin2d::Scene* scene(_e_side_story_id side);
    CREATE_FUNC(SideStoryAlbumCharacterSelectScene);
    const char* getClassName() const override { return "SideStoryAlbumCharacterSelectScene"; }

    _e_side_story_id side = SIDE_STORY_ID_0;
};
