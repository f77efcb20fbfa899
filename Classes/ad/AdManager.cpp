/*
 * Forwards ad requests and keeps the little state they need. Showing a banner or the launch
 * interstitial first passes firstRunDone(), while hiding is not gated. The rectangle's network is
 * remembered in rectangleShown, so that a later show or hide addresses the same one. The movie
 * count and story flag are cached in members and written through to UserDefault on each change. A
 * foreground notification only sets a flag, which the next update() logs and clears.
 */
#include "ad/AdManager.h"

#include "ad/Provider.h"
#include "core/AppConfigUtils.h"
#include "core/bridge/CommonBridge.h"
#include "korrin2d/base/Log.h"
#include "korrin2d/director/Director.h"
#include "korrin2d/events/NotificationCenter.h"
#include "korrin2d/storage/UserDefault.h"
#include "korrin2d/base/ProcessState.h"

AdManager* AdManager::s_instance = nullptr;

namespace {

Ad::Provider* provider() {
    return Tools::Singleton<Ad::Provider>::shared();
}

korrin2d::UserDefault* store() {
    return korrin2d::UserDefault::getInstance();
}

}  // namespace

AdManager* AdManager::getInstance() {
    if (s_instance == nullptr) {
        AdManager* made = new AdManager();
        if (!made->init()) {
            delete made;
            return nullptr;
        }
        // Set only after init() has succeeded, so a failed start returns null and the next call
        // tries again.
        s_instance = made;
        korrin2d::ProcessState::registerTeardownOnce("AdManager", [] { AdManager::destroyInstance(); });
    }
    return s_instance;
}

AdManager* AdManager::create() {
    AdManager* made = new AdManager();
    if (!made->init()) {
        delete made;
        return nullptr;
    }
    made->autorelease();
    return made;
}

void AdManager::destroyInstance() {
    if (s_instance != nullptr) {
        AdManager* gone = s_instance;
        // Cleared before the release, so code run during destruction cannot be handed the dying
        // object.
        s_instance = nullptr;
        gone->release();
    }
}

AdManager::~AdManager() {
    // Undoes the two registrations made in init(); one left behind could call into a destroyed
    // node.
    korrin2d::NotificationCenter::getInstance()->removeAllObservers(this);
    unscheduleUpdate();
}

bool AdManager::init() {
    if (!Node::init()) {
        return false;
    }
    windowForeground = false;
    textPopupCount = 0;
    playCount = store()->getIntegerForKey(kMoviePlayCountKey, 0);
    adMovieShow = store()->getBoolForKey(kAdMovieShowKey, false);
    // Never added to a scene: without this the scheduler would hold its updates paused.
    onEnter();
    scheduleUpdate();
    korrin2d::NotificationCenter::getInstance()->addObserver(
        this, callfuncO_selector(AdManager::onWindowForeground), kForegroundEvent, nullptr);
    return true;
}

bool AdManager::firstRunDone() {
    // Read from the store on each call, so completing the first run takes effect without notifying
    // this object.
    return store()->getIntegerForKey(kInstallStateKey, 0) != 0;
}

void AdManager::showAdmobHeader() {
    korrin2d::log("AdManager::showAdmobHeader");
    if (firstRunDone()) {
        provider()->showBanner(Ad::HeaderBanner);
    }
}

void AdManager::hideAdmobHeader() {
    korrin2d::log("AdManager::hideAdmobHeader");
    provider()->hideBanner(Ad::HeaderBanner);
}

void AdManager::showAdmobFooter() {
    korrin2d::log("AdManager::showAdmobFooter");
    if (firstRunDone()) {
        provider()->showBanner(Ad::FooterBanner);
    }
}

void AdManager::hideAdmobFooter() {
    korrin2d::log("AdManager::hideAdmobFooter");
    provider()->hideBanner(Ad::FooterBanner);
}

void AdManager::showAdWall() {
    // There is no first-run test here; for story ends it sits in
    // AdInterstitalViewController::isDue(). The null handler fills the closed callback, since
    // nothing here waits for the ad to close.
    provider()->showInterstitial(Ad::StoryInterstitial, &Ad::Provider::onClosedNullHandler, nullptr);
}

void AdManager::showAdmobInterstitial() {
    showAdWall();
}

void AdManager::initRectangle() {
    const korrin2d::Size size = korrin2d::Director::getInstance()->getWinSize();
    korrin2d::log("AdManager::initRectangle()**::size::%f::%f", size.width, size.height);
    // The same two weight tests pick the views in the fallback hide of showRectangle(), so the two
    // places must stay in step.
    if (AppConfigUtils::getRectangleAdRatioForAdgenaration() > 0) {
        CommonBridge::initAdgRect(rectangleSpotId, kRectangleViewKind);
    }
    if (AppConfigUtils::getRectangleAdRatioForAdmob() >= 1) {
        CommonBridge::initAdmobRect();
    }
}

void AdManager::showRectangle(bool show) {
    showRectangle(show, rectangleSpotId, kRectangleViewKind);
}

