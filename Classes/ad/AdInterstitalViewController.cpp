/*
 * Counts finished stories and decides when an interstitial is due. Callers raise a counter, ask
 * whether an ad is due, and then call the matching show method; asking changes nothing.
 */
#include "ad/AdInterstitalViewController.h"

#include "ad/AdManager.h"
#include "korrin2d/base/ProcessState.h"
#include "korrin2d/storage/UserDefault.h"

namespace {
AdInterstitalViewController* s_instance = nullptr;
}

AdInterstitalViewController* AdInterstitalViewController::getInstance() {
    if (!s_instance) {
        s_instance = new AdInterstitalViewController();
        // Clearing the pointer after the delete makes the next getInstance() build a new object
        // and register its teardown again.
        korrin2d::ProcessState::registerTeardown("AdInterstitalViewController", [] {
            delete s_instance;
            s_instance = nullptr;
        });
    }
    return s_instance;
}

bool AdInterstitalViewController::isDue(int counter) {
    korrin2d::UserDefault* store = korrin2d::UserDefault::getInstance();
    // Both keys default to 0, so an empty store is never due. With install_state 1 and
    // continue_login_days 3, a counter of 2 is due and 1 is not.
    return store->getIntegerForKey("install_state", 0) != 0 &&
           store->getIntegerForKey("continue_login_days", 0) >= MIN_LOGIN_DAYS &&
           counter >= STORY_END_THRESHOLD;
}

bool AdInterstitalViewController::isShowMainStoryEnd() const {
    return isDue(mainStoryEndCounter);
}

bool AdInterstitalViewController::isShowAlbumStoryEnd() const {
    return isDue(albumStoryEndCounter);
}

void AdInterstitalViewController::showMainStoryEnd() {
    AdManager::getInstance()->showAdmobInterstitial();
    resetAllStoryEndCounter();
}

void AdInterstitalViewController::showAlbumStoryEnd() {
    AdManager::getInstance()->showAdmobInterstitial();
    // With main at 1 and album at 2, showing here also drops the single main story.
    resetAllStoryEndCounter();
}

void AdInterstitalViewController::resetAllStoryEndCounter() {
    mainStoryEndCounter = 0;
    albumStoryEndCounter = 0;
}
