// Placeholder until the story-group configuration lands; see StoryGroupConfig.h.
#include "stubs/StoryGroupConfig.h"
#include "korrin2d/base/ProcessState.h"

#include <cstdio>

#include "korrin2d/storage/UserDefault.h"

StoryGroupConfig* StoryGroupConfig::getInstance() {
    static StoryGroupConfig* instance = nullptr;
    if (!instance) {
        instance = new StoryGroupConfig();
        korrin2d::ProcessState::registerTeardownOnce("StoryGroupConfig", [] {
            delete instance;
            instance = nullptr;
        });
    }
    return instance;
}

void StoryGroupConfig::updateSameStory(_e_story_group_type type, _e_chara_id chara, int scenario, int story,
                                       int eventOrSide, int value) {}

void StoryGroupConfig::resetAllLastStoryGroup() {
    char key[32];
    for (int chara = 0; chara < PARTNER_CHARA_NUM; ++chara) {
        std::snprintf(key, sizeof key, "main_%d_%d", 0, chara);
        korrin2d::UserDefault::getInstance()->setStringForKey(key, "");
        std::snprintf(key, sizeof key, "event_%d_%d", 2001, chara);
        korrin2d::UserDefault::getInstance()->setStringForKey(key, "");
    }
}

std::vector<int> StoryGroupConfig::getNextStoryGroupCharaIds(_e_next_story_group* kind,
                                                             _e_story_group_type type, _e_chara_id chara,
                                                             int scenario, int story, int eventId) {
    if (kind)
        *kind = static_cast<_e_next_story_group>(0);
    return {};
}
