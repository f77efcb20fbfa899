// Placeholder until the bonus stories land: the one lookup the home screen asks, over the shipped table.
#pragma once

class BonusStoryConfig {
public:
    static BonusStoryConfig* getInstance();
    // A row exists for the chapter and its bonus story is `story`.
    bool isBonusStory(int chara, int chapter, int story) const;
};
