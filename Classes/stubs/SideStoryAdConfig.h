// Placeholder until the side-story video rules land in Classes/ad/: the operations the side-story model
// calls, with the behaviour the story subsystem relies on (no side chapter can be opened by pieces).
#pragma once

#include "story/GameData.h"

class SideStoryAdConfig {
public:
    // Video pieces needed to open a side chapter; below 1: cannot be opened by pieces (every chapter here).
    static int getMaxPieceNum(int chara, _e_side_story_id side, int chapter);
    // "side_story_ticket_%s_%d_%d" (character key name, side story, chapter) is not 0.
    static bool isUnlockSideStoryTicketLockStatus(int chara, _e_side_story_id side, int chapter);
    // Stores 1 or 0 under that key and carries it to the chapter's story group.
    static void saveSideStoryTicketLockStatus(int chara, _e_side_story_id side, int chapter, bool unlocked);
    // "side_story_is_show_ad_desc_popup": the side-story video description has been shown.
    static bool isShowDescPopup();
    static void setShowDescPopup(bool shown);
};
