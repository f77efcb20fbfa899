// Placeholder until the side-story player lands: the player the side-story part grid starts. It keeps the
// arguments it was opened with.
#pragma once

#include "korrin2d/scene/Layer.h"
#include "story/GameData.h"

namespace korrin2d {
class Scene;
}

class SideStoryScene : public korrin2d::Layer {
public:
    static constexpr int LAYER_TAG = 10001;
    static korrin2d::Scene* scene(_e_chara_id chara_id, _e_side_story_id side_story_id, int scenario_num,
                                  int story_num, int scene_num, bool isPrologue,
                                  _e_side_story_comefrom_mode comefrom);
    CREATE_FUNC(SideStoryScene);
    const char* getClassName() const override { return "SideStoryScene"; }

    _e_chara_id chara_id = CHARA_ID_VAREN;
    _e_side_story_id side_story_id = SIDE_STORY_ID_0;
    int scenario_num = 1;
    int story_num = 1;
    int scene_num = 1;
    bool isPrologue = false;
    _e_side_story_comefrom_mode comefrom = COMEFROM_SIDE_LIST;
};
