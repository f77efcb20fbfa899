/*
 * Exercises the ad calls in both directions between C++ and Java. One group of tests calls the
 * bridge functions and reads back the Java calls recorded for them; a second calls the exported
 * natives directly and watches the slot's state machine react; a third runs real back-ends against
 * the simulated Java part, from set-up to reload. Reports are queued and handled on the slots'
 * worker threads, so the tests wait for a count or a status before they check results. An ad id
 * holds the network in the bits from 16 up and the ad type below them.
 */
#include "ad/AdBridge.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "AdTestSupport.h"
#include "ad/AdNetworkObjects.h"
#include "java/JavaHostFixture.h"

using korrin2d::JavaArgs;
using korrin2d::JavaValue;
using NativeBridge::AdBridge;

extern "C" {
// Declared by hand so that the tests can call the natives as the Java side would. With C linkage
// the parameter types are not part of the symbol, so a list that differs from the definition still
// links; keep the two in step.
void Java_jp_co_velnari_ad_AdGenerationBridge_onUpdateInterstitialStatus(JNIEnv*, jobject, jint, jboolean,
                                                                         jint);
void Java_jp_co_velnari_ad_AdmobBridge_onUpdateInterstitialStatus(JNIEnv*, jobject, jint, jboolean, jint);
void Java_jp_co_velnari_ad_AdGenerationBridge_onLoadedBanner(JNIEnv*, jobject, jint, jboolean, jint);
void Java_jp_co_velnari_ad_AdmobBridge_onLoadedBanner(JNIEnv*, jobject, jint, jboolean, jint);
void Java_jp_co_velnari_ad_AdGenerationBridge_onClosedInterstitial(JNIEnv*, jobject, jint);
void Java_jp_co_velnari_ad_AdmobBridge_onShownRewardedVideo(JNIEnv*, jobject, jint, jboolean, jint);
void Java_jp_co_velnari_ad_AdGenerationBridge_onShownRewardedVideo(JNIEnv*, jobject, jint, jboolean, jint);
}

