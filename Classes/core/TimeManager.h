// The game's clock: the device's local wall-clock time derived from the server's Japan time, so that event
// dates, dated lists and notification times follow the server and not a changed device clock.
//
// It asks the time service once when it is made (its own NtpManager), then advances by the frame time of
// every frame, and asks again after 300 s of frames and whenever "EVENT_WINDOW_FOREGROUND" is posted. While
// the frame loop is stopped in the background it does not advance; the foreground request corrects it.
// Until the first answer it holds the device's UTC time (no zone shift).
//
// Made on first use and kept for the process's life; its per-frame update is scheduled directly on the
// engine's scheduler, so it runs although the manager is in no scene. Main thread only.
#pragma once

#include <ctime>

#include "core/NtpManager.h"
#include "korrin2d/scene/Node.h"

// The node is the first base so that the engine's member selectors (notification, schedule) need no
// pointer adjustment.
class TimeManager : public korrin2d::Node, public NtpNowTimeCallBack {
public:
    static constexpr float kSyncInterval = 300.0f;
    static constexpr const char* kForegroundEvent = "EVENT_WINDOW_FOREGROUND";

    static TimeManager* getInstance();
    // Forgets the instance (its schedule, its observer and its time request); the next getInstance starts
    // afresh (a process restart, as tests see it).
    static void destroyInstance();

    // The UTC breakdown of the synchronised time, truncated to whole seconds: the local wall clock once an
    // answer has arrived.
    std::tm getTime() const;
    double getSeconds() const { return m_time; }

    // The time service's answer: the instant plus the device's zone offset, in seconds. The first answer
    // also starts the new-app list.
    void callback(NtpManager* manager, double seconds) override;
    void onWindowForeground(korrin2d::Ref* sender);
    void update(float dt) override;

    ~TimeManager() override;
    const char* getClassName() const override { return "TimeManager"; }

    TimeManager(const TimeManager&) = delete;
    TimeManager& operator=(const TimeManager&) = delete;

private:
    TimeManager();

    static TimeManager* s_instance;

    NtpManager* m_ntp = nullptr;
    double m_time = 0.0;
    float m_elapsed = 0.0f;
};
