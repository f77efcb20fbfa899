/*
 * Reads time texts into calendar fields and converts between those fields, epoch seconds and day
 * counts. parseTimeText does the reading for both isTimeText and parseTimeSt; parseTimeSt then
 * goes through parseTime and the device clock to change zones, while getLocalTime writes a text
 * with the same word order. countDaysDiff works on the fields alone, using the leap-year helpers,
 * and asks neither clock nor zone.
 */
#include "core/TimeUtils.h"

#include <climits>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "core/NtpManager.h"
#include "core/Utility.h"
#include "korrin2d/platform/Device.h"

namespace {

// The last year a time-service answer may name; later years are not this era and overflow nothing here.
constexpr int kLastYear = 9999;

const char* const kMonthNames[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                     "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
const int kMonthDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

bool isLeapYear(long long year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// Integer division in C++ cuts towards zero, so an inexact negative quotient is lowered by one:
// floorDiv(-1, 4) gives -1, where -1 / 4 gives 0.
long long floorDiv(long long a, long long b) {
    long long q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) {
        --q;
    }
    return q;
}

// Leap years among 1..y (negative counts for y < 0, so that differences work across 0).
long long leapYearsUpTo(long long y) {
    return floorDiv(y, 4) - floorDiv(y, 100) + floorDiv(y, 400);
}

// Days of the whole years from..to-1 (from <= to).
long long daysOfYears(long long from, long long to) {
    // Each year counts 365 days, plus one for each leap year in the span. From 2024 to 2025 that
    // is 365 + 491 - 490 = 366.
    return 365 * (to - from) + leapYearsUpTo(to - 1) - leapYearsUpTo(from - 1);
}

// Days of the months before `month` in `year` (months beyond December count as December's end).
long long daysBeforeMonth(long long year, int month) {
    long long days = 0;
    for (int m = 1; m < month && m <= 12; ++m) {
        days += kMonthDays[m - 1] + ((m == 2 && isLeapYear(year)) ? 1 : 0);
    }
    return days;
}

}  // namespace

void parseTimeText(const std::string& text, __time_st& out) {
    out = __time_st();
    int index = 0;
    for (const std::string& word : split(text, ' ')) {
        if (word.empty()) {
            continue;
        }
        // Word 0 reaches the default case and is not read, so the "nil" that getLocalTime writes
        // in the weekday's place parses like a real weekday.
        switch (index) {
            case 1:
                for (int m = 0; m < 12; ++m) {
                    if (word == kMonthNames[m]) {
                        out.month = m + 1;
                        // This leaves the month loop only; the break after the loop leaves the
                        // switch.
                        break;
                    }
                }
                break;
            case 2:
                out.day = leadingNumber(word);
                break;
            case 3: {
                const std::vector<std::string> parts = split(word, ':');
                out.hour = parts.size() > 0 ? leadingNumber(parts[0]) : 0;
                out.minute = parts.size() > 1 ? leadingNumber(parts[1]) : 0;
                out.second = parts.size() > 2 ? leadingNumber(parts[2]) : 0;
                break;
            }
            case 4:
                out.year = leadingNumber(word);
                break;
            default:
                break;
        }
        if (++index > 4) {
            break;
        }
    }
}

// A month, day or year that was not read is 0 and fails its lower bound. The clock fields need no
// lower bound, because leadingNumber gives no negative number.
bool isTimeText(const std::string& text) {
    __time_st fields;
    parseTimeText(text, fields);
    // A clock time and a year of this era: out-of-range fields would be carried into a calendar the
    // conversions cannot hold.
    return fields.month >= 1 && fields.day >= 1 && fields.day <= 31 && fields.year >= 2000 &&
           fields.year <= kLastYear && fields.hour <= 23 && fields.minute <= 59 && fields.second <= 60;
}

__time_st parseTimeSt(const std::string& text) {
    __time_st fields;
    parseTimeText(text, fields);
    // parseTime reads the Japan fields as if they were device-local, so the instant is off by the
    // difference between the two zones, which is corrected here. With timezone_diff 540 the
    // correction is 32400 - 32400 = 0; with 0 on a device at UTC it is -32400, and 09:00:00
    // becomes 00:00:00 of the same day.
    const int64_t instant =
        static_cast<int64_t>(parseTime(fields)) + NtpManager::timezone_diff * 60LL - kJapanOffsetSeconds;
    return toTimeSt(korrin2d::Device::toLocalTime(instant));
}

long parseTime(const __time_st& t) {
    return static_cast<long>(korrin2d::Device::fromLocalTime(toTm(t)));
}

std::string getLocalTime() {
    // The nine hours are added before a UTC breakdown, which yields Japan's fields whatever zone
    // the device is in.
    const std::tm japan = korrin2d::Device::toUtcTime(korrin2d::Device::now() + kJapanOffsetSeconds);
    char text[96];
    std::snprintf(text, sizeof(text), "nil %s %d %d:%02d:%02d %d JST", getMonthName(japan.tm_mon + 1).c_str(),
                  japan.tm_mday, japan.tm_hour, japan.tm_min, japan.tm_sec, japan.tm_year + 1900);
    return text;
}

std::string getMonthName(int month) {
    if (month < 1 || month > 12) {
        return std::string();
    }
    return kMonthNames[month - 1];
}

int countDaysDiff(const __time_st& from, const __time_st& to) {
    // The sum runs from 1 January of one year to 1 January of the other, takes off the part of the
    // year before `from` and adds the part before `to`. From 31 Dec 2026 to 1 Jan 2027: 365 - 334
    // - 30 + 0 + 0 = 1.
    long long days = 0;
    if (from.year <= to.year) {
        days += daysOfYears(from.year, to.year);
    } else {
        days -= daysOfYears(to.year, from.year);
    }
    days -= daysBeforeMonth(from.year, from.month);
    days += 1 - static_cast<long long>(from.day);
    days += daysBeforeMonth(to.year, to.month);
    days += static_cast<long long>(to.day) - 1;
    // A parsed year can be as large as INT_MAX, since leadingNumber saturates there, and its days
    // no longer fit an int; the 64-bit sum is therefore clamped.
    if (days > INT_MAX) {
        return INT_MAX;
    }
    if (days < INT_MIN) {
        return INT_MIN;
    }
    return static_cast<int>(days);
}

__time_st toTimeSt(const std::tm& t) {
    __time_st out;
    out.year = t.tm_year > INT_MAX - 1900 ? INT_MAX : t.tm_year + 1900;
    out.month = t.tm_mon + 1;
    out.day = t.tm_mday;
    out.hour = t.tm_hour;
    out.minute = t.tm_min;
    out.second = t.tm_sec;
    return out;
}

std::tm toTm(const __time_st& t) {
    std::tm out{};
    out.tm_year = t.year - 1900;
    out.tm_mon = t.month - 1;
    out.tm_mday = t.day;
    out.tm_hour = t.hour;
    out.tm_min = t.minute;
    out.tm_sec = t.second;
    out.tm_isdst = 0;
    return out;
}