namespace {

const char* const kAdg = "jp/co/velnari/ad/AdGenerationBridge";
const char* const kAdmob = "jp/co/velnari/ad/AdmobBridge";
// Network 1 in the upper half of the id. Joined with ad type 5 it gives 65536 + 5 = 65541, and
// Java is expected to receive just the 5.
const unsigned int kAdmobNetwork = 1u << 16;

class AdBridgeCalls : public JavaHostFixture {
protected:
    void SetUp() override {
        JavaHostFixture::SetUp();
        // Without recording there would be nothing for last() to read back.
        korrin2d::JavaBridge::getInstance()->setRecording(true);
    }
    // Gives the newest recorded call of the method. When there is none it notes a failure and
    // returns a default call, since back() on an empty vector is undefined; the caller's
    // comparisons then go on without a crash.
    korrin2d::JavaCall last(const char* cls, const char* method) {
        auto calls = korrin2d::JavaBridge::getInstance()->recordedCalls(cls, method);
        EXPECT_FALSE(calls.empty()) << method;
        return calls.empty() ? korrin2d::JavaCall() : calls.back();
    }
};

struct BridgeCall {
    const char* method;
    const char* signature;
    // Takes the full id, so that one row can be run against both networks.
    std::function<bool(unsigned int id)> call;
    JavaArgs args;  // for ad type 5
};

// Each operation calls its method on the id's network class with the ad type first.
TEST_F(AdBridgeCalls, EveryOperationHasItsMethodAndSignature) {
    // The signature and the arguments of a row must agree. In the first row
    // (ILjava/lang/String;IIIDZ)Z stands for an int, a string, three ints, a double and a boolean,
    // matching 5, "u", 1, 320, 50, 1.5, true; the last Z is the boolean answer.
    const std::vector<BridgeCall> table = {
        {"initializeBanner", "(ILjava/lang/String;IIIDZ)Z",
         [](unsigned id) { return AdBridge::initializeBanner(id, "u", 1, 320, 50, 1.5, true); },
         JavaArgs{5, "u", 1, 320, 50, 1.5, true}},
        {"loadBanner", "(I)Z", &AdBridge::loadBanner, JavaArgs{5}},
        {"showBanner", "(I)Z", &AdBridge::showBanner, JavaArgs{5}},
        {"showStaticBanner", "(I)Z", &AdBridge::showStaticBanner, JavaArgs{5}},
        {"hideBanner", "(I)Z", &AdBridge::hideBanner, JavaArgs{5}},
        {"initializeInterstitial", "(ILjava/lang/String;ZII)Z",
         [](unsigned id) { return AdBridge::initializeInterstitial(id, "i", true, 2, 3); },
         JavaArgs{5, "i", true, 2, 3}},
        {"loadInterstitial", "(I)Z", &AdBridge::loadInterstitial, JavaArgs{5}},
        {"showInterstitial", "(I)Z", &AdBridge::showInterstitial, JavaArgs{5}},
        {"showStaticInterstitial", "(I)Z", &AdBridge::showStaticInterstitial, JavaArgs{5}},
        {"hideInterstitial", "(I)Z", &AdBridge::hideInterstitial, JavaArgs{5}},
        {"loadRewardedVideo", "(I)Z", &AdBridge::loadRewardedVideo, JavaArgs{5}},
        {"showRewardedVideo", "(I)Z", &AdBridge::showRewardedVideo, JavaArgs{5}},
    };
    for (const BridgeCall& c : table) {
        for (const char* cls : {kAdg, kAdmob}) {
            // Comparing the pointers is enough here, because the loop's list holds the same two
            // constants. The id is 5 for kAdg and 65541 for kAdmob, while the expected arguments
            // stay the same.
            const unsigned int id = (cls == kAdmob ? kAdmobNetwork : 0u) | 5u;
            EXPECT_TRUE(c.call(id)) << cls << " " << c.method;
            korrin2d::JavaCall made = last(cls, c.method);
            EXPECT_EQ(made.signature, c.signature);
            EXPECT_EQ(made.args, c.args) << c.method;
        }
    }
    // The set-up of the rewarded video is kept out of the table because the two classes take
    // different arguments: the Admob one has an extra "app" before the unit.
    EXPECT_TRUE(AdBridge::initializeRewardedVideo(5, "v", 60));
    EXPECT_EQ(last(kAdg, "initializeRewardedVideo").args, (JavaArgs{5, "v", 60}));
    EXPECT_TRUE(AdBridge::initializeRewardedVideoForAdmob(kAdmobNetwork | 5, "app", "v", 60));
    EXPECT_EQ(last(kAdmob, "initializeRewardedVideo").args, (JavaArgs{5, "app", "v", 60}));
    // Each class has only its own set-up of the video.
    EXPECT_FALSE(AdBridge::initializeRewardedVideo(kAdmobNetwork | 5, "v", 60));
}

TEST_F(AdBridgeCalls, AnswersFalseWithoutAClassAMethodOrATrueAnswer) {
    auto* bridge = korrin2d::JavaBridge::getInstance();
    // Network 2 has no Java class, so the call answers false. The size check after it shows that
    // looking up an unknown network adds no entry to the class names.
    EXPECT_FALSE(AdBridge::loadBanner((2u << 16) | 0));
    EXPECT_EQ(AdBridge::className().size(), 2u);
    // Three different causes end in the same false: no class for the network above, a Java method
    // that answers false here, and a method that can't be found below.
    bridge->scriptAnswer(kAdg, "showBanner", JavaValue(false));
    EXPECT_FALSE(AdBridge::showBanner(0));
    bridge->scriptMissing(kAdg, "loadBanner");
    EXPECT_FALSE(AdBridge::loadBanner(0));
    // A back-end's hide answers true whatever the bridge answers.
    bridge->scriptAnswer(kAdmob, "hideBanner", JavaValue(false));
    Ad::AdmobBanner banner(kAdmobNetwork | 1, Ad::BannerConfig());
    EXPECT_TRUE(banner.hide());
    EXPECT_EQ(last(kAdmob, "hideBanner").args, (JavaArgs{1}));
    // With the whole class gone, hide() still answers true, whereas showStatic() passes the
    // failure on.
    bridge->scriptMissingClass(kAdg);
    Ad::AdgInterstitial interstitial(3, Ad::InterstitialConfig());
    EXPECT_TRUE(interstitial.hide());
    EXPECT_FALSE(interstitial.showStatic());
}

// --- the natives, on the shared provider's slots ------------------------------------------------------

class AdNatives : public adtest::SlotFixture {
protected:
    // Brings the slot's state machine to Ready with a counting ad.
    template <typename Fn>
    void ready(Fn build, std::function<void()> reports, int count) {
        // `build` starts the slot, and the wait makes sure the ad has been asked to initialise
        // before any report comes in. `count` must equal the number of reports that `reports`
        // makes. The state reached depends on them: initialised and loaded gives Ready, while
        // initialised alone leaves an interstitial in Loading.
        build();
        ASSERT_TRUE(adtest::waitUntil([&] { return calls.initialize == 1; }));
        reports();
        sent(count);
        settle();
    }
};

TEST_F(AdNatives, AdmobInterstitialStatusIsDropped) {
    ready([&] { interstitial(); },
          [] {
              adtest::provider()->onInitializedInterstitial(Ad::StoryInterstitial, true, 0);
              adtest::provider()->onLoadedInterstitial(Ad::StoryInterstitial, true, 0);
          },
          2);
    ASSERT_EQ(adtest::status(Ad::StoryInterstitial), Ad::Ready);
    // The same slot, flag and code go through both natives. The Admob one leaves the queue quiet;
    // the AdGeneration one then takes the slot from Ready to NotReady, which proves that the
    // report itself would have had an effect.
    Java_jp_co_velnari_ad_AdmobBridge_onUpdateInterstitialStatus(nullptr, nullptr, 3, JNI_FALSE, 2001);
    EXPECT_TRUE(quiet());
    Java_jp_co_velnari_ad_AdGenerationBridge_onUpdateInterstitialStatus(nullptr, nullptr, 3, JNI_FALSE, 2001);
    sent();
    settle();
    EXPECT_EQ(adtest::status(Ad::StoryInterstitial), Ad::NotReady);
}

// Only JNI_TRUE counts as success; a report for a slot without a queue is dropped inside the native.
TEST_F(AdNatives, FlagIsTrueOnlyForJniTrueAndUnknownSlotsAreDropped) {
    ready([&] { banner(); }, [] { adtest::provider()->onInitializedBanner(Ad::HeaderBanner, true, 0); }, 1);
    // The flag 2 is neither JNI_TRUE nor JNI_FALSE. A plain test for non-zero would take it as a
    // successful load; the slot goes to NotReady, so it was taken as a failure.
    Java_jp_co_velnari_ad_AdGenerationBridge_onLoadedBanner(nullptr, nullptr, 0, 2, 1003);
    sent();
    settle();
    EXPECT_EQ(adtest::status(Ad::HeaderBanner), Ad::NotReady);
    // One slot number above the valid range and one below it, so both ends of the range check are
    // covered.
    Java_jp_co_velnari_ad_AdmobBridge_onLoadedBanner(nullptr, nullptr, 99, JNI_TRUE, 0);
    Java_jp_co_velnari_ad_AdmobBridge_onLoadedBanner(nullptr, nullptr, -1, JNI_TRUE, 0);
    EXPECT_TRUE(quiet());
}

// Counters at file scope, because the handlers that raise them capture nothing and are given null
// data. They are atomic since the handlers run on the slots' workers while the test thread reads
// them.
std::atomic<int> g_closed{0};
std::atomic<int> g_shown{0};

// Eight threads report at once, through both classes' natives: every report reaches its slot's worker and
// is handled once.
TEST_F(AdNatives, ManyThreadsReportAtOnce) {
    ready([&] { interstitial(); },
          [] { adtest::provider()->onInitializedInterstitial(Ad::StoryInterstitial, true, 0); }, 1);
    // Registers the close handler while the slot is still loading; each later close report then
    // calls it.
    EXPECT_TRUE(queued(adtest::provider()->showInterstitial(
        Ad::StoryInterstitial, [](void*) { ++g_closed; }, nullptr)));
    settle();
    // `worker` follows the slot restarted last, so the interstitial's worker has to be saved
    // before restart() below moves the member on to the video's.
    Ad::Dispatcher* interstitialWorker = worker;
    const uint64_t interstitialBase = worker->handledCount();

    adtest::Calls videoCalls;
    {
        std::unique_ptr<Ad::RewardedVideo> ad(
            new adtest::FakeRewardedVideo(Ad::TicketRewardedVideo, videoCalls));
        std::unique_ptr<Ad::State::RewardedVideoStateInitialize> s(
            new Ad::State::RewardedVideoStateInitialize());
        s->setRewardedVideo(ad);
        restart(Ad::TicketRewardedVideo, std::move(s));
    }
    // The reports and the show name two different video types, yet all three commands go to one
    // worker: both types share a slot. That is why sent() is given 3.
    adtest::provider()->onInitializedRewardedVideo(Ad::TicketRewardedVideo, true, 0);
    adtest::provider()->onLoadedRewardedVideo(Ad::SideStoryRewardedVideo, true, 0);
    adtest::provider()->showRewardedVideo(
        Ad::TicketRewardedVideo, [](bool, int, void*) { ++g_shown; }, nullptr, nullptr);
    sent(3);
    settle();
    ASSERT_EQ(adtest::status(Ad::TicketRewardedVideo), Ad::Ready);
    // The base leaves out the commands of the set-up, so that the wait below counts just what the
    // threads report.
    const uint64_t videoBase = worker->handledCount();

    g_closed = 0;
    g_shown = 0;
    constexpr int kThreads = 8;
    constexpr int kEach = 200;
    std::vector<std::thread> threads;
    // Of the eight threads, 0, 2, 4 and 6 report closes (4 * 200 = 800). Threads 1 and 5 report
    // shown videos for type 6 through Admob, 3 and 7 for type 5 through AdGeneration (400 + 400 =
    // 800). Both kinds thus come to the 800 of `perKind`.
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t] {
            for (int i = 0; i < kEach; ++i) {
                if (t % 2 == 0)
                    Java_jp_co_velnari_ad_AdGenerationBridge_onClosedInterstitial(nullptr, nullptr, 3);
                else if (t % 4 == 1)
                    Java_jp_co_velnari_ad_AdmobBridge_onShownRewardedVideo(nullptr, nullptr, 6, JNI_TRUE, 0);
                else
                    Java_jp_co_velnari_ad_AdGenerationBridge_onShownRewardedVideo(nullptr, nullptr, 5,
                                                                                  JNI_TRUE, 0);
            }
        });
    }
    for (auto& th : threads)
        th.join();
    const int perKind = kThreads / 2 * kEach;
    // Joining the threads proves only that the reports were made; the workers handle them later.
    // The counters are read once each worker has handled 800 more commands than its base.
    ASSERT_TRUE(adtest::waitUntil([&] {
        return interstitialWorker->handledCount() - interstitialBase == uint64_t(perKind) &&
               worker->handledCount() - videoBase == uint64_t(perKind);
    }));
    // The interstitial stays in Loading and calls its handler for every close; the video stays Ready.
    EXPECT_EQ(g_closed, perKind);
    EXPECT_EQ(g_shown, perKind);
    EXPECT_EQ(adtest::status(Ad::StoryInterstitial), Ad::Loading);
    EXPECT_EQ(adtest::status(Ad::TicketRewardedVideo), Ad::Ready);
}

