#include "story/RecoveryTimeManager.h"

#include "korrin2d/base/Log.h"
#include "korrin2d/storage/UserDefault.h"
#include "story/EventUtils.h"

namespace {
const char* const kHeartStockNum = "heart_stock_num";
const char* const kHeartStockNumEvent = "heart_stock_num_event%d";
constexpr int kAllowanceEventId = 2001;
}  // namespace

RecoveryTimeManager* RecoveryTimeManager::getInstance() {
    static RecoveryTimeManager* instance = [] {
        RecoveryTimeManager* manager = create();
        if (manager) {
            manager->retain();
        }
        return manager;
    }();
    return instance;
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
