/*
 * Loads the simulated Java part from many threads at once and checks that uninstalling it leaves
 * nothing running. Workers make ad calls through JNI, another thread gives consent, and the test's
 * own thread calls the activity and steps frames. Once the threads are joined and settle() has
 * returned, accepted calls, reports and local references are compared with what the loops must
 * yield.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "JavaHostFixture.h"
#include "korrin2d/platform/JniHelper.h"

using javahost::AdNetwork;
using javahost::AdReport;
using javahost::JavaNatives;
using korrin2d::JniHelper;
using korrin2d::JniMethodInfo;

namespace {

class JavaHostThreads : public JavaHostFixture {};

// One ad-bridge call as the system's wrappers make it from an ad worker thread.
bool callAd(const char* cls, const char* method, const char* sig, int adType, const char* unit) {
    JniMethodInfo t;
    // On success t.classID is a local reference that this function has to delete before it
    // returns.
    if (!JniHelper::getStaticMethodInfo(t, cls, method, sig))
        return false;
    jboolean r;
    // Variadic JNI calls are not checked against sig, so the two must agree: a unit goes with
    // (ILjava/lang/String;IIIDZ)Z, and no unit with (I)Z.
    if (unit) {
        jstring u = t.env->NewStringUTF(unit);
        r = t.env->CallStaticBooleanMethod(t.classID, t.methodID, adType, u, 0, 0, 0, 1.0, JNI_TRUE);
        t.env->DeleteLocalRef(u);
    } else {
        r = t.env->CallStaticBooleanMethod(t.classID, t.methodID, adType);
    }
    // An exception left pending would still be there at this thread's next JNI call, and the test
    // counts such calls at its end.
    bool threw = t.env->ExceptionCheck();
    if (threw) {
        t.env->ExceptionDescribe();
        t.env->ExceptionClear();
    }
    t.env->DeleteLocalRef(t.classID);
    return !threw && r == JNI_TRUE;
}

// Ad workers of several slots call both networks at once while the main thread steps frames and calls
// the activity; every call is answered, every report arrives, and no thread leaks a local reference.
TEST_F(JavaHostThreads, ManyThreadsCallTheJavaPartAtOnce) {
    const int kWorkers = 6;
    const int kRounds = 40;
    std::atomic<int> accepted{0};
    std::atomic<int> leaks{0};
    std::vector<std::thread> workers;
    for (int w = 0; w < kWorkers; ++w) {
        // w is captured by value because the loop changes it while threads start. The other
        // captures may be references since the threads are joined before those variables go.
        workers.emplace_back([&, w] {
            // Even workers use one network and odd ones the other, three each, with w also serving
            // as the ad type.
            const char* cls = w % 2 ? "jp/co/velnari/ad/AdmobBridge" : "jp/co/velnari/ad/AdGenerationBridge";
            int before = korrin2d::jni::liveLocalRefs();
            for (int i = 0; i < kRounds; ++i) {
                accepted += callAd(cls, "initializeBanner", "(ILjava/lang/String;IIIDZ)Z", w, "unit");
                accepted += callAd(cls, "loadBanner", "(I)Z", w, nullptr);
                accepted += callAd(cls, "showRewardedVideo", "(I)Z", w, nullptr);
            }
            if (korrin2d::jni::liveLocalRefs() != before)
                ++leaks;
            // JNI requires an attached native thread to detach before it ends.
            korrin2d::jni::getJavaVM()->DetachCurrentThread();
        });
    }
    std::thread consent([&] {
        for (int i = 0; i < kRounds; ++i)
            call("jp/co/velnari/privacysettings/PrivacySettingsBridge", "consentPrivacyPolicy", "()Z");
    });
    for (int i = 0; i < kRounds; ++i) {
        call(kActivity, "playOpeningMovie", "(IFI)V", {1, 0.5f, 0});
        call(kFileUtil, "createUUID", "()Ljava/lang/String;");
        // Reads the state while workers may be changing it, so the access itself is under test.
        host->adGeneration().state();
        frames(10);
    }
    for (auto& t : workers)
        t.join();
    consent.join();
    // Waiting makes sense only after the joins, since a running worker could still add reports.
    ASSERT_TRUE(settle());

    EXPECT_EQ(leaks.load(), 0);
    // 6 workers times 40 rounds times 3 calls gives 720.
    EXPECT_EQ(accepted.load(), kWorkers * kRounds * 3);
    size_t initialised = 0, loaded = 0, shown = 0, closed = 0;
    for (AdNetwork n : {AdNetwork::AdGeneration, AdNetwork::Admob}) {
        initialised += reported(JavaNatives::adNativeName(n, AdReport::InitializedBanner));
        loaded += reported(JavaNatives::adNativeName(n, AdReport::LoadedBanner));
        shown += reported(JavaNatives::adNativeName(n, AdReport::ShownRewardedVideo));
        closed += reported(JavaNatives::adNativeName(n, AdReport::ClosedRewardedVideo));
    }
    // Each round makes one call of each kind, so over both networks each report must come 6 * 40 =
    // 240 times.
    const size_t calls = kWorkers * kRounds;
    EXPECT_EQ(initialised, calls);
    EXPECT_EQ(loaded, calls);
    EXPECT_EQ(shown, calls);
    EXPECT_EQ(closed, calls);
    EXPECT_EQ(reported("Java_jp_co_velnari_privacysettings_PrivacySettingsBridge_onConsentedPrivacyPolicy"),
              static_cast<size_t>(kRounds));
    EXPECT_EQ(korrin2d::jni::callsWithPendingException(), 0);
}

// Uninstalling while reports are still waiting drops them and stops every Java thread.
TEST_F(JavaHostThreads, UninstallStopsReportsInFlight) {
    // Replaces the fixture's zero delay, so the report is certain to be still waiting when the
    // host is uninstalled.
    host->admob().setReportDelay(std::chrono::seconds(30));
    call("jp/co/velnari/ad/AdmobBridge", "loadInterstitial", "(I)Z", {3});
    host->uninstall();
    EXPECT_TRUE(host->waitForJavaThreads(std::chrono::milliseconds(100)));
    EXPECT_EQ(reported(JavaNatives::adNativeName(AdNetwork::Admob, AdReport::LoadedInterstitial)), 0u);
    host->install(settings, writable);  // for TearDown
}

}  // namespace