// --- whole roads through the simulated Java part ----------------------------------------------------------

struct Heard {
    // Atomic because the handlers write these on another thread while the test polls them.
    std::atomic<int> shown{0}, closed{0};
    std::atomic<bool> ok{false};
    std::atomic<int> code{0};
    static void onShown(bool ok, int code, void* d) {
        auto* h = static_cast<Heard*>(d);
        h->ok = ok;
        h->code = code;
        // Raised after `ok` and `code` are stored: the test waits for `shown` and then reads the
        // other two, so raising it first could let the test see old values.
        ++h->shown;
    }
    static void onClosed(void* d) { ++static_cast<Heard*>(d)->closed; }
};

// Runs the real back-end objects over the simulated Java classes, whose scripts decide how each
// network answers.
class AdRoads : public adtest::SlotFixtureOn<JavaHostFixture> {
protected:
    using Format = javahost::AdNetworkBridge::Format;

    void SetUp() override {
        adtest::SlotFixtureOn<JavaHostFixture>::SetUp();
        korrin2d::JavaBridge::getInstance()->setRecording(true);
    }
    // Starts the video slot with a fresh state machine around the chosen network's back-end: 0
    // builds the AdGeneration one, any other value the Admob one with its additional app argument.
    void video(unsigned int network) {
        Ad::RewardedVideoConfig config;
        config.unitId = "v";
        std::unique_ptr<Ad::RewardedVideo> ad;
        if (network == 0)
            ad.reset(new Ad::AdgRewardedVideo(Ad::makeObjectId(0, 5), config));
        else
            ad.reset(new Ad::AdmobRewardedVideo(Ad::makeObjectId(1, 5), "app", config));
        std::unique_ptr<Ad::State::RewardedVideoStateInitialize> s(
            new Ad::State::RewardedVideoStateInitialize());
        s->setRewardedVideo(ad);
        restart(Ad::TicketRewardedVideo, std::move(s));
    }
    size_t loads(const char* cls) {
        return korrin2d::JavaBridge::getInstance()->countCalls(cls, "loadRewardedVideo");
    }
    // The status is published from the slot's worker, so it has to be polled rather than read
    // once.
    bool becomes(Ad::AdStatus s) {
        return adtest::waitUntil([&] { return adtest::status(Ad::TicketRewardedVideo) == s; });
    }
    Heard heard;
};

