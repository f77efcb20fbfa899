// The device clock of a desktop host: wall time (optionally moved by jumps), or a chosen start that advances
// only with the frame time the host runs, in a chosen zone. install() makes it the engine's clock (Device),
// so the system, the simulated Java part and (through a clock source) the time-service peer read one time.
// Reads are thread-safe; the host changes it on the main thread.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>

#include "korrin2d/platform/Device.h"

namespace host {

class DeviceClock {
public:
    // The device zone when no setting names one: Japan time.
    static constexpr int kDefaultZoneMinutes = 540;

    DeviceClock();
    ~DeviceClock();
    DeviceClock(const DeviceClock&) = delete;
    DeviceClock& operator=(const DeviceClock&) = delete;

    // "YYYY-MM-DD hh:mm:ss" read in a zone `zoneMinutes` east of UTC; false for anything else (a field
    // out of range, a date that does not exist, a trailing character).
    static bool parseLocalTime(const std::string& text, int zoneMinutes, int64_t& epochSeconds);

    // The wall clock from now on (jumps since are kept as an offset).
    void useWallTime();
    // Stops at this instant; from then on only advance() and jump() move it.
    void setEpochSeconds(int64_t epochSeconds);
    bool isWallTime() const;
    void setZoneMinutes(int minutes);
    int zoneMinutes() const;

    // Frame time: moves a chosen clock on (fractions add up); the wall clock moves by itself.
    void advance(double seconds);
    // Moves either clock on (or back) by whole seconds at once.
    void jump(int64_t seconds);

    int64_t now() const;
    korrin2d::Device::ClockReading read() const;

    // Makes it / stops it being the engine's device clock.
    void install();
    void uninstall();

private:
    mutable std::mutex _mutex;
    bool _wall = true;
    int64_t _start = 0;    // a chosen clock's whole seconds
    double _fraction = 0;  // frame time not yet a whole second
    int64_t _offset = 0;   // jumps on the wall clock
    int _zoneMinutes = kDefaultZoneMinutes;
    bool _installed = false;
};

}  // namespace host
