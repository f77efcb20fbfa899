// Placeholder until the side-story album lands: the part grid a side-story part returns to. It keeps the
// arguments it was opened with.
#pragma once

#include "korrin2d/scene/Layer.h"
#include "story/GameData.h"

namespace korrin2d {
class Scene;
}

class SideStoryAlbumStorySelectScene : public korrin2d::Layer {
public:
    static constexpr int LAYER_TAG = 10011;
    static korrin2d::Scene* scene(_e_side_story_id side, int chara, int episode, bool isPrologue,
                                  _e_side_story_comefrom_mode comefrom);
    CREATE_FUNC(SideStoryAlbumStorySelectScene);
    const char* getClassName() const override { return "SideStoryAlbumStorySelectScene"; }

    _e_side_story_id side = SIDE_STORY_ID_NONE;
    int chara = 0;
    int episode = 0;
    bool isPrologue = false;
    _e_side_story_comefrom_mode comefrom = COMEFROM_SIDE_LIST;
};
