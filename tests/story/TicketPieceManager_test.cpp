#include "story/TicketPieceManager.h"

#include <gtest/gtest.h>

#include "PiecesPerHeart.h"
#include "StoreFixture.h"
#include "story/TicketManager.h"

namespace {

// Each test starts as a new process would: empty store, no manager made yet.
class TicketPieceManagerTest : public StoreFixture {
protected:
    void SetUp() override {
        StoreFixture::SetUp();
        TicketManager::destroyInstance();
        TicketPieceManager::destroyInstance();
    }
    void TearDown() override {
        TicketManager::destroyInstance();
        TicketPieceManager::destroyInstance();
        StoreFixture::TearDown();
    }

    int storedPieces() { return store()->getIntegerForKey("ticket_piece_num", -1); }
    int storedHearts() { return store()->getIntegerForKey("ticket_num", -1); }
};

}  // namespace

TEST_F(TicketPieceManagerTest, AddPieceAcrossConversionBoundaries) {
    struct Case {
        int perHeart, pieces, hearts, add;
        int expectPieces, expectHearts, expectMade;
    };
    const Case cases[] = {
        {3, 2, 0, 1, 0, 1, 1},   // the last piece of a set makes a heart
        {3, 1, 4, 1, 2, 4, 0},   // one short of a set
        {3, 5, 0, 4, 0, 3, 3},   // several sets at once
        {1, 0, 2, 3, 0, 5, 3},   // every piece is a heart
        {0, 5, 1, 1, 6, 1, 0},   // no configuration: pieces only grow
        {-2, 5, 1, 1, 6, 1, 0},  // a setting below 1 turns conversion off
        {3, 2, 0, -5, 0, 0, 0},  // a count below 0 is stored as 0
        {0, 0, 0, 0, 0, 0, 0},   // nothing changes, but the count is still written
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "per heart " << k.perHeart << ", " << k.pieces << " + " << k.add);
        PiecesPerHeart perHeart(k.perHeart);
        store()->setIntegerForKey("ticket_num", k.hearts);
        TicketManager::getInstance()->load();
        auto* pieces = TicketPieceManager::getInstance();
        pieces->setPieceNum(k.pieces);
        logs_.clear();
        EXPECT_EQ(pieces->addPiece(k.add), k.expectMade);
        EXPECT_EQ(storedPieces(), k.expectPieces);
        EXPECT_EQ(storedHearts(), k.expectHearts);
        EXPECT_TRUE(logged("#### TicketPieceManager::save() m_ticket_num=" + std::to_string(k.expectPieces)));
    }
}

TEST_F(TicketPieceManagerTest, FirstUseTurnsFullSetsLeftFromEarlierRunsIntoHearts) {
    PiecesPerHeart perHeart(3);
    store()->setIntegerForKey("ticket_piece_num", 7);
    store()->setIntegerForKey("ticket_num", 1);
    EXPECT_EQ(TicketPieceManager::getInstance()->getPieceNum(), 1);
    EXPECT_EQ(storedHearts(), 3);

    // Without a configuration the first use keeps every piece.
    TicketPieceManager::destroyInstance();
    PiecesPerHeart none(0);
    store()->setIntegerForKey("ticket_piece_num", 7);
    EXPECT_EQ(TicketPieceManager::getInstance()->getPieceNum(), 7);
    EXPECT_EQ(storedHearts(), 3);
}

TEST_F(TicketPieceManagerTest, SetResetAndRefresh) {
    PiecesPerHeart perHeart(3);
    auto* pieces = TicketPieceManager::getInstance();
    pieces->setPieceNum(9);  // stored as it is: no conversion
    EXPECT_EQ(storedPieces(), 9);
    EXPECT_EQ(storedHearts(), -1);
    store()->setIntegerForKey("ticket_piece_num", 2);
    EXPECT_EQ(pieces->load(), 2);
    pieces->reset();
    EXPECT_EQ(storedPieces(), 0);
    EXPECT_EQ(pieces->getPieceNum(), 0);

    pieces->setPieceNum(4);
    restart();
    TicketPieceManager::destroyInstance();
    EXPECT_EQ(TicketPieceManager::getInstance()->getPieceNum(), 1);  // one set made a heart at first use
    EXPECT_EQ(storedHearts(), 1);
}
