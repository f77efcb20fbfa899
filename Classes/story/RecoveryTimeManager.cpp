/*
 * Turns network time answers into a once-a-day refill of the story allowance. init() sends the
 * first time request, and later ones come from a flag that the foreground notification sets and
 * the timer clears. Each answer lands in RecoveryHeartNtpResult::callback, which reads and updates
 * the stored launch time, runs the day test and, if that passes, resetDay(). The two classes share
 * no fields: they meet in UserDefault, where the setters at the end write the same allowance keys
 * that the reset fills.
 */
#include "story/RecoveryTimeManager.h"

#include <climits>
#include <cmath>

#include "ad/AdInterstitalViewController.h"
#include "ad/AdManager.h"
#include "ad/SideStoryMovieAdController.h"
#include "korrin2d/base/Log.h"
#include "korrin2d/base/ProcessState.h"
#include "korrin2d/director/Director.h"
#include "korrin2d/director/Transition.h"
#include "korrin2d/events/NotificationCenter.h"
#include "korrin2d/platform/Device.h"
#include "korrin2d/scene/Scene.h"
#include "korrin2d/storage/UserDefault.h"
#include "story/EventManager.h"
#include "story/EventUtils.h"
#include "story/SideStoryUtils.h"
#include "story/StoryUtils.h"
#include "scenes/TitleScene.h"
#include "support/ReviewManager.h"

namespace {
const char* const kHeartStockNum = "heart_stock_num";
const char* const kHeartStockNumEvent = "heart_stock_num_event%d";
const char* const kSelectTypeOfStory = "select_typeof_story";
constexpr int kAllowanceEventId = 2001;
// Units written to both allowance keys by the daily reset; what was left from the day before is
// overwritten, not added to.
constexpr int kDailyAllowance = 5;
constexpr int kHomeLayerTag = 10000;
constexpr float kHomeFade = 0.5f;

// t truncated toward zero; a time outside the int range (or not a number) is held at the range's ends.
int wholeSeconds(double t) {
    // NaN fails every comparison below and would reach the cast, so it is answered with 0 first.
    if (std::isnan(t)) {
        return 0;
    }
    // Converting a double outside the int range is undefined in C++, hence the limits before the
    // cast. Within them the fraction is dropped: 1700000000.9 gives 1700000000.
    if (t >= static_cast<double>(INT_MAX)) {
        return INT_MAX;
    }
    if (t <= static_cast<double>(INT_MIN)) {
        return INT_MIN;
    }
    return static_cast<int>(t);
}

// The home screen when it is a layer of the running scene (other layers, a message box among them, may
// share its tag).
TitleScene* runningHomeScreen() {
    korrin2d::Scene* scene = korrin2d::Director::getInstance()->getRunningScene();
    if (scene == nullptr) {
        return nullptr;
    }
    for (korrin2d::Node* child : scene->getChildren()) {
        if (child->getTag() == kHomeLayerTag) {
            // The tag alone does not prove the type, so the cast decides, and a layer with the
            // same tag but another class lets the search go on.
            if (auto* home = dynamic_cast<TitleScene*>(child)) {
                return home;
            }
        }
    }
    return nullptr;
}

}  // namespace

// --- the day test and the reset ----------------------------------------------------------------------------

void RecoveryHeartNtpResult::callback(NtpManager* /*manager*/, double seconds) {
    const int now = wholeSeconds(seconds);
    auto* store = korrin2d::UserDefault::getInstance();
    // The old time must be read before the write below, or the test would compare the answer with
    // itself. With no stored time the default is now itself, so a first launch records the time
    // and resets nothing.
    const int prev = store->getIntegerForKey(RecoveryTimeManager::kPrevLaunchTime, now);
    // The stored time does not move backwards. With 100000 stored, an answer of 90000 leaves
    // 100000 in place and fails the day test, so setting a clock back and forward again does not
    // earn a second reset for the same day.
    if (prev <= now) {
        store->setIntegerForKey(RecoveryTimeManager::kPrevLaunchTime, now);
    }
    const bool passed = isPassedDays(prev, now);
    korrin2d::log("RecoveryHeartNtpResult: isPassedDays = %d", passed ? 1 : 0);
    if (passed) {
        resetDay();
    }
}

// Compares calendar days, not elapsed time: 86399 and 86400 are one second apart but fall on day 0
// and day 1, so the result is true, while 86400 and 172799 share day 1 and give false.
bool RecoveryHeartNtpResult::isPassedDays(int prev, int now) {
    if (now <= prev) {
        return false;
    }
    const std::tm before = korrin2d::Device::toUtcTime(prev);
    const std::tm after = korrin2d::Device::toUtcTime(now);
    // The year is compared first because tm_yday restarts at 0 each January: from 31 December 2023
    // (364) to 1 January 2024 (0) the day number falls although a new day has begun.
    if (after.tm_year != before.tm_year) {
        return after.tm_year > before.tm_year;
    }
    return after.tm_yday > before.tm_yday;
}

