// The story allowance ("heart_stock_num", and "heart_stock_num_event%d" for event 2001) and the daily reset.
//
// The allowance: units that opening a story for the first time consumes. The setters always write both keys
// with the same value; readers pick the key of the current mode.
//
// The daily reset: the manager keeps its own time request. It asks when it is made (at the splash) and, on
// its 1.0 s timer, once after each "EVENT_WINDOW_FOREGROUND"; every answer runs the day test of
// RecoveryHeartNtpResult, which compares the answer's calendar day (UTC rules on the player's local
// seconds) with "prev_launch_time" and, on a later day, writes the new day's values and rebuilds the home
// screen when it is showing.
//
// A node that is never added to a scene: init() marks it running so that its timer runs. Made on first use
// and kept for the process; the process reset frees it, its time handler and its requester. Main thread.
#pragma once

#include "core/NtpManager.h"
#include "korrin2d/scene/Node.h"

// Receives the manager's time answers; holds no state.
class RecoveryHeartNtpResult : public NtpNowTimeCallBack {
public:
    void callback(NtpManager* manager, double seconds) override;

    // The day test on whole seconds; true when a new calendar day has begun (the reset then runs).
    static bool isPassedDays(int prev, int now);
    // The new day's values, and the home screen rebuilt when it is the running screen.
    static void resetDay();
};

class RecoveryTimeManager : public korrin2d::Node {
public:
    static constexpr const char* kPrevLaunchTime = "prev_launch_time";
    static constexpr const char* kLoginFirstTimeInDay = "login_firsttime_inday";
    static constexpr const char* kForegroundEvent = "EVENT_WINDOW_FOREGROUND";
    static constexpr float kTimerInterval = 1.0f;

    // Made and initialised on first use, kept with one reference until the process ends (or restarts).
    static RecoveryTimeManager* getInstance();
    static void destroyInstance();
    static RecoveryTimeManager* create();
    ~RecoveryTimeManager() override;
    bool init() override;

    // Asks for the time at once.
    void syncNtp();
    // The timer: asks for the time once after a return to the foreground.
    void RecoveryHeartTimerHandler(float dt);
    void onWindowForeground(korrin2d::Ref* sender);
    bool isForegroundPending() const { return m_foregroundPending; }

    // Spending or refilling the allowance.
    void updateHeartStockNum(int count);
    // A new game and the debug reset.
    void initHeartStockNum(int count);
    void recoveryHeartStockNum(int count);

    const char* getClassName() const override { return "RecoveryTimeManager"; }

private:
    static void writeHeartStockNum(int count, int eventId);

    static RecoveryTimeManager* s_instance;

    RecoveryHeartNtpResult* m_ntpResult = nullptr;
    NtpManager* m_ntp = nullptr;
    bool m_foregroundPending = false;
};
