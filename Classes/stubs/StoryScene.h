// Placeholder until the story player lands: the one way a screen starts a story, under its layer tag.
#pragma once

#include "korrin2d/scene/Layer.h"
#include "story/GameData.h"

namespace korrin2d {
class Scene;
}

// Holds the story selection as plain public fields, which scene() fills before its caller receives
// the finished scene.
class StoryScene : public korrin2d::Layer {
public:
    static constexpr int LAYER_TAG = 10001;
    static korrin2d::Scene* scene(_e_chara_id chara_id, _e_mode_type mode_type, _e_event_id event_id,
                                  int scenario_num, int scenario_sub_num, int story_num, int scene_num,
                                  int love_point, bool isRecollect, _e_chara_id album_chara_id);
    CREATE_FUNC(StoryScene);
    const char* getClassName() const override { return "StoryScene"; }

    // These defaults last only until scene() copies its arguments. A layer made directly through
    // create() keeps them: character value 0, main mode, main event, zero counters and no
    // recollection.
    _e_chara_id chara_id = static_cast<_e_chara_id>(0);
    _e_mode_type mode_type = MODE_TYPE_MAIN;
    _e_event_id event_id = EVENT_ID_MAIN;
    int scenario_num = 0, scenario_sub_num = 0, story_num = 0, scene_num = 0, love_point = 0;
    bool isRecollect = false;
    _e_chara_id album_chara_id = static_cast<_e_chara_id>(0);
};
