/*
 * Supplies the app's language, time and random seed, each of which can be replaced at run time.
 * The time functions share one clock: a custom one gives epoch seconds and a UTC offset, and
 * without one the system's time and local rules apply. Each setter first registers the reset for a
 * process restart. The clock and seed source are swapped under gMutex but run outside it.
 */
#include "korrin2d/platform/Device.h"

#include <atomic>
#include <memory>
#include <mutex>

#include "korrin2d/base/ProcessState.h"

namespace korrin2d {

namespace {
std::atomic<int> gLanguage{Device::ENGLISH};
std::mutex gMutex;
std::shared_ptr<const Device::Clock> gClock;
std::shared_ptr<const Device::SeedSource> gSeed;

// The device's language, clock and seed go back to the system's at a process restart.
void registerReset() {
    static ProcessStateOnce once;
    once.ensure("Device", [] { Device::reset(); });
}

// Hands out a shared pointer, so the clock can run without gMutex and survives a concurrent
// setClock(). Null means the system clock.
std::shared_ptr<const Device::Clock> currentClock() {
    std::lock_guard<std::mutex> lock(gMutex);
    return gClock;
}

Device::ClockReading systemReading() {
    Device::ClockReading r;
    std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    r.epochSeconds = static_cast<int64_t>(t);
    r.utcOffsetSeconds = static_cast<int>(local.tm_gmtoff);
    return r;
}

// Also yields local time when the caller has added the offset to the epoch: epoch 0 with offset
// 3600 gives 01:00:00.
std::tm breakUtc(int64_t epochSeconds) {
    std::time_t t = static_cast<std::time_t>(epochSeconds);
    std::tm out{};
    gmtime_r(&t, &out);
    out.tm_isdst = 0;
    return out;
}
}  // namespace

int Device::getLanguage() {
    return gLanguage.load();
}

void Device::setLanguage(int language) {
    registerReset();
    gLanguage.store(language);
}

// An empty function brings the system clock back.
void Device::setClock(Clock clock) {
    registerReset();
    std::lock_guard<std::mutex> lock(gMutex);
    gClock = clock ? std::make_shared<const Clock>(std::move(clock)) : nullptr;
}

Device::Clock Device::fixedClock(int64_t epochSeconds, int utcOffsetSeconds) {
    ClockReading r;
    r.epochSeconds = epochSeconds;
    r.utcOffsetSeconds = utcOffsetSeconds;
    return [r]() { return r; };
}

bool Device::isSystemClock() {
    return currentClock() == nullptr;
}

Device::ClockReading Device::readClock() {
    auto clock = currentClock();
    return clock ? (*clock)() : systemReading();
}

int64_t Device::now() {
    return readClock().epochSeconds;
}

int Device::utcOffsetSeconds() {
    return readClock().utcOffsetSeconds;
}

int Device::timezoneOffsetMinutes() {
    // Division truncates toward zero; 19800 seconds give 330 minutes.
    return utcOffsetSeconds() / 60;
}

std::tm Device::localTime() {
    ClockReading r = readClock();
    if (isSystemClock())
        return toLocalTime(r.epochSeconds);
    return breakUtc(r.epochSeconds + r.utcOffsetSeconds);
}

std::tm Device::utcTime() {
    return breakUtc(now());
}

std::tm Device::toLocalTime(int64_t epochSeconds) {
    auto clock = currentClock();
    if (!clock) {
        std::time_t t = static_cast<std::time_t>(epochSeconds);
        std::tm out{};
        localtime_r(&t, &out);
        out.tm_isdst = 0;
        return out;
    }
    // The custom clock's present offset is applied to whatever moment is passed in; its epoch is
    // ignored.
    return breakUtc(epochSeconds + (*clock)().utcOffsetSeconds);
}

std::tm Device::toUtcTime(int64_t epochSeconds) {
    return breakUtc(epochSeconds);
}

int64_t Device::fromLocalTime(const std::tm& local) {
    std::tm copy = local;
    auto clock = currentClock();
    if (!clock) {
        // -1 makes mktime work out whether daylight saving time applies.
        copy.tm_isdst = -1;
        return static_cast<int64_t>(std::mktime(&copy));
    }
    copy.tm_isdst = 0;
    // timegm reads the fields as UTC, so the offset is taken off afterwards: 02:00 on 1 January
    // 1970 with offset 7200 gives 7200 - 7200 = 0.
    return static_cast<int64_t>(timegm(&copy)) - (*clock)().utcOffsetSeconds;
}

void Device::setRandomSeedSource(SeedSource source) {
    registerReset();
    std::lock_guard<std::mutex> lock(gMutex);
    gSeed = source ? std::make_shared<const SeedSource>(std::move(source)) : nullptr;
}

unsigned int Device::randomSeed() {
    std::shared_ptr<const SeedSource> seed;
    {
        std::lock_guard<std::mutex> lock(gMutex);
        seed = gSeed;
    }
    // Without a source the seed follows now(), so a fixed clock also fixes the seed.
    return seed ? (*seed)() : static_cast<unsigned int>(now());
}

void Device::reset() {
    setLanguage(ENGLISH);
    setClock(nullptr);
    setRandomSeedSource(nullptr);
}

}  // namespace korrin2d
