// Placeholder until the bonus stories land; see BonusStoryConfig.h.
#include "stubs/BonusStoryConfig.h"

#include <cstdlib>

#include "story/GameData.h"

BonusStoryConfig* BonusStoryConfig::getInstance() {
    static BonusStoryConfig instance;  // stateless: reads the constant table
    return &instance;
}

bool BonusStoryConfig::isBonusStory(int chara, int chapter, int story) const {
    if (chara < 0 || chara >= PARTNER_CHARA_NUM)
        return false;
    for (const auto& row : g_bonus_story_data[chara])
        if (std::atoi(row[0]) == chapter)
            return std::atoi(row[1]) == story;
    return false;
}
