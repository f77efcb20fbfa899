/*
 * Counts video pieces per side chapter in a small array and writes changes through to the user
 * defaults. getInstance fills the array from the store; after that, reads come from the array, and
 * setPieceNum and addPiece change it first and then call save. slotOf decides which chapters have
 * an entry, and a chapter without one reads as 0 and is not stored. addPiece also opens the
 * chapter in SideStoryAdConfig.
 */
#include "story/SideStoryTicketPieceManager.h"

#include <algorithm>

#include "ad/SideStoryAdConfig.h"
#include "korrin2d/base/Log.h"
#include "korrin2d/storage/UserDefault.h"
#include "korrin2d/base/ProcessState.h"

namespace {

const char* const kSideStoryTicketPieceNum = "side_story_ticket_piece_num_%s_%d_%d";

// Reads the name table without a range check, so callers pass a character that slotOf has accepted
// or that comes from the partner loop.
std::string pieceKey(int chara, int id, int chapter) {
    return korrin2d::StringUtils::format(kSideStoryTicketPieceNum, g_character_names[chara].c_str(), id,
                                         chapter);
}

}  // namespace

namespace {
SideStoryTicketPieceManager* s_instance = nullptr;
}  // namespace

SideStoryTicketPieceManager* SideStoryTicketPieceManager::getInstance() {
    if (!s_instance) {
        s_instance = new SideStoryTicketPieceManager();
        s_instance->init();
        s_instance->load();
        korrin2d::ProcessState::registerTeardownOnce("SideStoryTicketPieceManager",
                                                     [] { SideStoryTicketPieceManager::destroyInstance(); });
    }
    return s_instance;
}

void SideStoryTicketPieceManager::destroyInstance() {
    if (s_instance) {
        SideStoryTicketPieceManager* gone = s_instance;
        // Cleared before the release, so a getInstance call made during the destruction cannot
        // return the dying object.
        s_instance = nullptr;
        gone->release();
    }
}

// The sum is the index: character 7, side story 0, chapter 1 gives slot 8, the last one, while
// chapter 2 would give 9 and so -1.
int SideStoryTicketPieceManager::slotOf(int chara, int id, int chapter) {
    if (chara < 0 || chara >= CHARA_NUM || id < 0 || chapter < 1) {
        return -1;
    }
    const int slot = chara + id + chapter;
    return slot < PIECE_SLOT_NUM ? slot : -1;
}

void SideStoryTicketPieceManager::load() {
    auto* store = korrin2d::UserDefault::getInstance();
    for (int chara = 0; chara < PARTNER_CHARA_NUM; ++chara) {
        m_piece_num[slotOf(chara, SIDE_STORY_ID_0, 1)] =
            store->getIntegerForKey(pieceKey(chara, SIDE_STORY_ID_0, 1).c_str(), 0);
    }
}

int SideStoryTicketPieceManager::getPieceNum(int chara, _e_side_story_id id, int chapter) const {
    const int slot = slotOf(chara, id, chapter);
    return slot < 0 ? 0 : m_piece_num[slot];
}

void SideStoryTicketPieceManager::setPieceNum(int chara, _e_side_story_id id, int chapter, int count) {
    const int slot = slotOf(chara, id, chapter);
    if (slot < 0) {
        korrin2d::log("SideStoryTicketPieceManager::setPieceNum no slot chara=%d id=%d chapter=%d", chara, id,
                      chapter);
        return;
    }
    m_piece_num[slot] = count;
    save(chara, id, chapter);
}

void SideStoryTicketPieceManager::save(int chara, _e_side_story_id id, int chapter) {
    const int slot = slotOf(chara, id, chapter);
    if (slot < 0) {
        return;
    }
    korrin2d::UserDefault::getInstance()->setIntegerForKey(pieceKey(chara, id, chapter).c_str(),
                                                           m_piece_num[slot]);
}

bool SideStoryTicketPieceManager::addPiece(int chara, _e_side_story_id id, int chapter, int count) {
    const int needed = SideStoryAdConfig::getMaxPieceNum(chara, id, chapter);
    const int slot = slotOf(chara, id, chapter);
    if (needed < 1 || slot < 0) {
        return false;
    }
    m_piece_num[slot] += count;
    // With 3 needed and 2 held, adding 1 gives 3 and opens the chapter. Pieces are not used up, so
    // a later call adds to the total and opens it again.
    const bool enough = m_piece_num[slot] >= needed;
    if (enough) {
        SideStoryAdConfig::saveSideStoryTicketLockStatus(chara, id, chapter, true);
    }
    save(chara, id, chapter);
    return enough;
}

int SideStoryTicketPieceManager::getNeetToUnlockPieceNum(int chara, _e_side_story_id id, int chapter) const {
    const int needed = SideStoryAdConfig::getMaxPieceNum(chara, id, chapter);
    if (needed < 1) {
        return 0;
    }
    // With 5 needed and 7 held the difference is -2, which is reported as 0.
    return std::max(needed - getPieceNum(chara, id, chapter), 0);
}

void SideStoryTicketPieceManager::reset() {
    for (int chara = 0; chara < PARTNER_CHARA_NUM; ++chara) {
        setPieceNum(chara, SIDE_STORY_ID_0, 1, 0);
    }
}
