/*
 * Holds the set-up values of the ad objects and guards their setters. Values come in through the
 * constructors or setters and go out through getters or protected members, which the network
 * variants read in initialize(). The static ads are shown from the base classes, since their
 * bridge call needs just the object id.
 */
#include "ad/AdObjects.h"

#include "ad/AdBridge.h"

namespace Ad {

Banner::Banner(unsigned int id, const BannerConfig& config)
    : objectId(id),
      unitId(config.unitId),
      _frameSize(config.frameSize),
      width(config.width),
      height(config.height),
      _scale(config.scale),
      _preLoad(config.preLoad) {}

bool Banner::setId(const std::string& id) {
    if (id.empty()) {
        return false;
    }
    unitId = id;
    return true;
}

bool Banner::setFrameSize(BannerFrameSize size, unsigned int w, unsigned int h) {
    // The enum is an int32_t underneath, so a cast can produce a value outside its names: 4
    // passes, 5 and -1 are refused. The check comes before the three assignments, so a refusal
    // changes none of them; w and h are taken unchecked.
    if (size < 0 || size > BannerFrameSizeMax) {
        return false;
    }
    _frameSize = size;
    width = w;
    height = h;
    return true;
}

void Banner::frameSize(BannerFrameSize& size, unsigned int& w, unsigned int& h) const {
    size = _frameSize;
    w = width;
    h = height;
}

bool Banner::showStatic() {
    return NativeBridge::AdBridge::showStaticBanner(objectId);
}

// The getter returns a reference, so the empty string has to outlive the call.
const std::string& NullBanner::id() const {
    static const std::string* const empty = new std::string();  // never destroyed: workers read it at exit
    return *empty;
}

Interstitial::Interstitial(unsigned int id, const InterstitialConfig& config)
    : objectId(id),
      unitId(config.unitId),
      _fullScreen(config.fullScreen),
      backgroundType(config.backgroundType),
      closeButtonType(config.closeButtonType) {}

bool Interstitial::setInterstitialBackgroundType(InterstitialBackgroundType type) {
    if (type < 0 || type > InterstitialBackgroundMax) {
        return false;
    }
    backgroundType = type;
    return true;
}

bool Interstitial::setInterstitialCloseButtonType(InterstitialCloseButtonType type) {
    if (type < 0 || type > InterstitialCloseButtonMax) {
        return false;
    }
    closeButtonType = type;
    return true;
}

bool Interstitial::showStatic() {
    return NativeBridge::AdBridge::showStaticInterstitial(objectId);
}

RewardedVideo::RewardedVideo(unsigned int id, const RewardedVideoConfig& config)
    : objectId(id), unitId(config.unitId), _timeout(config.timeout) {}

}  // namespace Ad
