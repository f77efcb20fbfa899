// A core world for the clock's tests: the time service on 127.0.0.1 with its clock fixed, the system's
// time requests pointed at it, and the device clock put at any instant and zone.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <ctime>

#include "CoreTestWorld.h"
#include "core/NtpManager.h"
#include "korrin2d/network/HttpClient.h"
#include "korrin2d/platform/Device.h"
#include "peers/TimeService.h"

// Seconds since the epoch of a UTC calendar time.
inline int64_t utcSeconds(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    return static_cast<int64_t>(timegm(&t));
}

inline __time_st timeSt(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
    __time_st t;
    t.year = year;
    t.month = month;
    t.day = day;
    t.hour = hour;
    t.minute = minute;
    t.second = second;
    return t;
}

inline bool operator==(const __time_st& a, const __time_st& b) {
    return a.year == b.year && a.month == b.month && a.day == b.day && a.hour == b.hour &&
           a.minute == b.minute && a.second == b.second;
}

inline std::ostream& operator<<(std::ostream& out, const __time_st& t) {
    return out << t.year << "-" << t.month << "-" << t.day << " " << t.hour << ":" << t.minute << ":"
               << t.second;
}

class TimeTestWorld {
public:
    explicit TimeTestWorld(CoreTestWorld::Resources resources = CoreTestWorld::Resources::Own)
        : world(resources) {
        EXPECT_GT(service.start(), 0);
        NtpManager::setTimeServiceHost(service.baseUrl());
    }

    ~TimeTestWorld() {
        // The process goes first (its HTTP client closes its connections), then the peer stops.
        world.harness.shutdown();
        service.stop();
        NtpManager::setTimeServiceHost(NtpManager::kDefaultTimeServiceHost);
    }

    // The device clock at `epochSeconds` in a zone `offsetSeconds` from UTC, as the activity reports it.
    void putDeviceAt(int64_t epochSeconds, int offsetSeconds) {
        korrin2d::Device::setClock(korrin2d::Device::fixedClock(epochSeconds, offsetSeconds));
        NtpManager::keepTimezoneForProcess();
        NtpManager::timezone_diff = offsetSeconds / 60;
    }

    size_t timeRequests() const { return service.receivedRequests().size(); }

    CoreTestWorld world;
    peers::TimeService service;
};
