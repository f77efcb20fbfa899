// Placeholder until the side-story album screen lands: the screen the side-story stills go back to.
#pragma once

#include "korrin2d/scene/Layer.h"
#include "story/GameData.h"

namespace korrin2d {
class Scene;
}

class SideStoryAlbumScene : public korrin2d::Layer {
public:
    static constexpr int LAYER_TAG = 10009;
    static korrin2d::Scene* scene(_e_side_story_id side, int charaId, _e_side_story_comefrom_mode comeFrom);
    CREATE_FUNC(SideStoryAlbumScene);
    const char* getClassName() const override { return "SideStoryAlbumScene"; }

    _e_side_story_id side = SIDE_STORY_ID_0;
    int charaId = 0;
    _e_side_story_comefrom_mode comeFrom = COMEFROM_SIDE_LIST;
};
