#include "story/BonusStoryConfig.h"

#include <cstdlib>

#include "korrin2d/base/ProcessState.h"
#include "story/GameData.h"

namespace {
BonusStoryConfig* s_instance = nullptr;
}  // namespace

BonusStoryConfig* BonusStoryConfig::getInstance() {
    if (s_instance == nullptr) {
        s_instance = new BonusStoryConfig();
        s_instance->load();
        korrin2d::ProcessState::registerTeardown("BonusStoryConfig", [] {
            delete s_instance;
            s_instance = nullptr;
        });
    }
    return s_instance;
}

void BonusStoryConfig::load() {
    table.clear();
    for (int chara = 0; chara < PARTNER_CHARA_NUM; ++chara) {
        for (int row = 0; row < BONUS_CHAPTER_NUM; ++row) {
            BonusStoryConfigData data;
            data.chapter = std::atoi(g_bonus_story_data[chara][row][0]);
            data.story = std::atoi(g_bonus_story_data[chara][row][1]);
            data.targetScene = std::atoi(g_bonus_story_data[chara][row][2]);
            table[chara].emplace(data.chapter, data);
        }
    }
}

bool BonusStoryConfig::isBonusStory(int chara, int chapter, int story) const {
    const auto character = table.find(chara);
    if (character == table.end()) {
        return false;
    }
    const auto row = character->second.find(chapter);
    return row != character->second.end() && row->second.story == story;
}