struct Road {
    const char* name;
    bool closeBeforeShown;
    javahost::Answer show;
    // The code expected with a failed show; a successful one is expected to report 0 instead.
    int showCode;
};

class AdRoadOrders : public AdRoads, public ::testing::WithParamInterface<Road> {};

// Initialised and loaded by the network's own thread, shown, reported in either order, reloaded.
TEST_P(AdRoadOrders, VideoShowsAndReloads) {
    const Road& r = GetParam();
    javahost::AdNetworkBridge::Script s;
    s.closeBeforeShown = r.closeBeforeShown;
    s.show = r.show;
    s.showFailureCode = r.showCode;
    // Set before the slot starts, because the network answers on its own thread as soon as it is
    // asked.
    host->admob().setScript(Format::RewardedVideo, s);
    video(1);
    // Loading publishes its status before it loads, so a stale status of an earlier test is gone by then.
    ASSERT_TRUE(adtest::waitUntil([&] { return loads(kAdmob) == 1; }));
    ASSERT_TRUE(becomes(Ad::Ready));
    // Shows through the other video type than the one the slot was restarted with; the shared slot
    // serves it all the same.
    EXPECT_TRUE(adtest::provider()->showRewardedVideo(Ad::SideStoryRewardedVideo, &Heard::onShown,
                                                      &Heard::onClosed, &heard));
    // Both handlers are expected once on each road, also when the show fails: ShowFailure4004
    // gives `ok` false and `code` 4004, and is still closed and reloaded.
    ASSERT_TRUE(adtest::waitUntil([&] { return heard.shown == 1 && heard.closed == 1; }));
    EXPECT_EQ(heard.ok, r.show == javahost::Answer::Yes);
    EXPECT_EQ(heard.code, r.show == javahost::Answer::Yes ? 0 : r.showCode);
    // The reload comes back ready (the script loads successfully).
    ASSERT_TRUE(adtest::waitUntil([&] { return loads(kAdmob) == 2; }));
    ASSERT_TRUE(becomes(Ad::Ready));
    // The failed show counts as well, so the expected number is 1 on all three roads; the reload
    // adds none.
    EXPECT_EQ(host->admob().state().videosShown, 1);
}

