/*
 * Drives the shared SideStoryTicketPieceManager against a temporary store and compares the counts
 * it returns with the keys it leaves behind. A key carries a character name, a story id and a
 * chapter, so character 3 in chapter 1 ends in ondrel_0_1. The same manager is used on both sides
 * of restart(), so load() follows to bring it in line with the reopened store.
 */
#include "story/SideStoryTicketPieceManager.h"

#include <gtest/gtest.h>

#include "StoreFixture.h"

using SideStoryTicketPieceManagerTest = StoreFixture;

TEST_F(SideStoryTicketPieceManagerTest, ChaptersThatNeedNoPiecesTakeNone) {
    auto* manager = SideStoryTicketPieceManager::getInstance();
    manager->load();
    EXPECT_FALSE(manager->addPiece(0, SIDE_STORY_ID_0, 1, 1));
    EXPECT_FALSE(store()->hasKey("side_story_ticket_piece_num_varen_0_1"));
    EXPECT_FALSE(store()->hasKey("side_story_ticket_varen_0_1"));
    EXPECT_EQ(manager->getNeetToUnlockPieceNum(0, SIDE_STORY_ID_0, 1), 0);
    EXPECT_EQ(manager->getPieceNum(0, SIDE_STORY_ID_0, 1), 0);
}

TEST_F(SideStoryTicketPieceManagerTest, CountsPersistAndReset) {
    auto* manager = SideStoryTicketPieceManager::getInstance();
    manager->setPieceNum(3, SIDE_STORY_ID_0, 1, 2);
    manager->setPieceNum(7, SIDE_STORY_ID_0, 1, 5);
    EXPECT_EQ(store()->getIntegerForKey("side_story_ticket_piece_num_ondrel_0_1", -1), 2);
    restart();
    // Set directly in the store before load(), so the 4 read for character 0 cannot come from
    // setPieceNum().
    store()->setIntegerForKey("side_story_ticket_piece_num_varen_0_1", 4);
    manager->load();
    EXPECT_EQ(manager->getPieceNum(0, SIDE_STORY_ID_0, 1), 4);
    EXPECT_EQ(manager->getPieceNum(3, SIDE_STORY_ID_0, 1), 2);
    EXPECT_EQ(manager->getPieceNum(7, SIDE_STORY_ID_0, 1), 5);
    // Chapters without a slot read 0 and are not written.
    EXPECT_EQ(manager->getPieceNum(8, SIDE_STORY_ID_0, 2), 0);
    manager->setPieceNum(8, SIDE_STORY_ID_0, 2, 1);
    EXPECT_FALSE(store()->hasKey("side_story_ticket_piece_num_prologue_0_2"));

    manager->reset();
    for (int c = 0; c < PARTNER_CHARA_NUM; ++c) {
        EXPECT_EQ(manager->getPieceNum(c, SIDE_STORY_ID_0, 1), 0);
    }
    // The default of -1 tells a stored 0 from a missing key: reset() writes zeros.
    EXPECT_EQ(store()->getIntegerForKey("side_story_ticket_piece_num_penrow_0_1", -1), 0);
}
