// Placeholder until the time texts and the time service land in Classes/core/: the time record, the
// conversions of a time text that the dated lists use, and the device's zone offset. Header-only on purpose;
// delete this file then and point its includes at the real header.
#pragma once

#include <cstdlib>
#include <ctime>
#include <string>

#include "core/Utility.h"

// A calendar time: year (four digits), month 1-12, day 1-31, hour 0-23, minute, second.
struct __time_st {
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
};

class NtpManager {
public:
    // The device's offset from UTC in minutes; Japan time until the activity reports the device's.
    static inline int timezone_diff = 540;
};

// Splits a time text ("Mon Dec 21 09:00:00 2026 JST": weekday, month word, day, h:m:s, year, zone) into
// its fields, without any zone shift. Missing or unreadable fields stay 0.
inline void parseTimeText(const std::string& text, __time_st& out) {
    static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    out = __time_st();
    int index = 0;
    for (const std::string& piece : split(text, ' ')) {
        if (piece.empty()) {
            continue;
        }
        if (index == 1) {
            for (int m = 0; m < 12; ++m) {
                if (piece == kMonths[m]) {
                    out.month = m + 1;
                    break;
                }
            }
        } else if (index == 2) {
            out.day = std::atoi(piece.c_str());
        } else if (index == 3) {
            const std::vector<std::string> parts = split(piece, ':');
            out.hour = parts.size() > 0 ? std::atoi(parts[0].c_str()) : 0;
            out.minute = parts.size() > 1 ? std::atoi(parts[1].c_str()) : 0;
            out.second = parts.size() > 2 ? std::atoi(parts[2].c_str()) : 0;
        } else if (index == 4) {
            out.year = std::atoi(piece.c_str());
        }
        ++index;
    }
}

// The fields read as device-local wall-clock time (daylight saving off), in seconds since the epoch.
inline long parseTime(const __time_st& t) {
    std::tm fields{};
    fields.tm_year = t.year - 1900;
    fields.tm_mon = t.month - 1;
    fields.tm_mday = t.day;
    fields.tm_hour = t.hour;
    fields.tm_min = t.minute;
    fields.tm_sec = t.second;
    fields.tm_isdst = 0;
    return static_cast<long>(std::mktime(&fields));
}

// The device-local wall-clock time of the instant that a Japan-time text names.
inline __time_st parseTimeSt(const std::string& text) {
    __time_st fields;
    parseTimeText(text, fields);
    const std::time_t t =
        static_cast<std::time_t>(parseTime(fields) + NtpManager::timezone_diff * 60 - 32400);
    std::tm local{};
    localtime_r(&t, &local);
    __time_st out;
    out.year = local.tm_year + 1900;
    out.month = local.tm_mon + 1;
    out.day = local.tm_mday;
    out.hour = local.tm_hour;
    out.minute = local.tm_min;
    out.second = local.tm_sec;
    return out;
}
