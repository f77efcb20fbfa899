// Placeholder until the synchronised clock lands in Classes/core/: the game's clock as its users read it.
// It asks no time service and does not advance by itself; the time-service answer (callback) sets it.
// Header-only on purpose; delete this file then and point its includes at the real header.
#pragma once

#include <ctime>

class NtpManager;

class TimeManager {
public:
    static TimeManager* getInstance() {
        static TimeManager instance;
        return &instance;
    }

    // The UTC breakdown of the synchronised time, truncated to whole seconds.
    std::tm getTime() const {
        const std::time_t t = static_cast<std::time_t>(m_time);
        std::tm out{};
        gmtime_r(&t, &out);
        return out;
    }

    // The time service's answer: the instant plus the device's zone offset, in seconds.
    void callback(NtpManager* manager, double seconds) { m_time = seconds; }

private:
    TimeManager() : m_time(static_cast<double>(std::time(nullptr))) {}

    double m_time;
};
