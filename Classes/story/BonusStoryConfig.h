// The bonus-story table: in chapters 2 to 14 of every partner's main route one story has a bonus version.
// Only the look-ups are here; the bonus dialog and the playing of a bonus version come with the story
// player. A singleton loaded on creation; main thread only.
#pragma once

#include <map>

struct BonusStoryConfigData {
    int chapter = 0;
    int story = 0;
    int targetScene = 0;
};

class BonusStoryConfig {
public:
    static BonusStoryConfig* getInstance();
    // Reads g_bonus_story_data into the per-character map of chapters (the first row of a chapter wins).
    void load();
    // A row names this chapter and this story.
    bool isBonusStory(int chara, int chapter, int story) const;

private:
    BonusStoryConfig() = default;
    std::map<int, std::map<int, BonusStoryConfigData>> table;
};
