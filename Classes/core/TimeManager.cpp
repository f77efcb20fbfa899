/*
 * Keeps a running count of seconds that frames push forward and NtpManager answers overwrite. The
 * constructor sends the first request and then hooks the object to the scheduler and the
 * foreground event; the destructor undoes both hooks, then cuts the NtpManager's link back before
 * releasing it. Timed and foreground requests share m_elapsed, so either kind restarts the wait
 * for the next timed one.
 */
#include "core/TimeManager.h"

#include "core/NewAppTitleManager.h"
#include "korrin2d/base/Log.h"
#include "korrin2d/director/Director.h"
#include "korrin2d/events/NotificationCenter.h"
#include "korrin2d/platform/Device.h"
#include "korrin2d/scheduler/Scheduler.h"
#include "korrin2d/base/ProcessState.h"

namespace {

// The scheduler the instance runs on, kept so that it is unscheduled from that one even after the
// director has been replaced.
korrin2d::Scheduler* s_scheduler = nullptr;

}  // namespace

TimeManager* TimeManager::s_instance = nullptr;

TimeManager* TimeManager::getInstance() {
    if (s_instance == nullptr) {
        s_instance = new TimeManager();
        korrin2d::ProcessState::registerTeardownOnce("TimeManager", [] { TimeManager::destroyInstance(); });
    }
    return s_instance;
}

void TimeManager::destroyInstance() {
    if (s_instance != nullptr) {
        // The static is cleared before the release, so that code running during destruction cannot
        // get the dying object from getInstance.
        TimeManager* gone = s_instance;
        s_instance = nullptr;
        gone->release();
    }
}

TimeManager::TimeManager() {
    init();
    m_ntp = new NtpManager(this);
    m_time = static_cast<double>(korrin2d::Device::now());
    m_elapsed = 0.0f;
    m_ntp->request();

    s_scheduler = korrin2d::Director::getInstance()->getScheduler();
    s_scheduler->retain();
    s_scheduler->scheduleUpdate(this, 0, false);
    korrin2d::NotificationCenter::getInstance()->addObserver(
        this, callfuncO_selector(TimeManager::onWindowForeground), kForegroundEvent, nullptr);
}

TimeManager::~TimeManager() {
    korrin2d::NotificationCenter::getInstance()->removeObserver(this, kForegroundEvent);
    if (s_scheduler != nullptr) {
        s_scheduler->unscheduleUpdate(this);
        s_scheduler->release();
        s_scheduler = nullptr;
    }
    // A request still in flight keeps the manager alive; its answer must not reach this clock.
    m_ntp->setNowTimeCallBack(nullptr);
    m_ntp->release();
}

std::tm TimeManager::getTime() const {
    // The zone offset is already inside m_time after an answer, hence the UTC breakdown; a local
    // breakdown would add the offset a second time.
    return korrin2d::Device::toUtcTime(static_cast<int64_t>(m_time));
}

void TimeManager::callback(NtpManager* /*manager*/, double seconds) {
    m_time = seconds;
    korrin2d::log("TimeManager::callback completed the time of synchronization");
    NewAppTitleManager::getInstance();
}

void TimeManager::onWindowForeground(korrin2d::Ref* /*sender*/) {
    m_elapsed = 0.0f;
    m_ntp->request();
}

void TimeManager::update(float dt) {
    m_time += static_cast<double>(dt);
    m_elapsed += dt;
    // Time beyond the interval is dropped, not carried over: a sum of 300.4 restarts at 0, so two
    // timed requests lie at least 300 s of frames apart.
    if (m_elapsed >= kSyncInterval) {
        m_elapsed = 0.0f;
        m_ntp->request();
    }
}
