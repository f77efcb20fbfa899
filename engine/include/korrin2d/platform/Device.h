// Facts of the device: its language (as the engine's language number), the local time and time zone, and
// the seed for the C library's random numbers.
//
// Time: everything that asks for the wall clock or the zone goes through ONE replaceable clock, so a test
// or the host can put the device on any date and zone. The default is the system clock and the system's
// zone. Frame time never comes from here (the host passes dt to the frame loop).
// Thread-safe.
#pragma once

#include <cstdint>
#include <ctime>
#include <functional>

namespace korrin2d {

class Device {
public:
    // The engine's language numbers. Numbers above GERMAN are further languages, which the system treats
    // as English.
    enum Language {
        ENGLISH = 0,
        CHINESE = 1,
        FRENCH = 2,
        ITALIAN = 3,
        GERMAN = 4,
        SPANISH = 5,
        RUSSIAN = 6,
        KOREAN = 7,
        JAPANESE = 8,
    };

    // Default ENGLISH; the host sets it from its settings.
    static int getLanguage();
    static void setLanguage(int language);

    struct ClockReading {
        int64_t epochSeconds = 0;  // seconds since 1970-01-01 00:00:00 UTC
        int utcOffsetSeconds = 0;  // local time minus UTC (Tokyo: +32400)
    };
    using Clock = std::function<ClockReading()>;

    // Replaces the clock; an empty function restores the system clock.
    static void setClock(Clock clock);
    // A clock fixed at one instant and zone, for tests: setClock(fixedClock(t, 9 * 3600)).
    static Clock fixedClock(int64_t epochSeconds, int utcOffsetSeconds);
    static bool isSystemClock();

    static ClockReading readClock();
    static int64_t now();
    static int utcOffsetSeconds();
    static int timezoneOffsetMinutes();

    // Calendar breakdowns (tm_year from 1900, tm_mon 0-11, tm_wday, tm_yday filled; tm_isdst 0).
    static std::tm localTime();
    static std::tm utcTime();
    // `epochSeconds` in the device's zone (the system's rules with the system clock, else the clock's
    // offset) and in UTC.
    static std::tm toLocalTime(int64_t epochSeconds);
    static std::tm toUtcTime(int64_t epochSeconds);
    // The inverse of toLocalTime (the fields of `local` are normalised as mktime would).
    static int64_t fromLocalTime(const std::tm& local);

    // The seed for srand(): by default the clock's epoch seconds, so a test that sets the clock also fixes
    // the seed. setRandomSeedSource replaces it (an empty function restores the default).
    using SeedSource = std::function<unsigned int()>;
    static void setRandomSeedSource(SeedSource source);
    static unsigned int randomSeed();

    // Language ENGLISH, system clock, default seed.
    static void reset();
};

}  // namespace korrin2d
