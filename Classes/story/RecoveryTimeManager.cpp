#include "story/RecoveryTimeManager.h"

#include "korrin2d/base/Log.h"
#include "korrin2d/storage/UserDefault.h"
#include "korrin2d/base/ProcessState.h"
#include "story/EventUtils.h"

namespace {
const char* const kHeartStockNum = "heart_stock_num";
const char* const kHeartStockNumEvent = "heart_stock_num_event%d";
constexpr int kAllowanceEventId = 2001;
}  // namespace

namespace {
RecoveryTimeManager* s_instance = nullptr;
}  // namespace

RecoveryTimeManager* RecoveryTimeManager::getInstance() {
    if (!s_instance) {
        s_instance = create();
        if (s_instance) {
            s_instance->retain();
            korrin2d::ProcessState::registerTeardownOnce("RecoveryTimeManager",
                                                         [] { RecoveryTimeManager::destroyInstance(); });
        }
    }
    return s_instance;
}

void RecoveryTimeManager::destroyInstance() {
    if (s_instance) {
        RecoveryTimeManager* gone = s_instance;
        s_instance = nullptr;
        gone->release();
    }
}

RecoveryTimeManager* RecoveryTimeManager::create() {
    return korrin2d::createWith<RecoveryTimeManager>();
}

bool RecoveryTimeManager::init() {
    if (!Node::init()) {
        return false;
    }
    korrin2d::log("RecoveryTimeManager::init()");
    return true;
}

void RecoveryTimeManager::writeHeartStockNum(int count, int eventId) {
    auto* store = korrin2d::UserDefault::getInstance();
    store->setIntegerForKey(kHeartStockNum, count);
    store->setIntegerForKey(korrin2d::StringUtils::format(kHeartStockNumEvent, eventId).c_str(), count);
}

void RecoveryTimeManager::updateHeartStockNum(int count) {
    writeHeartStockNum(count, EventUtils::getEventIdFromIndex(1));
}

void RecoveryTimeManager::initHeartStockNum(int count) {
    writeHeartStockNum(count, kAllowanceEventId);
}

void RecoveryTimeManager::recoveryHeartStockNum(int count) {
    updateHeartStockNum(count);
}

void RecoveryTimeManager::syncNtp() {
    korrin2d::log("RecoveryTimeManager::syncNtp");
}
