/*
 * Pins down how the ticket count moves between the manager's cached number and the "ticket_num"
 * key, and which keys the heart allowance setters write. The flag on the ticket calls decides
 * whether a change is stored at once or waits in the cache for save(). Direct store reads default
 * to -1, so a missing key cannot pass for a count of 0.
 */
#include "story/TicketManager.h"

#include <gtest/gtest.h>

#include "StoreFixture.h"
#include "story/RecoveryTimeManager.h"

using TicketManagerTest = StoreFixture;

TEST_F(TicketManagerTest, LoadsTheStoredCount) {
    auto* tickets = TicketManager::getInstance();
    EXPECT_EQ(tickets->load(), 0);
    store()->setIntegerForKey("ticket_num", 3);
    // No load() comes between the write and this call, so the getter itself reads the store again.
    EXPECT_EQ(tickets->getTicketNum(), 3);
    EXPECT_TRUE(tickets->isEnoughTicket(3));
    EXPECT_FALSE(tickets->isEnoughTicket(4));
}

TEST_F(TicketManagerTest, ChangesAndLimits) {
    auto* tickets = TicketManager::getInstance();
    tickets->setTicketNum(2, true);
    // Taking 3 from 2 stops at 0 instead of going negative.
    tickets->deleteTicket(3, true);
    EXPECT_EQ(store()->getIntegerForKey("ticket_num", -1), 0);

    tickets->setTicketNum(4, true);
    // 4 + 3 would be 7, but this call stops at 5.
    tickets->addTicketWithLimit(3, true);
    EXPECT_EQ(tickets->getTicketNum(), 5);
    tickets->setTicketNum(7, true);
    // A count already above the limit is neither raised nor cut back to 5.
    tickets->addTicketWithLimit(3, true);
    EXPECT_EQ(tickets->getTicketNum(), 7);

    tickets->addTicket(2, true);
    EXPECT_EQ(store()->getIntegerForKey("ticket_num", -1), 9);
    // add() has no flag and stores at once; the limit of 5 does not apply, so 9 becomes 10.
    tickets->add(1);
    EXPECT_EQ(store()->getIntegerForKey("ticket_num", -1), 10);

    tickets->reset();
    EXPECT_EQ(store()->getIntegerForKey("ticket_num", -1), 5);
}

TEST_F(TicketManagerTest, UnsavedChangesStayInTheCache) {
    auto* tickets = TicketManager::getInstance();
    tickets->setTicketNum(1, true);
    tickets->addTicket(2, false);
    EXPECT_EQ(store()->getIntegerForKey("ticket_num", -1), 1);
    tickets->save();
    EXPECT_EQ(store()->getIntegerForKey("ticket_num", -1), 3);
    // A value written by someone else is seen only after a refresh.
    store()->setIntegerForKey("ticket_num", 8);
    // The sum starts from the cached 3, so 4 overwrites the 8.
    tickets->addTicket(1, true);
    EXPECT_EQ(store()->getIntegerForKey("ticket_num", -1), 4);
    EXPECT_EQ(tickets->getTicketNum(), 4);
}

TEST_F(TicketManagerTest, CountSurvivesARestart) {
    TicketManager::getInstance()->setTicketNum(6, true);
    restart();
    EXPECT_EQ(TicketManager::getInstance()->load(), 6);
}

using RecoveryTimeManagerTest = StoreFixture;

TEST_F(RecoveryTimeManagerTest, AllowanceSettersWriteBothKeys) {
    auto* manager = RecoveryTimeManager::getInstance();
    ASSERT_NE(manager, nullptr);
    // The three setters get different values, so no check can pass on what an earlier one wrote.
    manager->updateHeartStockNum(2);
    EXPECT_EQ(store()->getIntegerForKey("heart_stock_num", -1), 2);
    EXPECT_EQ(store()->getIntegerForKey("heart_stock_num_event2001", -1), 2);
    // Only event 2001's key is written: a reader of another event sees its default.
    EXPECT_FALSE(store()->hasKey("heart_stock_num_event2002"));

    manager->initHeartStockNum(5);
    EXPECT_EQ(store()->getIntegerForKey("heart_stock_num", -1), 5);
    EXPECT_EQ(store()->getIntegerForKey("heart_stock_num_event2001", -1), 5);

    manager->recoveryHeartStockNum(4);
    EXPECT_EQ(store()->getIntegerForKey("heart_stock_num", -1), 4);
    EXPECT_EQ(store()->getIntegerForKey("heart_stock_num_event2001", -1), 4);
}
