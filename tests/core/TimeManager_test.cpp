/*
 * Checks the clock that starts from the device time, takes over the server's time when an answer
 * arrives and then advances with the frames. The fixture fixes the device and the time service at
 * different dates and wires the background and foreground hooks of the test application. Progress
 * is read from the log: one line per request sent and one per synchronisation, so a test clears
 * the log before it waits for a further answer.
 */
#include "core/TimeManager.h"

#include <gtest/gtest.h>

#include "TimeTestWorld.h"
#include "core/NewAppTitleManager.h"
#include "korrin2d/director/Director.h"
#include "korrin2d/events/NotificationCenter.h"
#include "korrin2d/network/HttpClient.h"

namespace {

// The device in Japan on 1 March 2027 at 12:00 local; the server on 21 December 2026 at 09:00 Japan time.
const int64_t kDeviceNow = utcSeconds(2027, 3, 1, 3, 0, 0);
// More than two months before the device's date, so a reading shows which of the two clocks it
// came from.
const int64_t kServerNow = utcSeconds(2026, 12, 21, 0, 0, 0);
constexpr int kJapan = 9 * 3600;
constexpr const char* kRequestLine = "NtpManager::request https://";

class TimeManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        time.putDeviceAt(kDeviceNow, kJapan);
        // Moving the device clock does not move the service in this world, so each is set on its
        // own.
        time.service.setEpochSeconds(kServerNow);
        // The lifecycle of the launch callback: the loop stops in the background; the return restarts it
        // and tells the observers.
        auto* app = time.world.harness.appAs<testing_support::TestApp>();
        app->onBackground = [] { korrin2d::Director::getInstance()->stopAnimation(); };
        app->onForeground = [] {
            korrin2d::Director::getInstance()->startAnimation();
            korrin2d::NotificationCenter::getInstance()->postNotification(TimeManager::kForegroundEvent);
        };
    }

    bool synchronised() { return log().contains("completed the time of synchronization"); }
    // Returns at once if the log already holds a synchronisation line, which is why tests clear
    // the log before waiting again.
    bool waitForAnswer() {
        return time.world.harness.runUntil([&] { return synchronised(); }, 30.0);
    }
    testing_support::LogCapture& log() { return time.world.harness.log(); }
    size_t requestsSent() { return log().count(kRequestLine); }

    TimeTestWorld time;
};

}  // namespace

TEST_F(TimeManagerTest, ShowsTheDeviceUtcTimeUntilTheServerAnswers) {
    TimeManager* clock = TimeManager::getInstance();
    std::tm t = clock->getTime();
    EXPECT_EQ(t.tm_hour, 3);  // the UTC clock: 9 hours behind the local 12:00
    EXPECT_EQ(t.tm_mon, 2);
    // Getting the instance has already sent the first request, before a frame is stepped.
    EXPECT_EQ(requestsSent(), 1u);

    ASSERT_TRUE(waitForAnswer());
    t = clock->getTime();
    // The fields follow std::tm: years from 1900, so 126 is 2026, and months from 0, so 11 is
    // December. Day 354 is the 334 days up to the end of November plus 20. The server's midnight
    // UTC reads as 9 o'clock in Japan.
    EXPECT_EQ(t.tm_year, 126);
    EXPECT_EQ(t.tm_mon, 11);
    EXPECT_EQ(t.tm_mday, 21);
    EXPECT_EQ(t.tm_hour, 9);
    EXPECT_EQ(t.tm_min, 0);
    EXPECT_EQ(t.tm_wday, 1);
    EXPECT_EQ(t.tm_yday, 354);
}

TEST_F(TimeManagerTest, AdvancesByFrameTimeAndAsksAgainEvery300Seconds) {
    TimeManager* clock = TimeManager::getInstance();
    ASSERT_TRUE(waitForAnswer());
    // The event sends request 2 and restarts the 300-second count, so the frames spent waiting for
    // the first answer do not enter the sums below.
    korrin2d::NotificationCenter::getInstance()->postNotification(TimeManager::kForegroundEvent);
    ASSERT_EQ(requestsSent(), 2u);
    const double start = clock->getSeconds();

    // 599 frames of 0.5 seconds make 299.5 seconds, just short of the next request; one more frame
    // reaches 300 and sends request 3.
    time.world.harness.step(599, 0.5f);
    EXPECT_EQ(clock->getSeconds(), start + 299.5);
    EXPECT_EQ(requestsSent(), 2u);
    time.world.harness.step(1, 0.5f);
    EXPECT_EQ(requestsSent(), 3u);
    time.world.harness.step(599, 0.5f);
    EXPECT_EQ(requestsSent(), 3u);
}

TEST_F(TimeManagerTest, BackgroundTimeIsCorrectedOnTheReturn) {
    TimeManager* clock = TimeManager::getInstance();
    ASSERT_TRUE(waitForAnswer());
    time.world.harness.step(60);
    const double before = clock->getSeconds();
    const size_t requests = requestsSent();

    time.world.harness.background();
    time.service.advance(2 * 3600);
    time.putDeviceAt(kDeviceNow + 2 * 3600, kJapan);
    // These steps would make 600 seconds, twice the request interval, if the stopped loop still
    // counted them.
    time.world.harness.step(1200, 0.5f);
    EXPECT_EQ(clock->getSeconds(), before);  // no frames, no time
    EXPECT_EQ(requestsSent(), requests);

    // Drops the old synchronisation line, so the wait below needs a new answer, and lets the
    // request count start from 0.
    log().clear();
    time.world.harness.foreground();
    EXPECT_EQ(requestsSent(), 1u);  // at once
    const double returned = korrin2d::Director::getInstance()->getTotalTime();
    ASSERT_TRUE(waitForAnswer());
    const std::tm t = clock->getTime();
    EXPECT_EQ(t.tm_mday, 21);
    EXPECT_EQ(t.tm_hour, 11);
    EXPECT_EQ(t.tm_min, 0);

    // The return restarted the 300-second count; waiting for the answer took frames of its own.
    log().clear();
    const double waited = korrin2d::Director::getInstance()->getTotalTime() - returned;
    // Ends 295 seconds after the return, 5 short of the next request.
    time.world.harness.runFor(295 - waited, 0.5f);
    EXPECT_EQ(requestsSent(), 0u);
}

TEST_F(TimeManagerTest, TheFirstAnswerStartsTheNewAppList) {
    TimeManager* clock = TimeManager::getInstance();
    ASSERT_TRUE(waitForAnswer());
    EXPECT_EQ(log().count("NewAppTitleManager::request"), 1u);
    log().clear();
    // Calls the event's handler directly to get a second answer; this one must not request the
    // list again.
    clock->onWindowForeground(nullptr);
    ASSERT_TRUE(waitForAnswer());
    EXPECT_EQ(log().count("NewAppTitleManager::request"), 0u);
}

TEST_F(TimeManagerTest, AnAnswerAfterTheClockIsGoneReachesNothing) {
    TimeManager::getInstance();
    // The request sent by getInstance() is still under way. The wait lets it finish, so an answer
    // that still reached the clock would show in the log.
    TimeManager::destroyInstance();
    ASSERT_TRUE(time.world.harness.runUntil([] { return !korrin2d::HttpClient::hasPendingWork(); }, 30.0));
    EXPECT_FALSE(synchronised());
    EXPECT_EQ(korrin2d::NotificationCenter::getInstance()->getObserverCount(TimeManager::kForegroundEvent),
              0);
}
