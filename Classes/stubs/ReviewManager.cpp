// Placeholder until the store-review request lands; see ReviewManager.h.
#include "stubs/ReviewManager.h"

#include "korrin2d/base/Log.h"
#include "korrin2d/storage/UserDefault.h"
#include "story/EventUtils.h"

ReviewManager* ReviewManager::getInstance() {
    static ReviewManager instance;  // stateless
    return &instance;
}

bool ReviewManager::isShowReviewPopup() {
    korrin2d::UserDefault* store = korrin2d::UserDefault::getInstance();
    // Missing keys count as not finished, 0 stock and 0 login days, so an empty store fails on the
    // login days. With 2 days stored and the rest missing, the counter defaults to 3 and the popup
    // is due.
    if (store->getBoolForKey("is_review_finished", false) ||
        store->getIntegerForKey("heart_stock_num", 0) != 0 ||
        store->getIntegerForKey("continue_login_days", 0) <= 1)
        return false;
    return store->getIntegerForKey("review_later_counter", 3) > 2;
}

void ReviewManager::showReviewPopup(korrin2d::Node* parent) {
    const int mode = EventUtils::getModeEvent();
    // Only the main mode uses the main character; every other mode takes the event's.
    const int chara = mode == MODE_TYPE_MAIN ? EventUtils::getMainCharaId() : EventUtils::getEventCharaId();
    korrin2d::log("showReviewPopup(): mode_type = %d, chara_id = %d", mode, chara);
}

void ReviewManager::resetReview() {
    korrin2d::UserDefault* store = korrin2d::UserDefault::getInstance();
    store->setBoolForKey("is_review_finished", false);
    // Matches the default read in isShowReviewPopup() and passes its above-2 test.
    store->setIntegerForKey("review_later_counter", 3);
    store->flush();
}
