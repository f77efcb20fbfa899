// The host's device clock: the local time it reads, frame time, jumps, and the engine's clock it becomes.
#include "DeviceClock.h"

#include <gtest/gtest.h>

#include "korrin2d/platform/Device.h"

namespace {

using host::DeviceClock;

TEST(DeviceClock, ReadsLocalTimeInItsZone) {
    struct Case {
        const char* text;
        int zone;
        int64_t epoch;
    };
    const Case cases[] = {
        {"1970-01-01 00:00:00", 0, 0},          {"1970-01-01 09:00:00", 540, 0},
        {"2024-02-29 23:59:59", 0, 1709251199}, {"2026-04-01 09:00:00", -300, 1775052000},
        {"2100-03-01 00:00:00", 0, 4107542400},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        int64_t epoch = -1;
        ASSERT_TRUE(DeviceClock::parseLocalTime(c.text, c.zone, epoch));
        EXPECT_EQ(epoch, c.epoch);
    }
    for (const char* bad :
         {"", "2026-04-01", "2026-04-01 9:00:00", "2023-02-29 00:00:00", "2100-02-29 00:00:00",
          "2026-13-01 00:00:00", "2026-00-10 00:00:00", "2026-04-31 00:00:00", "2026-04-01 00:60:00",
          "2026-04-01 00:00:60", "2026/04/01 00:00:00", "+026-04-01 00:00:00"}) {
        int64_t epoch = 7;
        EXPECT_FALSE(DeviceClock::parseLocalTime(bad, 0, epoch)) << bad;
        EXPECT_EQ(epoch, 7);
    }
}

TEST(DeviceClock, AChosenClockMovesOnlyWithFrameTimeAndJumps) {
    DeviceClock clock;
    clock.setEpochSeconds(1000);
    for (int i = 0; i < 59; ++i)
        clock.advance(1.0 / 60);
    EXPECT_EQ(clock.now(), 1000);  // fractions add up before a whole second counts
    clock.advance(1.0 / 60 + 1e-9);
    EXPECT_EQ(clock.now(), 1001);
    clock.advance(-5);
    EXPECT_EQ(clock.now(), 1001);
    clock.jump(86400);
    EXPECT_EQ(clock.now(), 87401);

    // On the wall clock frame time changes nothing, and jumps stay as an offset.
    clock.useWallTime();
    const int64_t wall = clock.now();
    clock.advance(100);
    EXPECT_LE(clock.now() - wall, 1);
    clock.jump(3600);
    EXPECT_GE(clock.now() - wall, 3600);
    EXPECT_LE(clock.now() - wall, 3601);
}

TEST(DeviceClock, IsTheEnginesClockWhileInstalled) {
    {
        DeviceClock clock;
        clock.setEpochSeconds(1775037600);
        clock.setZoneMinutes(-60);
        clock.install();
        EXPECT_EQ(korrin2d::Device::now(), 1775037600);
        EXPECT_EQ(korrin2d::Device::timezoneOffsetMinutes(), -60);
        clock.jump(10);
        EXPECT_EQ(korrin2d::Device::now(), 1775037610);
    }  // uninstalled by its destructor
    EXPECT_TRUE(korrin2d::Device::isSystemClock());
}

}  // namespace
