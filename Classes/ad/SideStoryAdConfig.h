// The side-story video rules that keep no state of their own:
//   - how many video pieces each side chapter needs (g_side_story_max_piece_num; 0: the chapter cannot be
//     opened by pieces, which is every chapter of the shipped table);
//   - "side_story_ticket_%s_%d_%d" (character key name, side story, chapter), int, default 0: 1 once the
//     chapter was opened by video pieces;
//   - "side_story_is_show_ad_desc_popup", bool, default false: the side-story video description was shown.
// Main thread only.
#pragma once

#include "story/GameData.h"

// Pieces needed per chapter, read at the flat index chara + side + chapter - 1.
extern const int g_side_story_max_piece_num[CHARA_NUM][SIDE_STORY_NUM][1];

class SideStoryAdConfig {
public:
    static constexpr const char* kTicketKey = "side_story_ticket_%s_%d_%d";
    static constexpr const char* kShowDescPopupKey = "side_story_is_show_ad_desc_popup";
    static constexpr int kPieceTableSize = CHARA_NUM * SIDE_STORY_NUM;

    // Video pieces needed to open a side chapter; 0 for an index outside the table.
    static int getMaxPieceNum(int chara, _e_side_story_id side, int chapter);
    // The chapter's key is not 0.
    static bool isUnlockSideStoryTicketLockStatus(int chara, _e_side_story_id side, int chapter);
    // Stores 1 or 0 under the chapter's key and carries it to the chapter's story group; a character
    // outside 0-8 writes nothing.
    static void saveSideStoryTicketLockStatus(int chara, _e_side_story_id side, int chapter, bool unlocked);
    static bool isShowDescPopup();
    static void setShowDescPopup(bool shown);

    // The table the piece counts are read from: kPieceTableSize ints, flat. Null restores the shipped
    // table; a process reset restores it too. For tests that need chapters with pieces to collect.
    static void usePieceTable(const int* table);
};
