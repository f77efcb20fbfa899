/*
 * Checks the static Device functions for time, random seed and language with a replaceable clock.
 * A clock reading pairs seconds since the epoch with a zone offset in seconds, and the date, zone
 * and seed values are derived from it. As this state is static, it is reset after each test, and
 * the default-clock and language tests rely on that.
 */
#include <gtest/gtest.h>

#include <ctime>

#include "korrin2d/platform/Device.h"

namespace {

class Device : public ::testing::Test {
protected:
    void TearDown() override { korrin2d::Device::reset(); }
};

// 2026-12-21 00:30:00 UTC, a Monday.
const int64_t kInstant = 1797813000;

TEST_F(Device, ReplacedClockGivesTheDateAndZoneEverywhere) {
    korrin2d::Device::setClock(korrin2d::Device::fixedClock(kInstant, 9 * 3600));
    EXPECT_FALSE(korrin2d::Device::isSystemClock());
    EXPECT_EQ(korrin2d::Device::now(), kInstant);
    // The offset goes in as 9 * 3600 = 32400 seconds and comes back in minutes: 32400 / 60 = 540.
    EXPECT_EQ(korrin2d::Device::timezoneOffsetMinutes(), 540);

    std::tm local = korrin2d::Device::localTime();
    // std::tm counts years from 1900, and months and days of the year from 0: 2026 is 126,
    // December is 11, and the 355th day is 354.
    EXPECT_EQ(local.tm_year, 126);
    EXPECT_EQ(local.tm_mon, 11);
    EXPECT_EQ(local.tm_mday, 21);
    EXPECT_EQ(local.tm_hour, 9);
    EXPECT_EQ(local.tm_min, 30);
    EXPECT_EQ(local.tm_wday, 1);
    EXPECT_EQ(local.tm_yday, 354);

    std::tm utc = korrin2d::Device::utcTime();
    EXPECT_EQ(utc.tm_hour, 0);
    EXPECT_EQ(utc.tm_mday, 21);
    // The way back must take the zone offset off again: 09:30 local minus nine hours is 00:30 UTC.
    EXPECT_EQ(korrin2d::Device::fromLocalTime(local), kInstant);

    // A zone west of UTC puts the same instant on the day before.
    korrin2d::Device::setClock(korrin2d::Device::fixedClock(kInstant, -5 * 3600));
    // 00:30 UTC minus five hours is 19:30 on the 20th; one day later gives the 21st.
    EXPECT_EQ(korrin2d::Device::localTime().tm_mday, 20);
    EXPECT_EQ(korrin2d::Device::toLocalTime(kInstant + 86400).tm_mday, 21);
    EXPECT_EQ(korrin2d::Device::timezoneOffsetMinutes(), -300);
}

TEST_F(Device, ClockIsCalledOnEveryReading) {
    int64_t t = kInstant;
    korrin2d::Device::setClock([&] { return korrin2d::Device::ClockReading{t, 0}; });
    EXPECT_EQ(korrin2d::Device::now(), kInstant);
    // The clock captured t by reference, so 61 seconds turn 00:30:00 into 00:31:01 without setting
    // it again; a cached reading would fail here.
    t += 61;
    EXPECT_EQ(korrin2d::Device::utcTime().tm_min, 31);
    EXPECT_EQ(korrin2d::Device::utcTime().tm_sec, 1);
}

TEST_F(Device, SystemClockIsTheDefault) {
    EXPECT_TRUE(korrin2d::Device::isSystemClock());
    int64_t before = static_cast<int64_t>(std::time(nullptr));
    int64_t now = korrin2d::Device::now();
    EXPECT_GE(now, before);
    EXPECT_LE(now, before + 5);
    std::tm local = korrin2d::Device::localTime();
    // The clock is read again for the local time, so a second may have passed since now was taken;
    // hence a tolerance instead of equality.
    EXPECT_NEAR(static_cast<double>(korrin2d::Device::fromLocalTime(local)), static_cast<double>(now), 5.0);
}

TEST_F(Device, RandomSeedFollowsTheClockUnlessReplaced) {
    korrin2d::Device::setClock(korrin2d::Device::fixedClock(kInstant, 0));
    EXPECT_EQ(korrin2d::Device::randomSeed(), static_cast<unsigned int>(kInstant));
    korrin2d::Device::setRandomSeedSource([] { return 42u; });
    EXPECT_EQ(korrin2d::Device::randomSeed(), 42u);
    // A null source hands the seed back to the clock, which is still the fixed one.
    korrin2d::Device::setRandomSeedSource(nullptr);
    EXPECT_EQ(korrin2d::Device::randomSeed(), static_cast<unsigned int>(kInstant));
}

TEST_F(Device, LanguageNumberIsSetByTheHost) {
    EXPECT_EQ(korrin2d::Device::getLanguage(), korrin2d::Device::ENGLISH);
    korrin2d::Device::setLanguage(korrin2d::Device::GERMAN);
    EXPECT_EQ(korrin2d::Device::getLanguage(), 4);
    korrin2d::Device::setLanguage(korrin2d::Device::JAPANESE);
    EXPECT_GT(korrin2d::Device::getLanguage(), korrin2d::Device::GERMAN);
    korrin2d::Device::reset();
    EXPECT_EQ(korrin2d::Device::getLanguage(), 0);
}

}  // namespace
