/*
 * Decides from stored values whether to ask for a review, opens the popup for the current partner
 * and records the player's answer. The popup and the mail report call back into the static answer
 * methods, which write the finished flag or the later counter and flush at once.
 */
#include "support/ReviewManager.h"

#include "korrin2d/base/Log.h"
#include "korrin2d/base/ProcessState.h"
#include "korrin2d/storage/UserDefault.h"
#include "story/EventUtils.h"
#include "support/ReviewPopup.h"

namespace {

korrin2d::UserDefault* store() {
    return korrin2d::UserDefault::getInstance();
}

}  // namespace

ReviewManager* ReviewManager::instance = nullptr;

ReviewManager* ReviewManager::getInstance() {
    if (instance == nullptr) {
        instance = new ReviewManager();
        instance->init();
        korrin2d::ProcessState::registerTeardown("ReviewManager", [] {
            if (instance != nullptr)
                instance->release();
            instance = nullptr;
        });
    }
    return instance;
}

// With nothing stored, only the login-day test fails: the heart count defaults to 0 and the later
// counter to 3, so a player who has not chosen "later" has no waiting time.
bool ReviewManager::isShowReviewPopup() {
    korrin2d::UserDefault* s = store();
    return !s->getBoolForKey(kFinishedKey, false) && s->getIntegerForKey("heart_stock_num", 0) == 0 &&
           s->getIntegerForKey("continue_login_days", 0) >= 2 &&
           s->getIntegerForKey(kLaterCounterKey, kLaterDays) >= kLaterDays;
}

void ReviewManager::showReviewPopup(korrin2d::Node* node) {
    const int mode = EventUtils::getModeEvent();
    const int chara = mode == MODE_TYPE_MAIN ? EventUtils::getMainCharaId() : EventUtils::getEventCharaId();
    korrin2d::log("showReviewPopup(): mode_type = %d, chara_id = %d", mode, chara);
    ReviewPopup* popup = ReviewPopup::create();
    if (popup == nullptr)
        return;
    popup->parentNode = node;
    // Set before show(), because the popup's content picks its sample text by this id.
    popup->setSelectedCharaId(static_cast<_e_chara_id>(chara));
    popup->show();
}

void ReviewManager::onReview() {
    store()->setBoolForKey(kFinishedKey, true);
    store()->flush();
}

// From 0, three calls of updateReviewLaterCounter() bring the counter to 3, and the request may
// show again.
void ReviewManager::onLater() {
    store()->setIntegerForKey(kLaterCounterKey, 0);
    store()->flush();
}

void ReviewManager::onSendMail() {
    ReviewPopup::requestDismiss();
    store()->setBoolForKey(kFinishedKey, true);
    store()->flush();
}

void ReviewManager::resetReview() {
    store()->setBoolForKey(kFinishedKey, false);
    store()->setIntegerForKey(kLaterCounterKey, kLaterDays);
    store()->flush();
}

// A missing counter reads as 3 and becomes 4, which still passes the waiting test.
void ReviewManager::updateReviewLaterCounter() {
    store()->setIntegerForKey(kLaterCounterKey, store()->getIntegerForKey(kLaterCounterKey, kLaterDays) + 1);
}
