/*
 * Checks the conversions between the server's time text, broken-down time fields and seconds since
 * the epoch, and the count of days between two dates. The time texts are in Japan time, while the
 * fields that parseTimeSt gives are in the device's zone, so most tests first fix the device clock
 * and its offset. Tables of cases cover year ends, leap days and malformed texts, and a sweep
 * compares the day count with plain epoch arithmetic.
 */
#include "core/TimeUtils.h"

#include <gtest/gtest.h>

#include <string>

#include "TimeTestWorld.h"
#include "core/NtpManager.h"
#include "korrin2d/files/FileUtils.h"
#include "korrin2d/platform/Device.h"

namespace {

class TimeUtilsTest : public ::testing::Test {
protected:
    void TearDown() override {
        // Clock and offset are process-wide; 540 minutes is Japan's 9 hours.
        korrin2d::Device::reset();
        NtpManager::timezone_diff = 540;
    }
    // Both places that hold the zone have to agree: the clock takes seconds, timezone_diff
    // minutes. An offset of 5 hours 30 minutes is 19800 seconds and 330 minutes.
    void putDeviceAt(int64_t epochSeconds, int offsetSeconds) {
        korrin2d::Device::setClock(korrin2d::Device::fixedClock(epochSeconds, offsetSeconds));
        NtpManager::timezone_diff = offsetSeconds / 60;
    }
};

__time_st fieldsOf(const std::string& text) {
    __time_st out;
    parseTimeText(text, out);
    return out;
}

}  // namespace

