// The bonus stories: in each of the chapters 2 to 14 of a partner's main route one story has a bonus version,
// the same position played from a later start scene. The table g_bonus_story_data becomes a map from
// character to chapter to its row (the first row of a chapter wins). Made and loaded on first use, kept for
// the process (the process reset forgets it). Main thread only.
#pragma once

#include <map>

#include "story/GameData.h"

struct BonusStoryConfigData {
    int chapter = 0;
    int story = 0;
    int targetScene = 0;
};

class BonusStoryConfig {
public:
    static BonusStoryConfig* getInstance();

    void load();
    // The row of a chapter, or null.
    const BonusStoryConfigData* getBonusStoryConfigData(int chara, int chapter) const;
    bool isExistBonusStory(int chara, int chapter) const;
    bool isBonusStory(int chara, int chapter, int story) const;
    bool isPlayBonusStory(int chara, int chapter, int story) const;
    // The row's start scene when the row names this story, else 0.
    int getTargetSceneNumber(int chara, int chapter, int story) const;
    // Replaces the running scene by the story player on the bonus version (a replay when mode is 1, the
    // album).
    void playBonusStory(int mode, int chara, int chapter, int story);
    // Writes the reading of a story as the story player does (nothing calls it).
    void updateStoryStatus(_e_mode_type mode, _e_event_id eventId, int chara, int scenario, int sub,
                           int story);

private:
    BonusStoryConfig() = default;

    std::map<int, std::map<int, BonusStoryConfigData>> m_rows;
    static BonusStoryConfig* s_instance;
};
