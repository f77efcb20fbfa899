/*
 * Checks the lookups that turn event ids into indexes, character sets and names, and the selection
 * state kept in the store. The plain tests pass ids in directly and need no store, while the
 * fixture tests write state and read it back, in one case across a restart. Ids without a table
 * row of their own fall back to the main route, and several tests guard that fallback.
 */
#include "story/EventUtils.h"

#include <gtest/gtest.h>

#include <vector>

#include "StoreFixture.h"

TEST(EventUtils, EventIndexFromId) {
    // Ids 2001 to 2012 map to id minus 2000, so 2006 gives 6. The values just outside, 2000 and
    // 2013, give 0 like any other unknown id, including negative ones.
    const std::pair<int, int> cases[] = {{2001, 1}, {2012, 12}, {2006, 6}, {2000, 0},
                                         {2013, 0}, {0, 0},     {-5, 0},   {3001, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(EventUtils::getEventIndexFromId(c.first), c.second) << c.first;
    }
    // This direction is not the inverse of the one above: 0, 5 and 12 lead to event 2001 and index
    // 1 as well, so an index does not survive a round trip.
    for (int index : {0, 1, 5, 12}) {
        EXPECT_EQ(EventUtils::getEventIdFromIndex(index), EVENT_ID_2001);
        EXPECT_EQ(EventUtils::getEventIndexFromIndex(index), 1);
    }
}

TEST(EventUtils, ActiveCharacters) {
    EXPECT_TRUE(EventUtils::isActiveChara(MODE_TYPE_MAIN, 2001, 5));  // main mode reads the main row
    EXPECT_FALSE(EventUtils::isActiveChara(MODE_TYPE_EVENT, 2001, 5));
    EXPECT_TRUE(EventUtils::isActiveChara(MODE_TYPE_EVENT, 2001, 2));
    EXPECT_TRUE(EventUtils::isActiveChara(MODE_TYPE_EVENT, 0, 5));
    // Ids 8, -1 and 40 lie outside the eight characters of the main row, and must give false
    // instead of reading past it.
    EXPECT_FALSE(EventUtils::isActiveChara(MODE_TYPE_MAIN, 0, 8));  // the prologue takes part in nothing
    EXPECT_FALSE(EventUtils::isActiveChara(MODE_TYPE_MAIN, 0, -1));
    EXPECT_FALSE(EventUtils::isActiveChara(MODE_TYPE_MAIN, 0, 40));

    // One bit per character id: 0x07 is characters 0, 1 and 2, which is why 2 is active above and
    // 5 (bit 0x20) is not. 0xFF is characters 0 to 7.
    EXPECT_EQ(EventUtils::getActiveCharaFlags(MODE_TYPE_EVENT, 2001), 0x07);
    EXPECT_EQ(EventUtils::getActiveCharaFlags(MODE_TYPE_MAIN, 2001), 0xFF);
    // 2100 is outside the id range and gets index 0, which is the main row itself; 2010 below gets
    // index 10 and needs the separate fallback.
    EXPECT_EQ(EventUtils::getActiveCharaFlags(MODE_TYPE_EVENT, 2100), 0xFF);
    // An event id whose index has no table row reads the main row.
    EXPECT_EQ(EventUtils::getActiveCharaFlags(MODE_TYPE_EVENT, 2010), 0xFF);

    EXPECT_EQ(EventUtils::getDefaultActiveChara(MODE_TYPE_EVENT, 2001), 0);
    EXPECT_EQ(EventUtils::getEnableSingleCharaId(2001), 0);
    EXPECT_FALSE(EventUtils::isEnableSingleChara(2001));
    EXPECT_FALSE(EventUtils::isEnableSingleChara(0));
    EXPECT_FALSE(EventUtils::isShowPrologue(2001));
    EXPECT_TRUE(EventUtils::isShowPrologue(0));
    // Follows from the same fallback: 2010 has no row, so it answers as the main route does.
    EXPECT_TRUE(EventUtils::isShowPrologue(2010));
}

TEST(EventUtils, Names) {
    EXPECT_EQ(EventUtils::makeEventString(2001), "event2001");
    EXPECT_EQ(EventUtils::makeEventString(0), "main");
    EXPECT_EQ(EventUtils::makeCharaName(0), "varen");
    EXPECT_EQ(EventUtils::makeCharaName(8), "prologue");
    // The id after the last name yields an empty string, so callers cannot count on a usable name.
    EXPECT_EQ(EventUtils::makeCharaName(9), "");
}

using EventUtilsStore = StoreFixture;

TEST_F(EventUtilsStore, DefaultsOfAFreshStore) {
    EXPECT_EQ(EventUtils::getEventId(), EVENT_ID_MAIN);
    EXPECT_EQ(EventUtils::getEventIndex(), 0);
    EXPECT_EQ(EventUtils::getModeEvent(), MODE_TYPE_MAIN);
    // 0 is also a real character id, so this default cannot be told apart from a stored choice of
    // character 0.
    EXPECT_EQ(EventUtils::getMainCharaId(), 0);
    EXPECT_EQ(EventUtils::getEventCharaId(), 0);
    EXPECT_FALSE(EventUtils::isEnterEvent(2001));
    EXPECT_TRUE(EventUtils::hasEvent());
    EXPECT_EQ(EventUtils::getShowEventStoryNotifyPopupAfterCount(), 0);
    EXPECT_FALSE(EventUtils::isShowOpenPopup());
    EXPECT_FALSE(EventUtils::showEventStoryDescPopupIfNeed(nullptr, nullptr));
}

TEST_F(EventUtilsStore, StateSurvivesARestart) {
    EventUtils::setEventId(EVENT_ID_2001);
    EventUtils::setModeEvent(MODE_TYPE_EVENT);
    EventUtils::setShowEventStoryNotifyPopupAfterCount(3);
    EventUtils::setShowOpenPopup(true);
    // These keys are written directly, which pins the key names that the getters below must read.
    store()->setIntegerForKey("select_character_id", 4);
    store()->setIntegerForKey("select_event_character_id", 2);
    store()->setIntegerForKey("prologue_state_event2001", 1);
    restart();
    // Reading the raw keys fixes the stored format, where event mode is saved as 2. The default of
    // -1 makes a missing key fail.
    EXPECT_EQ(store()->getIntegerForKey("select_event_id", -1), 2001);
    EXPECT_EQ(store()->getIntegerForKey("select_typeof_story", -1), 2);
    EXPECT_EQ(EventUtils::getEventId(), EVENT_ID_2001);
    EXPECT_EQ(EventUtils::getEventIndex(), 1);
    EXPECT_EQ(EventUtils::getModeEvent(), MODE_TYPE_EVENT);
    EXPECT_EQ(EventUtils::getMainCharaId(), 4);
    EXPECT_EQ(EventUtils::getEventCharaId(), 2);
    EXPECT_TRUE(logged("getEventCharaId::2"));
    EXPECT_TRUE(EventUtils::isEnterEvent(2001));
    // The entered state is kept per event id, so the key for 2001 must not count for 2002.
    EXPECT_FALSE(EventUtils::isEnterEvent(2002));
    EXPECT_EQ(EventUtils::getShowEventStoryNotifyPopupAfterCount(), 3);
    EXPECT_TRUE(EventUtils::isShowOpenPopup());
}

TEST_F(EventUtilsStore, EventList) {
    EXPECT_EQ(EventUtils::getEventList(), (std::vector<int>{0, 1}));
    EXPECT_EQ(EventUtils::getEventNum(), 2);
    EventUtils::setEventId(EVENT_ID_2001);
    // Selecting event 2001 narrows the list to its own index, whereas the main route lists 0 and
    // 1.
    EXPECT_EQ(EventUtils::getEventList(), (std::vector<int>{1}));
    // The debug reset's 2010 has no table row: the list is the main route's, never index 10.
    EventUtils::setEventId(EVENT_ID_2010);
    EXPECT_EQ(EventUtils::getEventList(), (std::vector<int>{0, 1}));
    EXPECT_TRUE(EventUtils::hasEvent());
}

TEST_F(EventUtilsStore, NoticeCounterCountsFromTheSecondLoginDay) {
    // With one login day the update leaves the counter at 0. From two days on each call adds one,
    // even within the same day, so two calls give 2.
    store()->setIntegerForKey("continue_login_days", 1);
    EventUtils::updateShowEventStoryNotifyPopupAfterCount();
    EXPECT_EQ(EventUtils::getShowEventStoryNotifyPopupAfterCount(), 0);
    store()->setIntegerForKey("continue_login_days", 2);
    EventUtils::updateShowEventStoryNotifyPopupAfterCount();
    EventUtils::updateShowEventStoryNotifyPopupAfterCount();
    EXPECT_EQ(EventUtils::getShowEventStoryNotifyPopupAfterCount(), 2);
}