void AdManager::showRectangle(bool show, const char* spotId, int kind) {
    korrin2d::log("showRectangle isShow:%d", show ? 1 : 0);
    // Only AdGeneration takes the spot id and kind. A value naming neither network, such as
    // RECTANGLE_AD_NONE, is logged and nothing more.
    auto apply = [&](int network) {
        korrin2d::log("showRectangle: ad_type = %d", network);
        if (network == AppConfigUtils::RECTANGLE_AD_ADGENERATION) {
            CommonBridge::showAdgRect(show, spotId, kind);
        } else if (network == AppConfigUtils::RECTANGLE_AD_ADMOB) {
            if (show) {
                CommonBridge::showAdmobRect();
            } else {
                CommonBridge::hideAdmobRect();
            }
        }
    };
    if (show) {
        // A fresh draw while an ad is up could pick the other network and leave the first on
        // screen, forgotten. If the first show draws 1, a second show reuses 1 without drawing,
        // and the hide takes 1 down and returns to -1.
        const int network = rectangleShown != AppConfigUtils::RECTANGLE_AD_NONE
                                ? rectangleShown
                                : AppConfigUtils::getShowRectangleAd();
        apply(network);
        // If the draw gave none, this stays none and the next show draws again.
        rectangleShown = network;
        return;
    }
    if (rectangleShown != AppConfigUtils::RECTANGLE_AD_NONE) {
        // Goes by the remembered network and not the weights, which may have changed since the
        // show.
        apply(rectangleShown);
        rectangleShown = AppConfigUtils::RECTANGLE_AD_NONE;
        return;
    }
    // Nothing known on screen: hide every view the weights could have shown.
    const bool admob = AppConfigUtils::getRectangleAdRatioForAdmob() >= 1;
    const bool adg = AppConfigUtils::getRectangleAdRatioForAdgenaration() > 0;
    if (!admob && !adg) {
        // With neither network configured, this only writes the log line.
        apply(AppConfigUtils::RECTANGLE_AD_NONE);
    }
    if (admob) {
        apply(AppConfigUtils::RECTANGLE_AD_ADMOB);
    }
    if (adg) {
        apply(AppConfigUtils::RECTANGLE_AD_ADGENERATION);
    }
}

void AdManager::initADGInterstatial() {
    // Uses the same bridge call as the rectangle, but with its own spot id and kind 2 instead of
    // 4.
    CommonBridge::initAdgRect(launchInterstitialSpotId, kLaunchInterstitialViewKind);
}

void AdManager::showADGInterstatial() {
    if (firstRunDone()) {
        CommonBridge::showAdgRect(true, launchInterstitialSpotId, kLaunchInterstitialViewKind);
    }
}

void AdManager::setVisibleImobileTextPopup(bool visible) {
    // Requests nest: two shows need two hides before the popup counts as invisible. A hide at 0 is
    // ignored, because a negative count would swallow the next show.
    if (visible) {
        ++textPopupCount;
    } else if (textPopupCount > 0) {
        --textPopupCount;
    }
}

int AdManager::getMoviePlayCount() {
    // Refreshes the cache from the store, whereas getNowMoviePlayCount() returns the cache as it
    // stands.
    playCount = store()->getIntegerForKey(kMoviePlayCountKey, 0);
    return playCount;
}

void AdManager::updateMoviePlayCount() {
    // Counts on from the stored value, not the cached one: with 2 stored and 0 cached, both end at
    // 3.
    const int old = store()->getIntegerForKey(kMoviePlayCountKey, 0);
    playCount = old;
    korrin2d::log("  movie_play_count: %d -> %d", old, old + 1);
    playCount = old + 1;
    store()->setIntegerForKey(kMoviePlayCountKey, playCount);
}

void AdManager::setMoviePlayCount(int n) {
    playCount = n;
    store()->setIntegerForKey(kMoviePlayCountKey, playCount);
}

void AdManager::resetMoviePlayCount() {
    playCount = 0;
    store()->setIntegerForKey(kMoviePlayCountKey, 0);
}

bool AdManager::isEnableMovieView() const {
    // Compares the cached count, so a store changed elsewhere needs getMoviePlayCount() first.
    // With a maximum of 3, counts 0 to 2 pass and 3 does not.
    return playCount < AppConfigUtils::getMaxMoviePlayCount();
}

bool AdManager::loadAdMovieShow() {
    adMovieShow = store()->getBoolForKey(kAdMovieShowKey, false);
    return adMovieShow;
}

void AdManager::setAdMovieShow(bool b) {
    adMovieShow = b;
    store()->setBoolForKey(kAdMovieShowKey, b);
}

void AdManager::onWindowForeground(korrin2d::Ref*) {
    korrin2d::log("******* AdManager::onWindowForeground");
    windowForeground = true;
}

void AdManager::update(float dt) {
    if (!windowForeground) {
        return;
    }
    // The last two values are constants: the popup readiness is logged as 0, and the foreground
    // flag is known to be set at this point.
    korrin2d::log(
        "******* AdManager::updateHandler( %f )******* isReadyImobileTextPopup=%d isOnWindowForeground=%d",
        dt, 0, 1);
    // Several foreground events before one frame therefore give a single log line.
    windowForeground = false;
}

void AdManager::receiveAdMessage(const char* retmsg, const char* retid) {
    // Null texts are replaced because passing null to "%s" is undefined.
    korrin2d::log("AdManager::receiveAdMessage()**::retmsg::%s:retid::%s", retmsg ? retmsg : "",
                  retid ? retid : "");
}
