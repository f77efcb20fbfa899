// Placeholder until the story-group configuration lands in Classes/story/: the one operation the side-story
// model calls. The shipped data defines no story group, so marking a group member changes nothing.
#pragma once

#include <string>
#include <vector>

#include "story/GameData.h"

class StoryGroupConfig {
public:
    static StoryGroupConfig* getInstance();
    // Carries a story's status to the stories grouped with it; no group exists, so nothing is written.
    void updateSameStory(_e_story_group_type type, _e_chara_id chara, int scenario, int story,
                         int eventOrSide, int value);
    // No group exists: no warning (kind 0) and no character to name.
    std::vector<int> getNextStoryGroupCharaIds(_e_next_story_group* kind, _e_story_group_type type,
                                               _e_chara_id chara, int scenario, int story, int eventId);
    // The group icon of a chapter row and of a story tile: no group exists, so no icon.
    std::string getScenarioGroupIcon(_e_story_group_type type, _e_chara_id chara, int scenario, int eventId,
                                     bool off) {
        return "";
    }
    std::string getStoryGroupIcon(_e_story_group_type type, _e_chara_id chara, int scenario, int story,
                                  int eventId) {
        return "";
    }
    void updateLastStoryGroup(_e_story_group_type type, _e_chara_id chara, int scenario, int story,
                              int eventId) {}
};
