/*
 * Runs a device clock that either follows the system clock plus an offset, or stands at a set
 * second and moves only when told. advance and jump move it, now gives the whole epoch second, and
 * read pairs that with the zone offset for korrin2d. One mutex guards the shared fields, so no
 * method calls another locking method while holding it.
 */
#include "DeviceClock.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace host {

namespace {

bool isLeap(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int daysIn(int year, int month) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && isLeap(year) ? 29 : days[month - 1];
}

// Days from 1970-01-01 to the civil date (proleptic Gregorian).
int64_t daysFromCivil(int64_t y, unsigned m, unsigned d) {
    // Counts the year from March, so the leap day comes last and January and February belong to
    // the year before. 1970-01-01 gives y = 1969, era 4, yoe 369, doy 306 and doe 135080, and 4 *
    // 146097 + 135080 - 719468 = 0.
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

int64_t wallSeconds() {
    auto now = std::chrono::system_clock::now().time_since_epoch();
    return std::chrono::duration_cast<std::chrono::seconds>(now).count();
}

}  // namespace

DeviceClock::DeviceClock() = default;

DeviceClock::~DeviceClock() {
    uninstall();
}

bool DeviceClock::parseLocalTime(const std::string& text, int zoneMinutes, int64_t& epochSeconds) {
    if (text.size() != 19)
        return false;
    // Checks every position first, so the std::stoi calls below get digits only and cannot throw.
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const char expected = i == 4 || i == 7 ? '-' : i == 10 ? ' ' : i == 13 || i == 16 ? ':' : '0';
        if (expected == '0' ? (c < '0' || c > '9') : c != expected)
            return false;
    }
    auto num = [&](size_t at, size_t len) { return std::stoi(text.substr(at, len)); };
    const int year = num(0, 4), month = num(5, 2), day = num(8, 2);
    const int hour = num(11, 2), minute = num(14, 2), second = num(17, 2);
    if (year < 1970 || month < 1 || month > 12 || day < 1 || day > daysIn(year, month) || hour > 23 ||
        minute > 59 || second > 59)
        return false;
    // Subtracting the zone turns local time into UTC: 1970-01-01 09:00:00 at 540 minutes is 32400
    // - 32400 = 0. A rejected text leaves epochSeconds untouched.
    epochSeconds = daysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) * 86400 +
                   hour * 3600 + minute * 60 + second - static_cast<int64_t>(zoneMinutes) * 60;
    return true;
}

void DeviceClock::useWallTime() {
    std::lock_guard<std::mutex> lock(_mutex);
    _wall = true;
    _fraction = 0;
}

void DeviceClock::setEpochSeconds(int64_t epochSeconds) {
    std::lock_guard<std::mutex> lock(_mutex);
    _wall = false;
    _start = epochSeconds;
    _fraction = 0;
}

bool DeviceClock::isWallTime() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _wall;
}

void DeviceClock::setZoneMinutes(int minutes) {
    std::lock_guard<std::mutex> lock(_mutex);
    _zoneMinutes = minutes;
}

int DeviceClock::zoneMinutes() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _zoneMinutes;
}

void DeviceClock::advance(double seconds) {
    std::lock_guard<std::mutex> lock(_mutex);
    // Written as a negation so that NaN is refused along with zero and negative steps.
    if (_wall || !(seconds > 0))
        return;
    // Carries the part below a second to the next call: three steps of 0.4 reach 1.2, which adds 1
    // to _start and leaves about 0.2.
    _fraction += seconds;
    const double whole = std::floor(_fraction);
    _start += static_cast<int64_t>(whole);
    _fraction -= whole;
}

void DeviceClock::jump(int64_t seconds) {
    std::lock_guard<std::mutex> lock(_mutex);
    if (_wall)
        _offset += seconds;
    else
        _start += seconds;
}

int64_t DeviceClock::now() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _wall ? wallSeconds() + _offset : _start;
}

korrin2d::Device::ClockReading DeviceClock::read() const {
    korrin2d::Device::ClockReading reading;
    reading.epochSeconds = now();
    reading.utcOffsetSeconds = zoneMinutes() * 60;
    return reading;
}

void DeviceClock::install() {
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _installed = true;
    }
    // The function holds this, so the object must stay alive until uninstall, which the destructor
    // runs.
    korrin2d::Device::setClock([this] { return read(); });
}

void DeviceClock::uninstall() {
    {
        std::lock_guard<std::mutex> lock(_mutex);
        // A clock that was not installed must not clear the device's clock function.
        if (!_installed)
            return;
        _installed = false;
    }
    korrin2d::Device::setClock({});
}

}  // namespace host
