// Story groups: stories that are the same story in several routes. The groups come from the constant table
// g_same_story_group_data (one comma-separated list of member keys per group kind); every member key maps to
// the group's member list, which all keys of one group share. Reading or opening one member marks every
// member, the album asks for the partners a story or scenario belongs to, and the home screen keeps the last
// group seen per route to warn when the next story changes from shared to single or back.
// Made and loaded on first use, kept for the process (the process reset forgets it). Main thread only.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "story/GameData.h"

struct StoryGroupData {
    int chara_id = 0;
    int scenario_no = 0;
    int story_no = 0;  // 0 for side stories
};

class StoryGroupConfig {
public:
    static StoryGroupConfig* getInstance();
    ~StoryGroupConfig();

    // (Re)builds the map from g_same_story_group_data.
    void load();
    // (Re)builds the map from a given table, one entry per group kind (null: no group of that kind).
    void load(const char* const (&table)[STORY_GROUP_TYPE_NUM]);
    size_t getGroupKeyCount() const { return m_groups.size(); }

    static std::string createStoryGroupKey(_e_story_group_type type, int chara, int scenario, int story,
                                           int eventOrSide);
    static std::string createStoryGroupKeyUntilScenarioNo(_e_story_group_type type, int chara, int scenario,
                                                          int eventOrSide);

    std::vector<StoryGroupData*> getStoryGroupDatas(_e_story_group_type type, int chara, int scenario,
                                                    int story, int eventOrSide) const;
    std::vector<StoryGroupData*> getStoryGroupDatas(const std::string& key) const;
    std::vector<std::vector<StoryGroupData*>> getStoryGroupDatasByScenarioNo(_e_story_group_type type,
                                                                             int chara, int scenario,
                                                                             int eventOrSide) const;
    static std::vector<int> getCharaIds(const std::vector<StoryGroupData*>& list);
    static std::vector<int> getCharaIds(const std::vector<std::vector<StoryGroupData*>>& lists);

    std::string getScenarioGroupIcon(_e_story_group_type type, int chara, int scenario, int eventOrSide,
                                     bool off) const;
    std::string getStoryGroupIcon(_e_story_group_type type, int chara, int scenario, int story,
                                  int eventOrSide) const;

    // Marks every member of the story's group with value (a member already read keeps its status).
    void updateSameStory(_e_story_group_type type, _e_chara_id chara, int scenario, int story,
                         int eventOrSide, int value);
    // The characters the shared-story warning names, and its kind.
    std::vector<int> getNextStoryGroupCharaIds(_e_next_story_group* kind, _e_story_group_type type, int chara,
                                               int scenario, int story, int eventId) const;
    void updateLastStoryGroup(_e_story_group_type type, int chara, int scenario, int story, int eventId);
    void resetAllLastStoryGroup();

    // "%s_%d_%d": "main" or "event", the event id and the character.
    static std::string lastStoryGroupKey(_e_story_group_type type, int eventId, int chara);

private:
    StoryGroupConfig() = default;
    void clear();

    using Group = std::vector<StoryGroupData*>;
    // Every key of one group points to the same list; the lists own their members.
    std::map<std::string, std::shared_ptr<Group>> m_groups;
    std::vector<std::unique_ptr<StoryGroupData>> m_members;

    static StoryGroupConfig* s_instance;
};
