// The report entry points of the two Java ad bridges, "jp/co/velnari/ad/AdGenerationBridge" and
// "jp/co/velnari/ad/AdmobBridge", twelve each. They run on whatever Java thread reports, touch no ad
// state, and only hand the report to the shared provider, which queues it for the slot's worker. Nothing
// may escape into the Java VM: every failure is dropped here.
#include "ad/Provider.h"
#include "korrin2d/platform/jni.h"

namespace Ad {
void linkAdNatives() {}
}  // namespace Ad

namespace {

Ad::Provider* provider() {
    return Tools::Singleton<Ad::Provider>::shared();
}

Ad::AdType typeOf(jint adType) {
    return static_cast<Ad::AdType>(adType);
}

bool isTrue(jboolean ok) {
    return ok == JNI_TRUE;
}

template <typename Fn>
void guarded(Fn fn) {
    try {
        fn();
    } catch (...) {
    }
}

}  // namespace

#define AD_REPORT(cls, name)                                                                              \
    extern "C" JNIEXPORT void JNICALL Java_jp_co_velnari_ad_##cls##_##name(JNIEnv*, jobject, jint adType, \
                                                                           jboolean ok, jint code) {      \
        guarded([&] { provider()->name(typeOf(adType), isTrue(ok), code); });                             \
    }
#define AD_CLOSED(cls, name)                                                                                \
    extern "C" JNIEXPORT void JNICALL Java_jp_co_velnari_ad_##cls##_##name(JNIEnv*, jobject, jint adType) { \
        guarded([&] { provider()->name(typeOf(adType)); });                                                 \
    }

AD_REPORT(AdGenerationBridge, onInitializedBanner)
AD_REPORT(AdGenerationBridge, onLoadedBanner)
AD_REPORT(AdGenerationBridge, onUpdateBannerStatus)
AD_REPORT(AdGenerationBridge, onInitializedInterstitial)
AD_REPORT(AdGenerationBridge, onLoadedInterstitial)
AD_REPORT(AdGenerationBridge, onUpdateInterstitialStatus)
AD_CLOSED(AdGenerationBridge, onClosedInterstitial)
AD_REPORT(AdGenerationBridge, onInitializedRewardedVideo)
AD_REPORT(AdGenerationBridge, onLoadedRewardedVideo)
AD_REPORT(AdGenerationBridge, onUpdateRewardedVideoStatus)
AD_REPORT(AdGenerationBridge, onShownRewardedVideo)
AD_CLOSED(AdGenerationBridge, onClosedRewardedVideo)

AD_REPORT(AdmobBridge, onInitializedBanner)
AD_REPORT(AdmobBridge, onLoadedBanner)
AD_REPORT(AdmobBridge, onUpdateBannerStatus)
AD_REPORT(AdmobBridge, onInitializedInterstitial)
AD_REPORT(AdmobBridge, onLoadedInterstitial)
// AdMob's interstitial status reports are dropped: that slot moves on initialisation, load, close and timer.
extern "C" JNIEXPORT void JNICALL Java_jp_co_velnari_ad_AdmobBridge_onUpdateInterstitialStatus(JNIEnv*,
                                                                                               jobject, jint,
                                                                                               jboolean,
                                                                                               jint) {}
AD_CLOSED(AdmobBridge, onClosedInterstitial)
AD_REPORT(AdmobBridge, onInitializedRewardedVideo)
AD_REPORT(AdmobBridge, onLoadedRewardedVideo)
AD_REPORT(AdmobBridge, onUpdateRewardedVideoStatus)
AD_REPORT(AdmobBridge, onShownRewardedVideo)
AD_CLOSED(AdmobBridge, onClosedRewardedVideo)

#undef AD_REPORT
#undef AD_CLOSED
