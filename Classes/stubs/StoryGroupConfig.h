// Placeholder until the story-group configuration lands in Classes/story/: the groups built from
// g_same_story_group_data on first use, and the one marking operation the side-story model calls. The
// shipped data defines no story group, so the map stays empty and marking a group member changes nothing.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "story/GameData.h"

struct StoryGroupData {
    int chara_id = 0;
    int scenario_no = 0;
    int story_no = 0;
};

class StoryGroupConfig {
public:
    // Made and loaded on first use; the process reset forgets it.
    static StoryGroupConfig* getInstance();
    // (Re)builds the map of member keys to their groups from g_same_story_group_data.
    void load();
    size_t getGroupKeyCount() const { return m_groups.size(); }
    // Carries a story's status to the stories grouped with it; no group exists, so nothing is written.
    void updateSameStory(_e_story_group_type type, _e_chara_id chara, int scenario, int story,
                         int eventOrSide, int value);
    // No group exists: no warning (kind 0) and no character to name.
    std::vector<int> getNextStoryGroupCharaIds(_e_next_story_group* kind, _e_story_group_type type,
                                               _e_chara_id chara, int scenario, int story, int eventId);
    void updateLastStoryGroup(_e_story_group_type type, _e_chara_id chara, int scenario, int story,
                              int eventId) {}

private:
    using Group = std::vector<StoryGroupData>;
    std::map<std::string, std::shared_ptr<Group>> m_groups;
};
