/*
 * Serves the side-story tables row by row. The lookups read through current(), so a set given to
 * replace() counts from the next call on and for all columns at once, and a row outside the table
 * never reaches the arrays.
 */
#include "story/SideStoryTables.h"

#include "korrin2d/base/ProcessState.h"

namespace {

// Filled by position, so the order must be that of the struct's fields; two swapped columns of the
// same type would still compile.
const SideStoryTables kShipped = {
    g_side_story_chapter_num, g_side_story_character_story_num, g_side_story_still_num, g_side_story_title,
    g_side_story_title_file,  g_open_side_story_still_numbers,  g_side_story_otoku_no,  g_side_story_name,
};

// Not owned; null stands for the shipped set.
const SideStoryTables* g_replaced = nullptr;

bool inRows(int row, int rows) {
    return row >= 0 && row < rows;
}

}  // namespace

const SideStoryTables& SideStoryTables::shipped() {
    return kShipped;
}

const SideStoryTables& SideStoryTables::current() {
    return g_replaced ? *g_replaced : kShipped;
}

void SideStoryTables::replace(const SideStoryTables* tables) {
    if (!korrin2d::ProcessState::isRegistered("SideStoryTables"))
        korrin2d::ProcessState::registerTeardown("SideStoryTables", [] { g_replaced = nullptr; });
    g_replaced = tables;
}

int SideStoryTables::chapters(int row) {
    return inRows(row, CHARA_NUM) ? current().chapterNum[row] : 0;
}

int SideStoryTables::parts(int row) {
    return inRows(row, CHARA_NUM) ? current().characterStoryNum[row] : 0;
}

int SideStoryTables::stills(int row) {
    return inRows(row, CHARA_NUM) ? current().stillNum[row] : 0;
}

const char* SideStoryTables::titleOf(int row) {
    return inRows(row, CHARA_NUM) ? current().title[row] : nullptr;
}

const char* SideStoryTables::titleFileOf(int row) {
    return inRows(row, CHARA_NUM) ? current().titleFile[row] : nullptr;
}

const char* SideStoryTables::openStillsOf(int row) {
    return inRows(row, CHARA_NUM) ? current().openStillNumbers[row] : nullptr;
}

// This table has rows for the partners only, hence its own limit.
int SideStoryTables::otoku(int chara) {
    return inRows(chara, PARTNER_CHARA_NUM) ? current().otokuNo[chara] : 0;
}

const char* SideStoryTables::nameOf(int side) {
    return inRows(side, SIDE_STORY_NUM) ? current().name[side] : nullptr;
}
