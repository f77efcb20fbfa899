// The static calls into the app's two Java ad bridges, "jp/co/velnari/ad/AdGenerationBridge" (network
// type 0) and "jp/co/velnari/ad/AdmobBridge" (network type 1). Every operation takes the ad id: its upper
// 16 bits choose the class, its lower 16 bits (the ad type) are the Java method's first argument. Each
// answers true only when the Java method was found and returned true; an id of another network type, a
// missing method or a Java exception gives false without a call. The answers of the Java part come back
// through the natives in AdNatives.cpp.
//
// Called on the ad workers' threads, several at once; nothing is kept between calls.
#pragma once

#include <map>
#include <string>

namespace NativeBridge {

class AdBridge {
public:
    AdBridge() = default;
    virtual ~AdBridge() = default;

    // Network type to Java class path: 0 and 1 only.
    static const std::map<unsigned int, std::string>& className();

    static bool initializeBanner(unsigned int id, const std::string& unitId, unsigned int frameSize,
                                 unsigned int width, unsigned int height, double scale, bool preLoad);
    static bool loadBanner(unsigned int id);
    static bool showBanner(unsigned int id);
    static bool showStaticBanner(unsigned int id);
    static bool hideBanner(unsigned int id);

    static bool initializeInterstitial(unsigned int id, const std::string& unitId, bool fullScreen,
                                       unsigned int backgroundType, unsigned int closeButtonType);
    static bool loadInterstitial(unsigned int id);
    static bool showInterstitial(unsigned int id);
    static bool showStaticInterstitial(unsigned int id);
    static bool hideInterstitial(unsigned int id);

    static bool initializeRewardedVideo(unsigned int id, const std::string& unitId, unsigned int timeout);
    // AdMob's set-up: the application id comes before the unit id.
    static bool initializeRewardedVideoForAdmob(unsigned int id, const std::string& appId,
                                                const std::string& unitId, unsigned int timeout);
    static bool loadRewardedVideo(unsigned int id);
    static bool showRewardedVideo(unsigned int id);
};

}  // namespace NativeBridge