INSTANTIATE_TEST_SUITE_P(Orders, AdRoadOrders,
                         ::testing::Values(Road{"RewardThenClose", false, javahost::Answer::Yes, 0},
                                           Road{"CloseThenReward", true, javahost::Answer::Yes, 0},
                                           Road{"ShowFailure4004", false, javahost::Answer::No, 4004}),
                         [](const ::testing::TestParamInfo<Road>& info) {
                             // GoogleTest makes this part of the test's name, so the names must be
                             // unique and hold only letters, digits and underscores.
                             return std::string(info.param.name);
                         });

// A failed load retries after its code's delay; a status report from the network makes the slot ready.
TEST_F(AdRoads, LoadFailureRetriesAndStatusReportRecovers) {
    javahost::AdNetworkBridge::Script s;
    s.load = javahost::Answer::No;
    s.failureCode = 4004;
    host->adGeneration().setScript(Format::RewardedVideo, s);
    video(0);
    ASSERT_TRUE(adtest::waitUntil([&] { return loads(kAdg) == 1; }));
    // The failed load has to be published before the clock is moved, since the retry is timed from
    // it.
    ASSERT_TRUE(becomes(Ad::NotReady));
    // The timer is armed just after the status is published; keep moving the clock until it fires.
    ASSERT_TRUE(adtest::waitUntil([&] {
        adtest::ManualClock::shared().advanceAndPoll(1000);
        return loads(kAdg) == 2;
    }));
    ASSERT_TRUE(becomes(Ad::NotReady));
    // The script still fails every load, so a retry could not bring the slot to Ready; the status
    // report alone does.
    host->adGeneration().reportStatus(Format::RewardedVideo, 5, javahost::Answer::Yes);
    ASSERT_TRUE(becomes(Ad::Ready));
}

}  // namespace
