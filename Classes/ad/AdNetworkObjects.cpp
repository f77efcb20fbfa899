/*
 * Carries the operations of the ad objects to the Java bridge, one bridge call per operation,
 * addressed by objectId. initialize() is the call that sends the set-up values. load(), show() and
 * hide() send just the id, so a value changed by a setter after initialize() does not reach the
 * bridge through them. The states therefore initialize an object first and load it once that was
 * reported done.
 */
#include "ad/AdNetworkObjects.h"

#include "ad/AdBridge.h"

namespace Ad {

using NativeBridge::AdBridge;

namespace {

bool initializeBanner(unsigned int id, const Banner& b) {
    BannerFrameSize size;
    unsigned int width = 0;
    unsigned int height = 0;
    // One call fills the three values by reference, so size, width and height come from the same
    // stored set.
    b.frameSize(size, width, height);
    return AdBridge::initializeBanner(id, b.id(), static_cast<unsigned int>(size), width, height, b.scale(),
                                      b.preLoad());
}

// Takes unitId separately because Interstitial keeps it protected and has no public getter for it,
// while the subclass that calls this can read it. The banner helper gets its unit id through id().
bool initializeInterstitial(unsigned int id, const Interstitial& i, const std::string& unitId) {
    return AdBridge::initializeInterstitial(id, unitId, i.fullScreen(),
                                            static_cast<unsigned int>(i.interstitialBackgroundType()),
                                            static_cast<unsigned int>(i.interstitialCloseButtonType()));
}

}  // namespace

bool AdgBanner::initialize() {
    return initializeBanner(objectId, *this);
}
bool AdgBanner::load() {
    return AdBridge::loadBanner(objectId);
}
bool AdgBanner::show() {
    return AdBridge::showBanner(objectId);
}
bool AdgBanner::hide() {
    AdBridge::hideBanner(objectId);
    return true;
}

bool AdmobBanner::initialize() {
    return initializeBanner(objectId, *this);
}
bool AdmobBanner::load() {
    return AdBridge::loadBanner(objectId);
}
bool AdmobBanner::show() {
    return AdBridge::showBanner(objectId);
}
bool AdmobBanner::hide() {
    AdBridge::hideBanner(objectId);
    return true;
}

bool AdgInterstitial::initialize() {
    return initializeInterstitial(objectId, *this, unitId);
}
bool AdgInterstitial::load() {
    return AdBridge::loadInterstitial(objectId);
}
bool AdgInterstitial::show() {
    return AdBridge::showInterstitial(objectId);
}
bool AdgInterstitial::hide() {
    AdBridge::hideInterstitial(objectId);
    return true;
}

bool AdmobInterstitial::initialize() {
    return initializeInterstitial(objectId, *this, unitId);
}
bool AdmobInterstitial::load() {
    return AdBridge::loadInterstitial(objectId);
}
bool AdmobInterstitial::show() {
    return AdBridge::showInterstitial(objectId);
}
bool AdmobInterstitial::hide() {
    AdBridge::hideInterstitial(objectId);
    return true;
}

bool AdgRewardedVideo::initialize() {
    return AdBridge::initializeRewardedVideo(objectId, unitId, _timeout);
}
bool AdgRewardedVideo::load() {
    return AdBridge::loadRewardedVideo(objectId);
}
bool AdgRewardedVideo::show() {
    return AdBridge::showRewardedVideo(objectId);
}

bool AdmobRewardedVideo::initialize() {
    // This is the one call that carries appId; load() and show() below pass the id alone.
    return AdBridge::initializeRewardedVideoForAdmob(objectId, appId, unitId, _timeout);
}
bool AdmobRewardedVideo::load() {
    return AdBridge::loadRewardedVideo(objectId);
}
bool AdmobRewardedVideo::show() {
    return AdBridge::showRewardedVideo(objectId);
}

}  // namespace Ad
