#include "support/ReviewManager.h"

#include "korrin2d/base/ProcessState.h"
#include "korrin2d/base/Log.h"
#include "korrin2d/storage/UserDefault.h"
#include "story/EventUtils.h"

namespace {
const char* const kReviewFinished = "is_review_finished";
const char* const kReviewLaterCounter = "review_later_counter";
constexpr int kReviewLaterDefault = 3;
}  // namespace

ReviewManager* ReviewManager::instance = nullptr;

ReviewManager* ReviewManager::getInstance() {
    if (instance == nullptr) {
        ReviewManager* manager = korrin2d::createWith<ReviewManager>();
        if (manager == nullptr) {
            return nullptr;
        }
        manager->retain();
        instance = manager;
        korrin2d::ProcessState::registerTeardown("ReviewManager", [] {
            ReviewManager* gone = instance;
            instance = nullptr;
            if (gone != nullptr) {
                gone->release();
            }
        });
    }
    return instance;
}

void ReviewManager::resetReview() {
    auto* store = korrin2d::UserDefault::getInstance();
    store->setBoolForKey(kReviewFinished, false);
    store->setIntegerForKey(kReviewLaterCounter, kReviewLaterDefault);
    store->flush();
}

void ReviewManager::updateReviewLaterCounter() {
    auto* store = korrin2d::UserDefault::getInstance();
    store->setIntegerForKey(kReviewLaterCounter,
                            store->getIntegerForKey(kReviewLaterCounter, kReviewLaterDefault) + 1);
}

bool ReviewManager::isShowReviewPopup() {
    auto* store = korrin2d::UserDefault::getInstance();
    return !store->getBoolForKey(kReviewFinished, false) &&
           store->getIntegerForKey("heart_stock_num", 0) == 0 &&
           store->getIntegerForKey("continue_login_days", 0) >= 2 &&
           store->getIntegerForKey(kReviewLaterCounter, kReviewLaterDefault) >= kReviewLaterDefault;
}

void ReviewManager::showReviewPopup(korrin2d::Node* /*parent*/) {
    const int mode = EventUtils::getModeEvent();
    const int chara = mode == MODE_TYPE_MAIN ? EventUtils::getMainCharaId() : EventUtils::getEventCharaId();
    korrin2d::log("showReviewPopup(): mode_type = %d, chara_id = %d", mode, chara);
}
