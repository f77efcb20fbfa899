// The side-story tables as the side-story rules and screens read them. By default they are the shipped
// constant tables of GameData; a test may put its own filled tables in their place for its duration.
#pragma once

#include "story/GameData.h"

struct SideStoryTables {
    // Indexed by character + side-story index (CHARA_NUM rows).
    const int* chapterNum;
    const int* characterStoryNum;
    const int* stillNum;
    const char* const* title;
    const char* const* titleFile;
    const char* const* openStillNumbers;
    // Indexed by partner character (PARTNER_CHARA_NUM rows).
    const int* otokuNo;
    // Indexed by side-story index (SIDE_STORY_NUM rows).
    const char* const* name;

    // The tables in use: the shipped ones unless replaced.
    static const SideStoryTables& current();
    static const SideStoryTables& shipped();
    // Puts tables in place of the shipped ones (null: the shipped ones again). The tables must outlive
    // their use; the process reset puts the shipped ones back.
    static void replace(const SideStoryTables* tables);

    // Row lookups: a row outside the table counts as an absent entry (0, or null for a text).
    static int chapters(int row);
    static int parts(int row);
    static int stills(int row);
    static const char* titleOf(int row);
    static const char* titleFileOf(int row);
    static const char* openStillsOf(int row);
    static int otoku(int chara);
    static const char* nameOf(int side);
};
