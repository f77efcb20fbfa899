/*
 * Checks the free functions around side stories in two groups. Plain tests cover ids, directory
 * names, open state and list orders, which need no stored values set up; the SideStoryStore tests
 * seed or read user-default keys around each call. There is a single side story and no character
 * has a chapter in it, so many expectations are the results for an empty set.
 */
#include "story/SideStoryUtils.h"

#include <gtest/gtest.h>

#include <vector>

#include "StoreFixture.h"

TEST(SideStoryUtils, NamesAndOpenState) {
    EXPECT_EQ(getSideStoryDirectoryId(SIDE_STORY_ID_0), 3001);
    EXPECT_EQ(makeSideStoryDirString(SIDE_STORY_ID_0), "side3001");
    EXPECT_EQ(getSideStoryId(7), SIDE_STORY_ID_0);
    EXPECT_EQ(getSideStoryIdFromIndex(0), SIDE_STORY_ID_0);
    EXPECT_TRUE(isEnableSideStory(SIDE_STORY_ID_0));
    EXPECT_FALSE(isDataDisableSideStory(SIDE_STORY_ID_0));
    EXPECT_TRUE(isEnableSideStorySingleChara(SIDE_STORY_ID_0));
    EXPECT_EQ(getEnableSideStorySingleCharaId(SIDE_STORY_ID_0), -1);
    EXPECT_FALSE(isExistSideStoryStill());
    for (int c = 0; c < PARTNER_CHARA_NUM; ++c) {
        EXPECT_FALSE(isEnableSideStoryCharaId(SIDE_STORY_ID_0, c));
        EXPECT_TRUE(isUnlockSideStory(c, SIDE_STORY_ID_0, 1));
        EXPECT_TRUE(isAllUnlockSideStory(c, SIDE_STORY_ID_0));
        EXPECT_TRUE(isAllLockSideStory(c, SIDE_STORY_ID_0));  // no side chapter
    }
}

TEST(SideStoryUtils, ListOrders) {
    // No character has side chapters: each counts as fully open and as closed.
    using List = std::vector<_e_side_story_id>;
    EXPECT_EQ(createSideStoryList(SIDE_STORY_LIST_ALBUM), (List{SIDE_STORY_ID_0}));
    // The one story qualifies for both halves of the ordering and is not deduplicated, so it is
    // listed twice. The same holds for the two orders below.
    EXPECT_EQ(createSideStoryList(SIDE_STORY_LIST_PARTS_FIRST), (List{SIDE_STORY_ID_0, SIDE_STORY_ID_0}));
    EXPECT_EQ(createSideStoryList(SIDE_STORY_LIST_ALL_UNLOCK_FIRST),
              (List{SIDE_STORY_ID_0, SIDE_STORY_ID_0}));
    EXPECT_EQ(createSideStoryList(SIDE_STORY_LIST_ALL_LOCK_FIRST), (List{SIDE_STORY_ID_0, SIDE_STORY_ID_0}));
    EXPECT_EQ(createSideStoryList(SIDE_STORY_LIST_HAS_LOCK), (List{SIDE_STORY_ID_0}));
    // Values that match no list kind give an empty list.
    EXPECT_TRUE(createSideStoryList(5).empty());
    EXPECT_TRUE(createSideStoryList(-1).empty());
}

TEST(SideStoryUtils, StillNumbers) {
    EXPECT_EQ(getOpenSideStoryStillNumbers(0, SIDE_STORY_ID_0, 1), "");
    EXPECT_EQ(getOpenSideStoryStillNumbers(1, SIDE_STORY_ID_0, 1), "");
    EXPECT_EQ(getOpenSideStoryStillNumbers(0, SIDE_STORY_ID_0, 2), "");
    EXPECT_EQ(getOpenSideStoryStillNumbers(9, SIDE_STORY_ID_0, 1), "");
    EXPECT_EQ(getOpenSideStoryStillNumbers(-1, SIDE_STORY_ID_0, 1), "");
}

using SideStoryStore = StoreFixture;

TEST_F(SideStoryStore, SeenMarkClearsTheNewBadge) {
    EXPECT_EQ(getNewSideStoryStatusNo(), 1);
    EXPECT_FALSE(isViewSideStoryStatus(SIDE_STORY_ID_0));
    setViewSideStoryStatus(SIDE_STORY_ID_0, true);
    // Reopening the store makes the checks below depend on what reached the file, not on what was
    // held in memory.
    restart();
    EXPECT_TRUE(store()->getBoolForKey("side_story_view_status_0", false));
    EXPECT_EQ(getNewSideStoryStatusNo(), 0);
}

TEST_F(SideStoryStore, NoticeCounterNeedsThreeLoginDaysAndTheDescription) {
    // Each condition is tried alone first: 2 days with the description shown, then 3 days without
    // it, both leaving the counter at 0. With both met, one update raises it to 1.
    store()->setIntegerForKey("continue_login_days", 2);
    store()->setBoolForKey("side_story_is_show_ad_desc_popup", true);
    updateShowSideStoryNotifyPopupAfterCount();
    EXPECT_EQ(getShowSideStoryNotifyPopupAfterCount(), 0);
    store()->setIntegerForKey("continue_login_days", 3);
    store()->setBoolForKey("side_story_is_show_ad_desc_popup", false);
    updateShowSideStoryNotifyPopupAfterCount();
    EXPECT_EQ(getShowSideStoryNotifyPopupAfterCount(), 0);
    store()->setBoolForKey("side_story_is_show_ad_desc_popup", true);
    updateShowSideStoryNotifyPopupAfterCount();
    EXPECT_EQ(getShowSideStoryNotifyPopupAfterCount(), 1);
    setShowSideStoryNotifyPopupAfterCount(7);
    EXPECT_EQ(store()->getIntegerForKey("side_show_notify_popup_after_count", -1), 7);
}

TEST_F(SideStoryStore, LockStatusKeys) {
    saveSideStoryLockStatus(2, SIDE_STORY_ID_0, 1, true);
    // The flag is stored as an integer, 1 for true and 0 for false. Reading with -1 as the default
    // shows that locking writes a 0 and does not just drop the key.
    EXPECT_EQ(store()->getIntegerForKey("side_story_brisa_0_1", -1), 1);
    saveSideStoryLockStatus(2, SIDE_STORY_ID_0, 1, false);
    EXPECT_EQ(store()->getIntegerForKey("side_story_brisa_0_1", -1), 0);
    // No character has side chapters, so unlocking all writes nothing.
    saveAllUnlockSideStoryStatus(0, SIDE_STORY_ID_0);
    EXPECT_FALSE(store()->hasKey("side_story_varen_0_1"));
}

TEST_F(SideStoryStore, DescriptionNoticeNeverQualifies) {
    // Starts as a real id so that the change to SIDE_STORY_ID_NONE is visible: the call overwrites
    // its second argument even when it returns false.
    _e_side_story_id id = SIDE_STORY_ID_0;
    EXPECT_FALSE(showSideStoryDescPopupIfNeed(nullptr, id));
    EXPECT_EQ(id, SIDE_STORY_ID_NONE);
}
