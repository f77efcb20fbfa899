/*
 * Checks how the manager picks an event from the clock and which of its state outlasts a restart.
 * The manager reads the store when it is created and then works from its own copy, so the order of
 * getInstance(), store writes and restart() decides what a test sees. Rotation happens only
 * through a call to update(), which the tests make by hand after setting the clock.
 */
#include "story/EventManager.h"

#include <gtest/gtest.h>

#include <ctime>

#include "StoryWorld.h"
#include "korrin2d/storage/UserDefault.h"
#include "story/EventUtils.h"
#include "core/TimeManager.h"

namespace {

// Sets the synchronised clock to a UTC calendar time.
void setClock(int year, int month, int day) {
    // tm counts years from 1900 and months from 0, so 2027, 3, 10 becomes 127, 2, 10. Noon keeps
    // the calendar day the same in time zones less than twelve hours from UTC.
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = 12;
    TimeManager::getInstance()->callback(nullptr, static_cast<double>(timegm(&t)));
}

}  // namespace

TEST(EventManager, EventStateKeysSurviveARestart) {
    StoryWorld world;
    auto* store = world.harness.store();
    EXPECT_FALSE(EventManager::getInstance()->isHasNewEvent());
    EXPECT_EQ(EventManager::getInstance()->getEventIndex(), 0);

    // Written straight to the store after the instance was created above, so only the next
    // instance can pick it up.
    store->setBoolForKey("is_new_event", true);
    EventUtils::setEventId(EVENT_ID_2001);
    EventUtils::setModeEvent(MODE_TYPE_EVENT);
    store->setIntegerForKey("select_event_character_id", 2);
    store->setIntegerForKey("prologue_state_event2001", 1);
    EventUtils::setShowEventStoryNotifyPopupAfterCount(4);
    EventUtils::setShowOpenPopup(true);
    // The running instance keeps what it read when it was made.
    EXPECT_FALSE(EventManager::getInstance()->isHasNewEvent());

    ASSERT_TRUE(world.harness.restart());
    // Fetched again because the instance from before the restart must not be reused.
    auto* manager = EventManager::getInstance();
    EXPECT_TRUE(manager->isHasNewEvent());
    EXPECT_EQ(manager->getEventIndex(), 1);
    EXPECT_FALSE(manager->isTestMode());
    EXPECT_EQ(EventUtils::getEventId(), EVENT_ID_2001);
    EXPECT_EQ(EventUtils::getModeEvent(), MODE_TYPE_EVENT);
    EXPECT_EQ(EventUtils::getEventCharaId(), 2);
    EXPECT_TRUE(EventUtils::isEnterEvent(2001));
    EXPECT_EQ(EventUtils::getShowEventStoryNotifyPopupAfterCount(), 4);
    EXPECT_TRUE(EventUtils::isShowOpenPopup());

    manager->setHasNewEvent(false);
    ASSERT_TRUE(world.harness.restart());
    EXPECT_FALSE(EventManager::getInstance()->isHasNewEvent());
    // The default of true makes a missing key fail, so this passes only if false was really
    // stored.
    EXPECT_FALSE(world.harness.store()->getBoolForKey("is_new_event", true));
}

TEST(EventManager, MonthlyRotationSelectsTheOneEvent) {
    StoryWorld world;
    auto* manager = EventManager::getInstance();
    setClock(2027, 3, 10);
    // The manager already exists with its flag false, so a stored false after update() shows that
    // update() wrote it.
    world.harness.store()->setBoolForKey("is_new_event", true);

    // From the main route: the month's event is selected without raising the new-event flag.
    manager->update(1.0f / 60);
    // The index is the month, 3 for March, while the id is 2001; the two do not follow the
    // id-to-index rule of EventUtils here.
    EXPECT_EQ(manager->getEventIndex(), 3);
    EXPECT_EQ(EventUtils::getEventId(), EVENT_ID_2001);
    EXPECT_FALSE(manager->isHasNewEvent());
    EXPECT_FALSE(world.harness.store()->getBoolForKey("is_new_event", true));

    // Every month maps to the same event, so a new month changes nothing.
    setClock(2027, 4, 1);
    manager->update(1.0f / 60);
    // Stays 3 and does not become 4 for April, because the index is left alone when the event id
    // is unchanged.
    EXPECT_EQ(manager->getEventIndex(), 3);
    EXPECT_FALSE(manager->isHasNewEvent());
}

TEST(EventManager, TestModeStopsTheRotation) {
    StoryWorld world;
    auto* manager = EventManager::getInstance();
    setClock(2027, 5, 10);
    manager->setTestMode(true);
    manager->update(1.0f / 60);
    EXPECT_EQ(manager->getEventIndex(), 0);
    EXPECT_EQ(EventUtils::getEventId(), EVENT_ID_MAIN);
    // The main id is also what an empty store yields, so the absent key is what proves that
    // nothing was written.
    EXPECT_FALSE(world.harness.store()->hasKey("select_event_id"));
}

TEST(EventManager, NeverScheduledSoFramesDoNotRotate) {
    StoryWorld world;
    setClock(2027, 6, 10);
    EventManager::getInstance();
    // A full second of frames passes without a direct update() call, unlike the tests above, and
    // the selection stays on the main route.
    world.harness.runFor(1.0);
    EXPECT_EQ(EventManager::getInstance()->getEventIndex(), 0);
    EXPECT_EQ(EventUtils::getEventId(), EVENT_ID_MAIN);
}
