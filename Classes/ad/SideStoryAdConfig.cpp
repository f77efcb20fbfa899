/*
 * Looks up piece counts in a replaceable flat table and keeps the chapter unlocks and the
 * description flag in UserDefault. Saving an unlock writes the chapter's key first and then passes
 * the same value to StoryGroupConfig. Both unlock methods check the character before they build a
 * key, since the key builder indexes the name array unchecked.
 */
#include "ad/SideStoryAdConfig.h"

#include "korrin2d/base/Log.h"
#include "korrin2d/base/ProcessState.h"
#include "korrin2d/storage/UserDefault.h"
#include "story/StoryGroupConfig.h"

const int g_side_story_max_piece_num[CHARA_NUM][SIDE_STORY_NUM][1] = {
    {{0}}, {{0}}, {{0}}, {{0}}, {{0}}, {{0}}, {{0}}, {{0}}, {{0}},
};

namespace {

// The table in use, seen as a flat run of ints.
const int* g_pieceTable = &g_side_story_max_piece_num[0][0][0];

bool validChara(int chara) {
    return chara >= 0 && chara < CHARA_NUM;
}

// The caller must have checked chara with validChara.
std::string ticketKey(int chara, int side, int chapter) {
    return korrin2d::StringUtils::format(SideStoryAdConfig::kTicketKey, g_character_names[chara].c_str(),
                                         side, chapter);
}

}  // namespace

void SideStoryAdConfig::usePieceTable(const int* table) {
    static unsigned int registeredIn = ~0u;
    // Registers the teardown once per process generation, however often the table is switched.
    if (registeredIn != korrin2d::ProcessState::generation()) {
        registeredIn = korrin2d::ProcessState::generation();
        korrin2d::ProcessState::registerTeardown("SideStoryAdConfig::pieceTable",
                                                 [] { g_pieceTable = &g_side_story_max_piece_num[0][0][0]; });
    }
    // Only the pointer is kept, so the caller's table must stay alive while it is in use.
    g_pieceTable = table != nullptr ? table : &g_side_story_max_piece_num[0][0][0];
}

int SideStoryAdConfig::getMaxPieceNum(int chara, _e_side_story_id side, int chapter) {
    // Character 2, side value 1 and chapter 3 give index 5; character 0, side value 0 and chapter
    // 0 give -1, which returns 0 without reading the table.
    const long index = static_cast<long>(chara) + side + chapter - 1;
    return (index >= 0 && index < kPieceTableSize) ? g_pieceTable[index] : 0;
}

bool SideStoryAdConfig::isUnlockSideStoryTicketLockStatus(int chara, _e_side_story_id side, int chapter) {
    if (!validChara(chara)) {
        return false;
    }
    // A chapter never saved reads as 0 and so counts as locked.
    return korrin2d::UserDefault::getInstance()->getIntegerForKey(ticketKey(chara, side, chapter), 0) != 0;
}

void SideStoryAdConfig::saveSideStoryTicketLockStatus(int chara, _e_side_story_id side, int chapter,
                                                      bool unlocked) {
    if (!validChara(chara)) {
        korrin2d::log("SideStoryAdConfig::saveSideStoryTicketLockStatus: no character %d", chara);
        return;
    }
    korrin2d::UserDefault::getInstance()->setIntegerForKey(ticketKey(chara, side, chapter), unlocked ? 1 : 0);
    StoryGroupConfig::getInstance()->updateSameStory(STORY_GROUP_SIDE, static_cast<_e_chara_id>(chara),
                                                     chapter, -1, side, unlocked ? 1 : 0);
}

bool SideStoryAdConfig::isShowDescPopup() {
    return korrin2d::UserDefault::getInstance()->getBoolForKey(kShowDescPopupKey, false);
}

void SideStoryAdConfig::setShowDescPopup(bool shown) {
    korrin2d::UserDefault::getInstance()->setBoolForKey(kShowDescPopupKey, shown);
}
