// Placeholder until the story-group configuration lands in Classes/story/: the one operation the side-story
// model calls. The shipped data defines no story group, so marking a group member changes nothing.
#pragma once

#include <vector>

#include "story/GameData.h"

class StoryGroupConfig {
public:
    static StoryGroupConfig* getInstance();
    // Carries a story's status to the stories grouped with it; no group exists, so nothing is written.
    void updateSameStory(_e_story_group_type type, _e_chara_id chara, int scenario, int story,
                         int eventOrSide, int value);
    // Writes the empty text to the last-group keys of characters 0-7, main route and event 2001.
    void resetAllLastStoryGroup();
    // No group exists: no warning (kind 0) and no character to name.
    std::vector<int> getNextStoryGroupCharaIds(_e_next_story_group* kind, _e_story_group_type type,
                                               _e_chara_id chara, int scenario, int story, int eventId);
    void updateLastStoryGroup(_e_story_group_type type, _e_chara_id chara, int scenario, int story,
                              int eventId) {}
};