// The fields are taken as written, so 09:00 in Japan stays 9 whatever the device's zone. Numbers
// are read from their leading digits: 21st gives 21 and 2026y gives 2026. An unknown month gives 0
// and leaves the other fields intact, and absent seconds give 0.
TEST_F(TimeUtilsTest, ParseTimeTextReadsTheWordsWithoutAShift) {
    const struct {
        const char* text;
        __time_st fields;
    } cases[] = {
        {"Mon Dec 21 09:00:00 2026 JST", timeSt(2026, 12, 21, 9, 0, 0)},
        {"Mon Oct  5 18:16:08 2015 JST", timeSt(2015, 10, 5, 18, 16, 8)},  // day padded with a blank
        {"nil Mar 5 7:03:09 2027 JST", timeSt(2027, 3, 5, 7, 3, 9)},       // the device-clock form
        {"Mon Foo 21 09:00:00 2026 JST", timeSt(2026, 0, 21, 9, 0, 0)},    // no month word
        {"Mon Dec 21 09:30 2026", timeSt(2026, 12, 21, 9, 30, 0)},         // no seconds, no zone
        {"Mon Dec 21st 09:00:00 2026y JST extra", timeSt(2026, 12, 21, 9, 0, 0)},
        {"<html><body>Service unavailable</body></html>", timeSt(0, 0, 0)},
        {"", timeSt(0, 0, 0)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(fieldsOf(c.text), c.fields) << c.text;
    }
    EXPECT_EQ(fieldsOf("Mon Oct  5 18:16:08 2015 JST"), fieldsOf("Mon Oct 5 18:16:08 2015 JST"));
}

TEST_F(TimeUtilsTest, OnlyATextWithMonthDayAndYearIsATimeText) {
    EXPECT_TRUE(isTimeText("Mon Dec 21 09:00:00 2026 JST"));
    EXPECT_TRUE(isTimeText("nil Mar 5 7:03:09 2027 JST"));
    // The date in this page is complete, but the month is stuck to the tags in the first word, so
    // the text does not count.
    EXPECT_FALSE(isTimeText("<html><body>Dec 21 09:00:00 2026</body></html>"));
    EXPECT_FALSE(isTimeText("Mon Foo 21 09:00:00 2026 JST"));
    EXPECT_FALSE(isTimeText("Mon Dec 0 09:00:00 2026 JST"));
    EXPECT_FALSE(isTimeText("Mon Dec 21 09:00:00 1999 JST"));
    EXPECT_FALSE(isTimeText(""));
    // Fields no clock or calendar of this era holds.
    EXPECT_FALSE(isTimeText("Mon Dec 21 24:00:00 2026 JST"));
    // The upper bounds from both sides: minute 60 fails, second 60 passes as a leap second and 61
    // fails, year 9999 passes and 10000 fails.
    EXPECT_FALSE(isTimeText("Mon Dec 21 09:60:00 2026 JST"));
    EXPECT_FALSE(isTimeText("Mon Dec 21 09:00:61 2026 JST"));
    EXPECT_FALSE(isTimeText("Mon Dec 21 09:00:00 10000 JST"));
    EXPECT_TRUE(isTimeText("Thu Dec 31 23:59:60 9999 JST"));
}

// The shift is the device's offset minus 9 hours. At -5 hours that is -14, so 1 March 08:00
// becomes 18:00 the day before: 28 February in 2027, 29 February in 2028. At 5:30 it is -3:30, and
// 09:00 becomes 05:30.
TEST_F(TimeUtilsTest, ParseTimeStGivesTheDeviceLocalTimeOfTheJapanInstant) {
    const struct {
        int offsetSeconds;
        const char* text;
        __time_st local;
    } cases[] = {
        {9 * 3600, "Mon Dec 21 09:00:00 2026 JST", timeSt(2026, 12, 21, 9, 0, 0)},  // in Japan: as written
        {0, "Mon Dec 21 09:00:00 2026 JST", timeSt(2026, 12, 21, 0, 0, 0)},
        {0, "Fri Jan  1 05:00:00 2027 JST", timeSt(2026, 12, 31, 20, 0, 0)},  // back over the new year
        {-5 * 3600, "Mon Mar  1 08:00:00 2027 JST", timeSt(2027, 2, 28, 18, 0, 0)},
        {-5 * 3600, "Wed Mar  1 08:00:00 2028 JST", timeSt(2028, 2, 29, 18, 0, 0)},  // leap day
        {5 * 3600 + 1800, "Mon Dec 21 09:00:00 2026 JST", timeSt(2026, 12, 21, 5, 30, 0)},
    };
    for (const auto& c : cases) {
        // The clock's date, 1 June, plays no part in the expected values; the offset alone does.
        putDeviceAt(utcSeconds(2026, 6, 1), c.offsetSeconds);
        EXPECT_EQ(parseTimeSt(c.text), c.local) << c.text << " at offset " << c.offsetSeconds;
    }
}

// Unlike parseTimeSt, this takes the fields to be in the device's own zone. With an offset of 9
// hours, 09:00 is midnight UTC; with offset 0 it stays 09:00 UTC.
TEST_F(TimeUtilsTest, ParseTimeReadsTheFieldsAsDeviceLocalTime) {
    putDeviceAt(utcSeconds(2026, 6, 1), 0);
    EXPECT_EQ(parseTime(timeSt(2026, 12, 21, 9, 0, 0)), utcSeconds(2026, 12, 21, 9, 0, 0));
    putDeviceAt(utcSeconds(2026, 6, 1), 9 * 3600);
    EXPECT_EQ(parseTime(timeSt(2026, 12, 21, 9, 0, 0)), utcSeconds(2026, 12, 21, 0, 0, 0));
    // Fields beyond their range roll over as a calendar does.
    EXPECT_EQ(parseTime(timeSt(2027, 1, 32, 9, 0, 0)), parseTime(timeSt(2027, 2, 1, 9, 0, 0)));
}

TEST_F(TimeUtilsTest, DeviceTimeTextIsWrittenInJapanTime) {
    putDeviceAt(utcSeconds(2027, 3, 4, 22, 3, 9), 0);
    // 22:03:09 UTC plus 9 hours is 07:03:09 on the next day. The device's zone does not change the
    // text, nil stands in for the weekday, and day and hour have no leading zero.
    EXPECT_EQ(getLocalTime(), "nil Mar 5 7:03:09 2027 JST");
    putDeviceAt(utcSeconds(2027, 3, 4, 22, 3, 9), -8 * 3600);
    EXPECT_EQ(getLocalTime(), "nil Mar 5 7:03:09 2027 JST");

    // Read back like a server answer, it gives the device's own local time in every zone.
    for (int offset : {9 * 3600, 0, -5 * 3600, 5 * 3600 + 1800, 14 * 3600, -11 * 3600}) {
        putDeviceAt(utcSeconds(2026, 12, 31, 23, 59, 58), offset);
        // The instant is already 1 January in Japan but still 31 December in UTC, so for some
        // offsets the way back crosses the year end again.
        EXPECT_EQ(parseTimeSt(getLocalTime()), toTimeSt(korrin2d::Device::localTime())) << offset;
    }
}

// Months count from 1 here, unlike tm_mon; numbers outside 1 to 12 give an empty name.
TEST_F(TimeUtilsTest, MonthNames) {
    EXPECT_EQ(getMonthName(1), "Jan");
    EXPECT_EQ(getMonthName(12), "Dec");
    EXPECT_EQ(getMonthName(0), "");
    EXPECT_EQ(getMonthName(13), "");
}

// The time of day does not count: one second over midnight is 1 day, and 23:00 back to 01:00 on
// the same date is 0. The sign follows the order of the arguments. From 28 February 2027 to 1
// March 2028 is 365 days plus 2 for the leap day, hence -367 backwards.
TEST_F(TimeUtilsTest, CountDaysDiffCountsCalendarDaysBothWays) {
    const struct {
        __time_st from, to;
        int days;
    } cases[] = {
        {timeSt(2026, 12, 31, 23, 59, 59), timeSt(2027, 1, 1, 0, 0, 0), 1},
        {timeSt(2028, 2, 28), timeSt(2028, 3, 1), 2},
        {timeSt(2027, 2, 28), timeSt(2027, 3, 1), 1},
        {timeSt(2000, 2, 28), timeSt(2000, 3, 1), 2},  // divisible by 400: leap
        {timeSt(2100, 2, 28), timeSt(2100, 3, 1), 1},  // divisible by 100: not
        {timeSt(2026, 1, 31), timeSt(2026, 2, 1), 1},
        {timeSt(2026, 5, 9, 0, 0, 1), timeSt(2026, 5, 9, 23, 59, 59), 0},
        {timeSt(2026, 5, 9, 23, 0, 0), timeSt(2026, 5, 9, 1, 0, 0), 0},
        {timeSt(2024, 1, 1), timeSt(2025, 1, 1), 366},
        {timeSt(2025, 6, 1), timeSt(2027, 2, 1), 610},
        // Backwards.
        {timeSt(2026, 3, 15), timeSt(2026, 3, 10), -5},
        {timeSt(2027, 1, 1), timeSt(2026, 12, 31), -1},
        {timeSt(2025, 1, 1), timeSt(2024, 1, 1), -366},
        {timeSt(2027, 2, 1), timeSt(2025, 6, 1), -610},
        {timeSt(2028, 3, 1), timeSt(2027, 2, 28), -367},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(countDaysDiff(c.from, c.to), c.days) << c.from << " -> " << c.to;
    }
}

TEST_F(TimeUtilsTest, CountDaysDiffAgreesWithTheCalendarOverYears) {
    // Every 13th day from 2023 to 2033 against every 29th, compared with the days between UTC midnights.
    for (int64_t a = utcSeconds(2023, 1, 1); a < utcSeconds(2033, 1, 1); a += 13 * 86400) {
        // Both loops start at the same midnight and move in whole days, so the division by 86400
        // is exact. The second date runs from before the first to after it, which covers both
        // signs.
        for (int64_t b = utcSeconds(2023, 1, 1); b < utcSeconds(2033, 1, 1); b += 29 * 86400) {
            const __time_st from = toTimeSt(korrin2d::Device::toUtcTime(a));
            const __time_st to = toTimeSt(korrin2d::Device::toUtcTime(b));
            // ASSERT ends the test at the first wrong pair; the loops make over 35,000 of them.
            ASSERT_EQ(countDaysDiff(from, to), static_cast<int>((b - a) / 86400)) << from << " -> " << to;
        }
    }
}

// A fuzzed answer whose hour and year overflowed the calendar conversion.
TEST_F(TimeUtilsTest, AnAnswerWithFieldsPastTheCalendarIsNoTimeText) {
    const std::string body = korrin2d::FileUtils::getInstance()->getStringFromFile(
        std::string(SORELUNE_SOURCE_DIR) + "/tests/core/data/timetext_year_overflow.bin");
    // An empty text is no time text either, so without this check an unread file would let the
    // next line pass.
    ASSERT_FALSE(body.empty());
    EXPECT_FALSE(isTimeText(body));
    // No result is compared; the call only has to return.
    parseTimeSt(body);  // defined for any text, even one that is no time text
}
