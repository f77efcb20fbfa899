// Stand-in for the story player another change builds: only its factory, layer tag and class name.
#pragma once

#include "korrin2d/scene/Layer.h"
#include "korrin2d/scene/Scene.h"
#include "story/GameData.h"

class StoryScene : public korrin2d::Layer {
public:
    static constexpr int LAYER_TAG = 10001;
    static korrin2d::Scene* scene(_e_chara_id chara_id, _e_mode_type mode_type, _e_event_id event_id,
                                  int scenario_num, int scenario_sub_num, int story_num, int scene_num,
                                  int love_point, bool isRecollect, int album_chara_id);
    static StoryScene* create();
    const char* getClassName() const override { return "StoryScene"; }

    _e_chara_id chara = static_cast<_e_chara_id>(0);
    _e_mode_type mode = static_cast<_e_mode_type>(1);
    _e_event_id eventId = static_cast<_e_event_id>(0);
    int scenario = 0, scenarioSub = 0, story = 0, sceneNum = 0, lovePoint = 0;
    bool recollect = false;
    int albumChara = 0;
};
