/*
 * Drives Tools::Timer with a clock moved by hand, so delays pass without real waiting. Each
 * counting test starts a timer, moves the clock and compares two counters, one for expiries and
 * one for stops. The clock source is shared, so the fixture installs it before each test and takes
 * it out afterwards.
 */
#include "ad/Timer.h"

#include <gtest/gtest.h>

#include <atomic>

#include "AdTestSupport.h"

namespace {

using adtest::ManualClock;

class Timer : public ::testing::Test {
protected:
    void SetUp() override { Tools::Clock::setSource(&ManualClock::shared()); }
    void TearDown() override { Tools::Clock::setSource(nullptr); }

    // The flag tells an expiry (true) from a stop (false). The data must be the pointer given to
    // start(), so tests pass this.
    Tools::Timer::Callback counting() {
        return [this](bool fired, void* data) {
            EXPECT_EQ(data, this);
            ++(fired ? fires : stops);
        };
    }
    // Atomic, because a test may read the counters while the callback runs on another thread.
    std::atomic<int> fires{0};
    std::atomic<int> stops{0};
};

TEST_F(Timer, RefusesAZeroDelayAndASecondStart) {
    Tools::Timer timer;
    EXPECT_FALSE(timer.start(0, counting(), this, false));
    EXPECT_FALSE(timer.isStarted());
    timer.stop();  // not started: no effect
    EXPECT_EQ(stops, 0);
    EXPECT_TRUE(timer.start(1000, counting(), this, false));
    EXPECT_FALSE(timer.start(5, counting(), this, false));
    // Still the first delay.
    ManualClock::shared().advanceAndPoll(999);
    EXPECT_EQ(fires, 0);
    ManualClock::shared().advance(1);
    EXPECT_TRUE(adtest::waitUntil([&] { return fires == 1; }));
}

TEST_F(Timer, StopBeforeExpiryReportsOnceNotFired) {
    {
        Tools::Timer timer;
        ASSERT_TRUE(timer.start(5000, counting(), this, false));
        ManualClock::shared().advanceAndPoll(4999);
        timer.stop();
        EXPECT_EQ(stops, 1);
        EXPECT_EQ(fires, 0);
        // A stopped timer starts again.
        ASSERT_TRUE(timer.start(10, counting(), this, false));
    }  // deleting stops it
    // One stop from the call above and one from the destructor of the restarted timer.
    EXPECT_EQ(stops, 2);
}

TEST_F(Timer, OneShotThatFiredNeverReportsAStop) {
    {
        Tools::Timer timer;
        ASSERT_TRUE(timer.start(100, counting(), this, false));
        ManualClock::shared().advance(100);
        ASSERT_TRUE(adtest::waitUntil([&] { return fires == 1; }));
        ManualClock::shared().advanceAndPoll(1000);
    }
    EXPECT_EQ(fires, 1);
    EXPECT_EQ(stops, 0);
}

TEST_F(Timer, RepeatingFiresEveryPeriodUntilStopped) {
    Tools::Timer timer;
    ASSERT_TRUE(timer.start(50, counting(), this, true));
    for (int i = 1; i <= 3; ++i) {
        ManualClock::shared().advance(50);
        ASSERT_TRUE(adtest::waitUntil([&] { return fires == i; }));
    }
    // One short of the fourth period, so the count stays at three and stop() still has a running
    // timer to report.
    ManualClock::shared().advanceAndPoll(49);
    timer.stop();
    EXPECT_EQ(fires, 3);
    EXPECT_EQ(stops, 1);
}

TEST_F(Timer, ThrowingOrEmptyCallbackIsSwallowed) {
    Tools::Timer empty;
    ASSERT_TRUE(empty.start(10, nullptr, nullptr, false));
    Tools::Timer throwing;
    ASSERT_TRUE(throwing.start(
        10, [](bool, void*) { throw 1; }, nullptr, true));
    // The throwing timer repeats, so the second step reaches it again after its first exception.
    ManualClock::shared().advanceAndPoll(10);
    ManualClock::shared().advanceAndPoll(10);
    throwing.stop();
    empty.stop();
}

}  // namespace
