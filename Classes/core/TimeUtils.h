// The time text and its conversions. The time service answers a line of blank-separated words: weekday,
// month word, day, hh:mm:ss, year and zone, in Japan time ("Mon Dec 21 09:00:00 2026 JST"). The days,
// dated lists and retention periods of the game are computed from such texts.
//
// Local times here are the device's wall-clock times as the engine's replaceable device clock gives them
// (korrin2d::Device), so a test can put the device on any date and zone. Main thread only (the zone
// offset NtpManager::timezone_diff is a plain static).
#pragma once

#include <ctime>
#include <string>

// A calendar time: year (four digits), month 1-12, day 1-31, hour 0-23, minute, second.
struct __time_st {
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
};

// Japan time is UTC + 9 h.
constexpr long kJapanOffsetSeconds = 32400;

// Splits a time text into its fields, without any zone shift. Empty words (a day padded with a blank) are
// skipped; word 1 is the month word (0 when it is none of "Jan".."Dec"), word 2 the day, word 3 h:m:s, word
// 4 the year; numbers are read from their leading digits (none gives 0); every field left unread is 0.
void parseTimeText(const std::string& text, __time_st& out);

// Whether a text is a time text at all: a month word, a day 1-31 and a year from 2000 on. An error page or
// a captive portal's HTML answered with status 200 is not one.
bool isTimeText(const std::string& text);

// The device-local wall-clock time of the instant that a Japan-time text names (shifted by
// NtpManager::timezone_diff; with the default 540 on a device in Japan the text's own fields).
__time_st parseTimeSt(const std::string& text);

// The fields read as device-local wall-clock time, in seconds since the epoch.
long parseTime(const __time_st& t);

// The device's current time as a time text: "nil %s %d %d:%02d:%02d %d JST" (month word, day, hour, minute,
// second, year). The fields are those of the device clock's instant in Japan time, so that the text reads
// like a server answer and parseTimeSt gives back the device's local time.
std::string getLocalTime();

// "Jan" ... "Dec" for 1 ... 12; "" for any other number.
std::string getMonthName(int month);

// Calendar days from the date of `from` to the date of `to`, the times of day ignored: 0 on the same day,
// negative when `to` lies before `from`, also across years. Leap years follow the Gregorian rules.
int countDaysDiff(const __time_st& from, const __time_st& to);

// A calendar breakdown (tm_year from 1900, tm_mon 0-11) as a record, and back.
__time_st toTimeSt(const std::tm& t);
std::tm toTm(const __time_st& t);
