/*
 * Calls the simulated ad networks by their Java signatures and checks which native reports come
 * back. A call returns at once, and its outcome follows as a report on the network's own thread,
 * so the tests wait with settle() before they read reports. A script set per network and ad format
 * decides whether a step succeeds, fails with a code or stays silent, and whether a close follows
 * a show.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "JavaHostFixture.h"

using javahost::AdNetwork;
using javahost::AdReport;
using javahost::Answer;
using javahost::JavaNatives;
using korrin2d::JavaArgs;
using korrin2d::JavaValue;

namespace {

const char* const kAdg = "jp/co/velnari/ad/AdGenerationBridge";
const char* const kAdmob = "jp/co/velnari/ad/AdmobBridge";

class AdNetworkBridge : public JavaHostFixture {
protected:
    std::string name(AdNetwork n, AdReport r) { return JavaNatives::adNativeName(n, r); }
};

// Initialise and load answer through the network's natives, on the network's own thread.
TEST_F(AdNetworkBridge, InitialiseAndLoadReportOnTheNetworksThread) {
    EXPECT_EQ(
        call(kAdmob, "initializeBanner", "(ILjava/lang/String;IIIDZ)Z", {0, "unit-h", 0, 0, 0, 1.0, true}),
        JavaValue(true));
    EXPECT_EQ(call(kAdmob, "loadBanner", "(I)Z", {0}), JavaValue(true));
    ASSERT_TRUE(settle());
    auto init = JavaNatives::reports(name(AdNetwork::Admob, AdReport::InitializedBanner));
    auto loaded = JavaNatives::reports(name(AdNetwork::Admob, AdReport::LoadedBanner));
    ASSERT_EQ(init.size(), 1u);
    ASSERT_EQ(loaded.size(), 1u);
    // The arguments are the ad type from the call, 1 for success, and a code that is 0 when
    // nothing failed.
    EXPECT_EQ(init[0].args, (JavaArgs{0, 1, 0}));
    // Both reports come from one thread that is not the test's, so whatever handles them cannot
    // assume the main thread.
    EXPECT_NE(init[0].thread, std::this_thread::get_id());
    EXPECT_EQ(init[0].thread, loaded[0].thread);
    EXPECT_EQ(host->admob().state().unitIds.at(0), "unit-h");
    EXPECT_EQ(reported(name(AdNetwork::AdGeneration, AdReport::InitializedBanner)), 0u);
}

// Failures carry a code of the format's range so that the native side retries; Never answers nothing.
TEST_F(AdNetworkBridge, ScriptedFailuresAndSilence) {
    javahost::AdNetworkBridge::Script s;
    s.load = Answer::No;
    host->adGeneration().setScript(javahost::AdNetworkBridge::Format::Interstitial, s);
    // The interstitial's script was set before this change, so it keeps the default code and
    // reports 2001, while the rewarded video reports 4002.
    s.failureCode = 4002;
    host->adGeneration().setScript(javahost::AdNetworkBridge::Format::RewardedVideo, s);
    javahost::AdNetworkBridge::Script silent;
    silent.initialize = Answer::Never;
    host->adGeneration().setScript(javahost::AdNetworkBridge::Format::Banner, silent);

    call(kAdg, "loadInterstitial", "(I)Z", {3});
    call(kAdg, "loadRewardedVideo", "(I)Z", {5});
    call(kAdg, "initializeBanner", "(ILjava/lang/String;IIIDZ)Z", {1, "u", 0, 0, 0, 1.0, true});
    ASSERT_TRUE(settle());
    EXPECT_EQ(JavaNatives::reports(name(AdNetwork::AdGeneration, AdReport::LoadedInterstitial))[0].args,
              (JavaArgs{3, 0, 2001}));
    EXPECT_EQ(JavaNatives::reports(name(AdNetwork::AdGeneration, AdReport::LoadedRewardedVideo))[0].args,
              (JavaArgs{5, 0, 4002}));
    // settle() has already succeeded, so a call that is never answered does not hold up the wait.
    EXPECT_EQ(reported(name(AdNetwork::AdGeneration, AdReport::InitializedBanner)), 0u);
}

TEST_F(AdNetworkBridge, ShowsReportShownThenClosed) {
    call(kAdmob, "initializeRewardedVideo", "(ILjava/lang/String;Ljava/lang/String;I)Z",
         {5, "app-id", "unit-v", 60});
    call(kAdmob, "showRewardedVideo", "(I)Z", {5});
    call(kAdmob, "showStaticInterstitial", "(I)Z", {3});
    ASSERT_TRUE(settle());
    EXPECT_EQ(host->admob().state().admobAppId, "app-id");
    EXPECT_EQ(host->admob().state().unitIds.at(5), "unit-v");

    std::vector<std::string> order;
    // Keeps only the two formats, which drops the start-up time zone report, and cuts each name
    // after its last underscore.
    for (const auto& r : JavaNatives::reports())
        if (r.name.find("RewardedVideo") != std::string::npos ||
            r.name.find("Interstitial") != std::string::npos)
            order.push_back(r.name.substr(r.name.rfind('_') + 1));
    // The static interstitial reports its close but no shown event, unlike the rewarded video.
    EXPECT_EQ(order, (std::vector<std::string>{"onInitializedRewardedVideo", "onShownRewardedVideo",
                                               "onClosedRewardedVideo", "onClosedInterstitial"}));
    EXPECT_EQ(JavaNatives::reports(name(AdNetwork::Admob, AdReport::ClosedRewardedVideo))[0].args,
              (JavaArgs{5}));

    // A failed show with 4004 and no close.
    javahost::AdNetworkBridge::Script s;
    s.show = Answer::No;
    s.failureCode = 4004;
    s.reportClose = false;
    host->admob().setScript(javahost::AdNetworkBridge::Format::RewardedVideo, s);
    call(kAdmob, "showRewardedVideo", "(I)Z", {6});
    ASSERT_TRUE(settle());
    // The first show already left a report under this name, so the failed one is the last in the
    // list.
    EXPECT_EQ(JavaNatives::reports(name(AdNetwork::Admob, AdReport::ShownRewardedVideo)).back().args,
              (JavaArgs{6, 0, 4004}));
    // The one close belongs to the first show, so the failed show added none.
    EXPECT_EQ(reported(name(AdNetwork::Admob, AdReport::ClosedRewardedVideo)), 1u);
}

TEST_F(AdNetworkBridge, BannersShowAndHideWithoutReports) {
    call(kAdg, "showStaticBanner", "(I)Z", {1});
    call(kAdg, "showBanner", "(I)Z", {0});
    call(kAdg, "hideBanner", "(I)Z", {1});
    ASSERT_TRUE(settle());
    // Type 1 was shown and then hidden, so the set holds what is on screen now and not all that
    // was ever shown.
    EXPECT_EQ(host->adGeneration().state().bannersShown, (std::set<int>{0}));
    // Only the start-up time zone report.
    EXPECT_EQ(JavaNatives::reports().size(), 1u);
}

}  // namespace
