// The network variants of the ad objects: every network operation is one call of the app's Java ad bridge
// (NativeBridge::AdBridge) with the object's id, whose network type picks the Java class. The two classes
// of a format differ only in the class their id selects, except the rewarded videos, whose set-up differs
// (AdMob passes its application id). hide() answers true whatever the bridge answers.
#pragma once

#include <string>

#include "ad/AdObjects.h"

namespace Ad {

class AdgBanner : public Banner {
public:
    AdgBanner(unsigned int id, const BannerConfig& config) : Banner(id, config) {}
    ~AdgBanner() override = default;
    bool initialize() override;
    bool load() override;
    bool show() override;
    bool hide() override;
};

class AdmobBanner : public Banner {
public:
    AdmobBanner(unsigned int id, const BannerConfig& config) : Banner(id, config) {}
    ~AdmobBanner() override = default;
    bool initialize() override;
    bool load() override;
    bool show() override;
    bool hide() override;
};

class AdgInterstitial : public Interstitial {
public:
    AdgInterstitial(unsigned int id, const InterstitialConfig& config) : Interstitial(id, config) {}
    ~AdgInterstitial() override = default;
    bool initialize() override;
    bool load() override;
    bool show() override;
    bool hide() override;
};

class AdmobInterstitial : public Interstitial {
public:
    AdmobInterstitial(unsigned int id, const InterstitialConfig& config) : Interstitial(id, config) {}
    ~AdmobInterstitial() override = default;
    bool initialize() override;
    bool load() override;
    bool show() override;
    bool hide() override;
};

class AdgRewardedVideo : public RewardedVideo {
public:
    AdgRewardedVideo(unsigned int id, const RewardedVideoConfig& config) : RewardedVideo(id, config) {}
    ~AdgRewardedVideo() override = default;
    bool initialize() override;
    bool load() override;
    bool show() override;
};

class AdmobRewardedVideo : public RewardedVideo {
public:
    AdmobRewardedVideo(unsigned int id, const std::string& appId, const RewardedVideoConfig& config)
        : RewardedVideo(id, config), appId(appId) {}
    ~AdmobRewardedVideo() override = default;
    bool initialize() override;
    bool load() override;
    bool show() override;

protected:
    std::string appId;
};

}  // namespace Ad