// Stores the new day's values whatever screen is running; the home screen matters only for the
// rebuild at the end. Callers must have made the day test themselves, since a second call on the
// same day would refill the allowance again.
void RecoveryHeartNtpResult::resetDay() {
    auto* store = korrin2d::UserDefault::getInstance();
    store->setBoolForKey(RecoveryTimeManager::kLoginFirstTimeInDay, true);
    store->setIntegerForKey(kHeartStockNum, kDailyAllowance);
    store->setIntegerForKey(korrin2d::StringUtils::format(
                                kHeartStockNumEvent, static_cast<int>(EventUtils::getEventIdFromIndex(1))),
                            kDailyAllowance);
    AdManager::getInstance()->resetMoviePlayCount();
    AdManager::getInstance()->setAdMovieShow(false);
    SideStoryMovieAdController::getInstance()->resetMoviePlayCount();
    setStoryPlayCountToday(0);
    SideStoryMovieAdController::getInstance()->setSideAdMovieFukidashiShow(true);
    store->setIntegerForKey("is_recovery_btn_notify", 0);
    store->setIntegerForKey("is_recovery_time_notify", 0);
    store->setIntegerForKey("sns_posted", 0);
    updateShowSideStoryNotifyPopupAfterCount();
    ReviewManager::getInstance()->updateReviewLaterCounter();
    AdInterstitalViewController::getInstance()->resetAllStoryEndCounter();

    // During a story or on another screen the reset stops here, so the player is not thrown out of
    // what is running.
    if (runningHomeScreen() == nullptr) {
        return;
    }
    if (EventManager::getInstance()->isHasNewEvent()) {
        korrin2d::log("新しいイベントがあるよ！！！");
        // Stored before TitleScene::scene() builds the new screen, so that a read made while
        // building it already finds this choice.
        store->setIntegerForKey(kSelectTypeOfStory, 1);
    }
    korrin2d::Director::getInstance()->replaceScene(
        korrin2d::TransitionFade::create(kHomeFade, TitleScene::scene(false)));
}

// --- the manager -------------------------------------------------------------------------------------------

RecoveryTimeManager* RecoveryTimeManager::s_instance = nullptr;

RecoveryTimeManager* RecoveryTimeManager::getInstance() {
    if (s_instance == nullptr) {
        RecoveryTimeManager* manager = create();
        if (manager == nullptr) {
            return nullptr;
        }
        // This reference belongs to s_instance and is given back in destroyInstance().
        manager->retain();
        s_instance = manager;
        korrin2d::ProcessState::registerTeardownOnce("RecoveryTimeManager",
                                                     [] { RecoveryTimeManager::destroyInstance(); });
    }
    return s_instance;
}

void RecoveryTimeManager::destroyInstance() {
    if (s_instance != nullptr) {
        RecoveryTimeManager* gone = s_instance;
        // The pointer is cleared before the release, so code that runs during destruction cannot
        // fetch the dying manager through getInstance().
        s_instance = nullptr;
        gone->release();
    }
}

RecoveryTimeManager* RecoveryTimeManager::create() {
    return korrin2d::createWith<RecoveryTimeManager>();
}

// Undoes init() and also copes with one that failed early: m_ntp may still be null, and deleting a
// null m_ntpResult does nothing. The handler is deleted last, after the requester has let go of
// it.
RecoveryTimeManager::~RecoveryTimeManager() {
    korrin2d::NotificationCenter::getInstance()->removeObserver(this, kForegroundEvent);
    if (m_ntp != nullptr) {
        // A request still in flight keeps the requester alive; its answer must not reach the freed handler.
        m_ntp->setNowTimeCallBack(nullptr);
        m_ntp->release();
    }
    delete m_ntpResult;
}

bool RecoveryTimeManager::init() {
    if (!Node::init()) {
        return false;
    }
    korrin2d::log("RecoveryTimeManager::init()");
    // The handler comes first because the requester is constructed with it, and both must exist
    // before syncNtp() uses m_ntp.
    m_ntpResult = new RecoveryHeartNtpResult();
    m_ntp = new NtpManager(m_ntpResult);
    m_foregroundPending = false;
    syncNtp();
    // Never added to a scene: running, so that the engine runs its timer.
    onEnter();
    schedule(schedule_selector(RecoveryTimeManager::RecoveryHeartTimerHandler), kTimerInterval);
    korrin2d::NotificationCenter::getInstance()->addObserver(
        this, callfuncO_selector(RecoveryTimeManager::onWindowForeground), kForegroundEvent, nullptr);
    return true;
}

void RecoveryTimeManager::syncNtp() {
    korrin2d::log("RecoveryTimeManager::syncNtp");
    m_ntp->request();
}

void RecoveryTimeManager::RecoveryHeartTimerHandler(float /*dt*/) {
    if (!m_foregroundPending) {
        return;
    }
    // Several foreground events between two ticks collapse into one request. Clearing the flag
    // before asking means that an event arriving during the request is kept for the next tick.
    m_foregroundPending = false;
    syncNtp();
}

void RecoveryTimeManager::onWindowForeground(korrin2d::Ref* /*sender*/) {
    korrin2d::log("RecoveryTimeManager::onWindowForeground");
    m_foregroundPending = true;
}

// Stores count as given, without a range check. A count of 3 with event 2001 sets both
// "heart_stock_num" and "heart_stock_num_event2001" to 3.
void RecoveryTimeManager::writeHeartStockNum(int count, int eventId) {
    auto* store = korrin2d::UserDefault::getInstance();
    store->setIntegerForKey(kHeartStockNum, count);
    store->setIntegerForKey(korrin2d::StringUtils::format(kHeartStockNumEvent, eventId).c_str(), count);
}

void RecoveryTimeManager::updateHeartStockNum(int count) {
    writeHeartStockNum(count, EventUtils::getEventIdFromIndex(1));
}

// Uses the fixed event id instead of asking EventUtils for the current one, as
// updateHeartStockNum() does.
void RecoveryTimeManager::initHeartStockNum(int count) {
    writeHeartStockNum(count, kAllowanceEventId);
}

// The count is the new total, not an amount to add: passing 5 while 2 are left stores 5.
void RecoveryTimeManager::recoveryHeartStockNum(int count) {
    updateHeartStockNum(count);
}
