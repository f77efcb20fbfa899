// Side stories: their folders, whether their chapters are open, the album's list order, the seen marks
// behind the album's new badge and the login-day counter of the side-story notice. A side chapter is
// named by (character 0-7, side-story index, chapter from 1); the side tables are indexed by character +
// side-story index. Main thread only.
#pragma once

#include <string>
#include <vector>

#include "story/GameData.h"

class SideStoryArasuziPopupListener;

int getSideStoryDirectoryId(_e_side_story_id id);
// The script folder of a side story: "side3001".
std::string makeSideStoryDirString(_e_side_story_id id);
_e_side_story_id getSideStoryId(int value);
_e_side_story_id getSideStoryIdFromIndex(int index);
bool isEnableSideStory(_e_side_story_id id);
bool isDataDisableSideStory(_e_side_story_id id);
bool isEnableSideStoryCharaId(_e_side_story_id id, int chara);
bool isEnableSideStorySingleChara(_e_side_story_id id);
int getEnableSideStorySingleCharaId(_e_side_story_id id);

// Every side chapter is open to the player.
bool isUnlockSideStory(int chara, _e_side_story_id id, int chapter);
bool isAllUnlockSideStory(int chara, _e_side_story_id id);
// True when the character has no side chapter in the side story.
bool isAllLockSideStory(int chara, _e_side_story_id id);

// Stores a side chapter's unlock flag ("side_story_%s_%d_%d") and carries it to the chapter's story group.
void saveSideStoryLockStatus(int chara, _e_side_story_id id, int chapter, bool unlocked);
// Unlocks chapters 1 to the character's side chapter count.
void saveAllUnlockSideStoryStatus(int chara, _e_side_story_id id);

// The side-story indexes in album order for an _e_side_story_list_type; empty for any other type.
std::vector<_e_side_story_id> createSideStoryList(int type);

std::string getOpenSideStoryStillNumbers(int chara, _e_side_story_id id, int chapter);
bool isExistSideStoryStill();

bool isViewSideStoryStatus(_e_side_story_id id);
void setViewSideStoryStatus(_e_side_story_id id, bool seen);
// 1 while side story 0 is enabled and has not been looked at, else 0.
int getNewSideStoryStatusNo();

int getShowSideStoryNotifyPopupAfterCount();
void setShowSideStoryNotifyPopupAfterCount(int count);
// Counts a login day for the side-story notice once the player has logged in on three days or more and has
// seen the side-story video description.
void updateShowSideStoryNotifyPopupAfterCount();
// No side story qualifies for the synopsis notice while every chapter is open: id := -1, false.
bool showSideStoryDescPopupIfNeed(SideStoryArasuziPopupListener* listener, _e_side_story_id& id);
