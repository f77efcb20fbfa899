// Filled side-story tables for the album's tests: in place of the shipped (empty) ones from use() (after
// the boot, whose process reset puts the shipped ones back) while the object lives.
#pragma once

#include "story/SideStoryTables.h"

struct SideTables {
    int chapterNum[CHARA_NUM] = {};
    int characterStoryNum[CHARA_NUM] = {};
    int stillNum[CHARA_NUM] = {};
    const char* title[CHARA_NUM] = {};
    const char* titleFile[CHARA_NUM] = {};
    const char* openStillNumbers[CHARA_NUM] = {};
    int otokuNo[PARTNER_CHARA_NUM] = {};
    const char* name[SIDE_STORY_NUM] = {""};

    SideTables() {
        tables = {chapterNum, characterStoryNum, stillNum, title, titleFile, openStillNumbers, otokuNo, name};
    }
    void use() { SideStoryTables::replace(&tables); }
    ~SideTables() { SideStoryTables::replace(nullptr); }
    SideTables(const SideTables&) = delete;
    SideTables& operator=(const SideTables&) = delete;

private:
    SideStoryTables tables{};
};
