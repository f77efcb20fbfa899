/*
 * Checks the side-story settings: the number of pieces a chapter needs, the stored flag of each
 * chapter and the stored flag of the description popup. The functions under test are static, so
 * the tests set state through them and then read the world's key-value store to see what was
 * written. The piece table and the story groups are shared between tests, so a test that replaces
 * them has to put them back.
 */
#include "ad/SideStoryAdConfig.h"

#include <gtest/gtest.h>

#include <vector>

#include "scenes/ScenesWorld.h"
#include "story/StoryGroupConfig.h"

namespace {

class SideStoryAdConfigTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(world.boot()); }
    // The table pointer is static and would carry over into the next test; nullptr selects the
    // shipped table again.
    void TearDown() override { SideStoryAdConfig::usePieceTable(nullptr); }
    ScenesWorld world;
};

}  // namespace

TEST_F(SideStoryAdConfigTest, NeededPiecesAreReadAtTheFlatIndexAndZeroOutsideTheTable) {
    static const int table[SideStoryAdConfig::kPieceTableSize] = {10, 11, 12, 13, 14, 15, 16, 17, 18};
    struct Case {
        int chara;
        int side;
        int no;
        int shipped;
        int test;
    };
    // For side 0 the index is chara + no - 1, so (1, 0, 2) reads entry 2, which is 12. Only the
    // sum is held to the table's range: (-1, 0, 2) gives index 0 and reads 10, while (8, 0, 2)
    // gives 9 and reads 0. The last row comes to exactly the smallest 32-bit int, so the sum does
    // not overflow.
    const std::vector<Case> cases = {
        {0, 0, 1, 0, 10}, {3, 0, 1, 0, 13},  {8, 0, 1, 0, 18},          {0, 0, 9, 0, 18}, {1, 0, 2, 0, 12},
        {0, 0, 0, 0, 0},  {9, 0, 1, 0, 0},   {-1, 0, 1, 0, 0},          {0, -1, 1, 0, 0}, {8, 0, 2, 0, 0},
        {0, 0, 10, 0, 0}, {-1, 0, 2, 0, 10}, {0, 0, -2147483647, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.chara << "," << c.side << "," << c.no);
        const auto side = static_cast<_e_side_story_id>(c.side);
        SideStoryAdConfig::usePieceTable(nullptr);
        EXPECT_EQ(SideStoryAdConfig::getMaxPieceNum(c.chara, side, c.no), c.shipped);
        SideStoryAdConfig::usePieceTable(table);
        EXPECT_EQ(SideStoryAdConfig::getMaxPieceNum(c.chara, side, c.no), c.test);
    }
    // A restarted process reads the shipped table again.
    ASSERT_TRUE(world.restart());
    EXPECT_EQ(SideStoryAdConfig::getMaxPieceNum(0, SIDE_STORY_ID_0, 1), 0);
}

TEST_F(SideStoryAdConfigTest, TheChapterFlagIsStoredUnderTheCharactersKeyName) {
    EXPECT_FALSE(SideStoryAdConfig::isUnlockSideStoryTicketLockStatus(3, SIDE_STORY_ID_0, 1));
    SideStoryAdConfig::saveSideStoryTicketLockStatus(3, SIDE_STORY_ID_0, 1, true);
    const std::string key = "side_story_ticket_" + g_character_names[3] + "_0_1";
    // The default of -1 tells a missing key from a stored 0. Clearing the flag further down writes
    // 0 and keeps the key.
    EXPECT_EQ(world.store()->getIntegerForKey(key.c_str(), -1), 1);
    EXPECT_TRUE(SideStoryAdConfig::isUnlockSideStoryTicketLockStatus(3, SIDE_STORY_ID_0, 1));
    EXPECT_FALSE(SideStoryAdConfig::isUnlockSideStoryTicketLockStatus(3, SIDE_STORY_ID_0, 2));
    EXPECT_FALSE(SideStoryAdConfig::isUnlockSideStoryTicketLockStatus(4, SIDE_STORY_ID_0, 1));
    SideStoryAdConfig::saveSideStoryTicketLockStatus(3, SIDE_STORY_ID_0, 1, false);
    EXPECT_TRUE(world.store()->hasKey(key.c_str()));
    EXPECT_EQ(world.store()->getIntegerForKey(key.c_str(), -1), 0);
    EXPECT_FALSE(SideStoryAdConfig::isUnlockSideStoryTicketLockStatus(3, SIDE_STORY_ID_0, 1));

    // A character outside the tables writes nothing and reads false.
    const auto before = world.harness.storeDump();
    SideStoryAdConfig::saveSideStoryTicketLockStatus(9, SIDE_STORY_ID_0, 1, true);
    SideStoryAdConfig::saveSideStoryTicketLockStatus(-1, SIDE_STORY_ID_0, 1, true);
    // Comparing the whole store shows that nothing was written under any key, not just under the
    // expected one.
    EXPECT_EQ(world.harness.storeDump(), before);
    EXPECT_FALSE(SideStoryAdConfig::isUnlockSideStoryTicketLockStatus(9, SIDE_STORY_ID_0, 1));
}

TEST_F(SideStoryAdConfigTest, TheDescriptionFlagDefaultsToNotShown) {
    EXPECT_FALSE(SideStoryAdConfig::isShowDescPopup());
    SideStoryAdConfig::setShowDescPopup(true);
    EXPECT_TRUE(world.store()->getBoolForKey("side_story_is_show_ad_desc_popup", false));
    EXPECT_TRUE(SideStoryAdConfig::isShowDescPopup());
    SideStoryAdConfig::setShowDescPopup(false);
    EXPECT_FALSE(SideStoryAdConfig::isShowDescPopup());
}

TEST_F(SideStoryAdConfigTest, AGroupedSideChapterGetsTheFlagToo) {
    // The two names form one group: saving chapter 1 of character 0 must also set it for character
    // 2, whereas character 1 is not in the group and stays locked.
    const char* const table[STORY_GROUP_TYPE_NUM] = {nullptr, nullptr, "side_3001_0_1,side_3001_2_1"};
    StoryGroupConfig::getInstance()->load(table);
    SideStoryAdConfig::saveSideStoryTicketLockStatus(0, SIDE_STORY_ID_0, 1, true);
    EXPECT_TRUE(SideStoryAdConfig::isUnlockSideStoryTicketLockStatus(0, SIDE_STORY_ID_0, 1));
    EXPECT_TRUE(SideStoryAdConfig::isUnlockSideStoryTicketLockStatus(2, SIDE_STORY_ID_0, 1));
    EXPECT_FALSE(SideStoryAdConfig::isUnlockSideStoryTicketLockStatus(1, SIDE_STORY_ID_0, 1));
    // The instance is shared, so the test's table is replaced before the next test.
    StoryGroupConfig::getInstance()->load();
}
