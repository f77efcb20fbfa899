// Placeholder until the side-story video rules land; see SideStoryAdConfig.h.
#include "stubs/SideStoryAdConfig.h"

#include "korrin2d/base/Log.h"
#include "korrin2d/storage/UserDefault.h"
#include "story/StoryGroupConfig.h"

namespace {

// With every entry 0, getMaxPieceNum() gives 0 for a valid index as well as for one out of range.
const int kMaxPieceNum[CHARA_NUM] = {0, 0, 0, 0, 0, 0, 0, 0, 0};

// Indexes g_character_names without a check, so chara must already be within 0 to CHARA_NUM - 1;
// both callers test it first. Side 1, chapter 2 gives a key ending in "_1_2".
std::string ticketKey(int chara, int side, int chapter) {
    return korrin2d::StringUtils::format("side_story_ticket_%s_%d_%d", g_character_names[chara].c_str(), side,
                                         chapter);
}

}  // namespace

int SideStoryAdConfig::getMaxPieceNum(int chara, _e_side_story_id side, int chapter) {
    // The three values are summed into one index: chara 2, side 1, chapter 1 gives 3. A sum below
    // 1 or above CHARA_NUM falls outside the table and yields 0.
    const int index = chara + side + chapter - 1;
    return (index >= 0 && index < CHARA_NUM) ? kMaxPieceNum[index] : 0;
}

bool SideStoryAdConfig::isUnlockSideStoryTicketLockStatus(int chara, _e_side_story_id side, int chapter) {
    if (chara < 0 || chara >= CHARA_NUM) {
        return false;
    }
    return korrin2d::UserDefault::getInstance()->getIntegerForKey(ticketKey(chara, side, chapter), 0) != 0;
}

void SideStoryAdConfig::saveSideStoryTicketLockStatus(int chara, _e_side_story_id side, int chapter,
                                                      bool unlocked) {
    if (chara < 0 || chara >= CHARA_NUM) {
        return;
    }
    korrin2d::UserDefault::getInstance()->setIntegerForKey(ticketKey(chara, side, chapter), unlocked ? 1 : 0);
    // The group update takes the chapter as its scenario and the side story in the shared
    // event-or-side argument; -1 is passed for the story. An invalid chara returns earlier, so
    // neither the key nor the group is touched.
    StoryGroupConfig::getInstance()->updateSameStory(STORY_GROUP_SIDE, static_cast<_e_chara_id>(chara),
                                                     chapter, -1, side, unlocked ? 1 : 0);
}

bool SideStoryAdConfig::isShowDescPopup() {
    return korrin2d::UserDefault::getInstance()->getBoolForKey("side_story_is_show_ad_desc_popup", false);
}

void SideStoryAdConfig::setShowDescPopup(bool shown) {
    korrin2d::UserDefault::getInstance()->setBoolForKey("side_story_is_show_ad_desc_popup", shown);
}
