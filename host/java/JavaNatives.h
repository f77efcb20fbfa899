// The system's native entry points, as the simulated Java part calls them. The natives are defined by the
// system (Classes/); here they are weak references, so this library links before (or without) them: a
// native that is not linked is skipped with one log line. Each call gets the calling thread's JNI
// environment (attaching the thread) and the calling class, as the JVM passes them.
//
// Every call is recorded, linked or not, so tests see what the Java part reported and on which thread.
// Booleans are passed as the raw jboolean (a test may send 2 to check that only 1 counts as true) and
// recorded as that int. Thread-safe; the activity's natives must be called on the main thread, the ad,
// consent and attribution reports may come from any thread.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "korrin2d/platform/JavaValue.h"
#include "korrin2d/platform/jni.h"

namespace javahost {

enum class AdNetwork { AdGeneration = 0, Admob = 1 };

enum class AdReport {
    InitializedBanner,
    LoadedBanner,
    UpdateBannerStatus,
    InitializedInterstitial,
    LoadedInterstitial,
    UpdateInterstitialStatus,
    ClosedInterstitial,
    InitializedRewardedVideo,
    LoadedRewardedVideo,
    UpdateRewardedVideoStatus,
    ShownRewardedVideo,
    ClosedRewardedVideo,
};

struct NativeReport {
    std::string name;  // the JNI name, e.g. "Java_jp_co_velnari_ad_AdmobBridge_onLoadedBanner"
    korrin2d::JavaArgs args;
    std::thread::id thread;
    bool linked;  // the system's native was there and was called
};

class JavaNatives {
public:
    // jp/co/velnari/game/MainActivity (main thread).
    static void addTicket(jint n);
    static void korrinEnd();
    static void keyBackEvent();
    static void openingMovieEnd();
    static void enableBGMSound(jboolean on);
    static void setTimezoneOffset(jint minutes);
    static void onSelectedLanguage(jint language);
    static void onSendMailResult(jboolean sent);

    // jp/co/velnari/ad/AdGenerationBridge and AdmobBridge. The closed reports take only the ad type.
    static void adReport(AdNetwork network, AdReport report, jint adType, jboolean ok = JNI_TRUE,
                         jint code = 0);
    static const char* adClassPath(AdNetwork network);
    static std::string adNativeName(AdNetwork network, AdReport report);

    // jp/co/velnari/privacysettings/PrivacySettingsBridge, jp/co/velnari/tracking/AdbrixBridge, AdjustBridge.
    static void onConsentedPrivacyPolicy(jboolean ok, jint code);
    static void onDissentedPrivacyPolicy(jboolean ok, jint code);
    static void onAdbrixInitialized(jboolean ok, jint code);
    static void onAdjustInitialized(jboolean ok, jint code);

    // --- the record ---
    static std::vector<NativeReport> reports();
    static std::vector<NativeReport> reports(const std::string& name);
    static size_t countReports(const std::string& name);
    static void clearReports();
    // Waits (real time, bounded) until `name` has been reported at least `count` times in all.
    static bool waitForReports(const std::string& name, size_t count, std::chrono::milliseconds timeout);
    // Whether the system's native of that name is linked into this program.
    static bool isLinked(const std::string& name);
};

}  // namespace javahost
