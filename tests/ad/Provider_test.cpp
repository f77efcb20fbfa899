#include "ad/Provider.h"

#include <gtest/gtest.h>

#include <string>

#include "AdTestSupport.h"
#include "core/AppConfig.h"
#include "java/JavaHostFixture.h"

using korrin2d::JavaArgs;

namespace {

const char* const kAdg = "jp/co/velnari/ad/AdGenerationBridge";
const char* const kAdmob = "jp/co/velnari/ad/AdmobBridge";

TEST(Status, RefusesUnknownTypesAndStatuses) {
    Ad::Status* s = Tools::Singleton<Ad::Status>::shared();
    EXPECT_EQ(s, Tools::Singleton<Ad::Status>::shared());
    EXPECT_TRUE(s->update(Ad::Rectangle, Ad::Loading));
    EXPECT_EQ(s->get(Ad::Rectangle), Ad::Loading);
    EXPECT_FALSE(s->update(Ad::Rectangle, Ad::Unknown));
    EXPECT_FALSE(s->update(Ad::Rectangle, static_cast<Ad::AdStatus>(5)));
    EXPECT_FALSE(s->update(static_cast<Ad::AdType>(7), Ad::Ready));
    EXPECT_EQ(s->get(Ad::Rectangle), Ad::Loading);
    EXPECT_EQ(s->get(static_cast<Ad::AdType>(7)), Ad::Unknown);
    EXPECT_EQ(s->get(static_cast<Ad::AdType>(-1)), Ad::Unknown);
}

// Many threads asking for the table at once get one instance.
TEST(Status, SharedIsOneInstanceUnderConcurrentFirstUse) {
    std::vector<std::thread> threads;
    std::vector<Ad::Status*> seen(8);
    for (int i = 0; i < 8; ++i)
        threads.emplace_back([&seen, i] { seen[i] = Tools::Singleton<Ad::Status>::shared(); });
    for (auto& t : threads)
        t.join();
    for (Ad::Status* s : seen)
        EXPECT_EQ(s, seen[0]);
}

TEST(Provider, RequestsBeforeInitialiseAreRefused) {
    auto p = Ad::ProviderAccess::make();
    EXPECT_FALSE(p->showBanner(Ad::HeaderBanner));
    EXPECT_FALSE(p->hideBanner(Ad::FooterBanner));
    EXPECT_FALSE(p->showInterstitial(Ad::StoryInterstitial, &Ad::Provider::onClosedNullHandler, nullptr));
    EXPECT_FALSE(p->showRewardedVideo(Ad::SideStoryRewardedVideo, &Ad::Provider::onShownNullHandler,
                                      &Ad::Provider::onClosedNullHandler, nullptr));
    // Reports before the set-up are dropped quietly.
    p->onLoadedBanner(Ad::HeaderBanner, true, 0);
    p->onTimer(Ad::TicketRewardedVideo, 0);
    EXPECT_EQ(p->status(static_cast<Ad::AdType>(7)), Ad::Unknown);
    EXPECT_EQ(p->status(static_cast<Ad::AdType>(-1)), Ad::Unknown);
    EXPECT_EQ(p->status(Ad::StartInterstitial), Ad::Unknown);
    EXPECT_EQ(p->rewardedVideoAdType(Ad::SideStoryRewardedVideo), Ad::TicketRewardedVideo);
    EXPECT_EQ(p->rewardedVideoAdType(Ad::HeaderBanner), Ad::HeaderBanner);
}

// The set-up against the simulated Java part, with the configuration the test gives.
class ProviderSetUp : public JavaHostFixture {
protected:
    void SetUp() override {
        JavaHostFixture::SetUp();
        korrin2d::JavaBridge::getInstance()->setRecording(true);
        // The Java part stays silent, so the slots stay in their first state.
        javahost::AdNetworkBridge::Script silent;
        silent.initialize = javahost::Answer::Never;
        for (auto f :
             {javahost::AdNetworkBridge::Format::Banner, javahost::AdNetworkBridge::Format::Interstitial,
              javahost::AdNetworkBridge::Format::RewardedVideo}) {
            host->adGeneration().setScript(f, silent);
            host->admob().setScript(f, silent);
        }
    }
    void TearDown() override {
        provider.reset();
        AppConfig::destroyInstance();
        JavaHostFixture::TearDown();
    }
    void configure(int ssp, const std::string& maker) {
        auto b = host->activity().behaviour();
        b.manufacturer = maker;
        host->activity().setBehaviour(b);
        const std::string json = R"({"ad":{"v2":{"ssp_type":)" + std::to_string(ssp) + R"(,
            "admob_mediation":{"app_id":"app-1"},
            "ad_id":{"header_banner":{"adg":11,"admob":"m-h"},"footer_banner":{"adg":12,"admob":"m-f"},
                     "story_interstitial":{"adg":13,"admob":"m-s"},
                     "ticket_rewarded_video":{"adg":15,"admob":"m-t","admob_for_huewai":"hw-t"}}}}})";
        ASSERT_EQ(AppConfig::getInstance()->acceptText(json), APP_CONFIG_RESULT_OK);
    }
    bool start() {
        provider = Ad::ProviderAccess::make();
        bool ok = provider->initialize(10);
        return ok;
    }
    // The arguments of the first call of the method for the ad type.
    JavaArgs firstCall(const char* cls, const char* method, int adType) {
        auto* bridge = korrin2d::JavaBridge::getInstance();
        JavaArgs found;
        EXPECT_TRUE(adtest::waitUntil([&] {
            for (const auto& c : bridge->recordedCalls(cls, method))
                if (!c.args.empty() && c.args[0].asInt() == adType) {
                    found = c.args;
                    return true;
                }
            return false;
        })) << method;
        return found;
    }
    std::unique_ptr<Ad::Provider> provider;
};

struct Network {
    const char* name;
    int ssp;
    const char* maker;
    const char* cls;
    JavaArgs header;
    JavaArgs video;
    bool asksMaker;
};

class ProviderNetworks : public ProviderSetUp, public ::testing::WithParamInterface<Network> {};

// Each slot's first state sets its ad up with the configured network's class, passing the ad type (never
// the network type) and the slot's unit id; AdMob's video passes its application id first.
TEST_P(ProviderNetworks, SetsTheSlotsUpWithTheConfiguredNetwork) {
    const Network& n = GetParam();
    configure(n.ssp, n.maker);
    ASSERT_TRUE(start());
    EXPECT_TRUE(provider->isInitialized());
    EXPECT_EQ(firstCall(n.cls, "initializeBanner", 0), n.header);
    EXPECT_EQ(firstCall(n.cls, "initializeRewardedVideo", 5), n.video);
    JavaArgs interstitial = firstCall(n.cls, "initializeInterstitial", 3);
    ASSERT_EQ(interstitial.size(), 5u);
    EXPECT_EQ(interstitial[0].asInt(), 3);
    const char* other = std::string(n.cls) == kAdg ? kAdmob : kAdg;
    EXPECT_EQ(korrin2d::JavaBridge::getInstance()->countCalls(other, "initializeBanner"), 0u);
    ASSERT_TRUE(adtest::waitUntil(
        [&] { return korrin2d::JavaBridge::getInstance()->countCalls(n.cls, "initializeBanner") == 2; }));
    EXPECT_EQ(korrin2d::JavaBridge::getInstance()->countCalls(kActivity, "getDeviceManufacturer") > 0,
              n.asksMaker);
}

INSTANTIATE_TEST_SUITE_P(
    Config, ProviderNetworks,
    ::testing::Values(Network{"AdGenerationIgnoresTheMaker", 0, "HUAWEI", kAdg,
                              JavaArgs{0, "11", 0, 0, 0, 1.0, true}, JavaArgs{5, "15", 60}, false},
                      Network{"AdmobOnHuaweiInAnyCase", 1, "hUaWeI", kAdmob,
                              JavaArgs{0, "m-h", 0, 0, 0, 1.0, true}, JavaArgs{5, "app-1", "hw-t", 60}, true},
                      Network{"AdmobElsewhere", 1, "Simulator", kAdmob,
                              JavaArgs{0, "m-h", 0, 0, 0, 1.0, true}, JavaArgs{5, "app-1", "m-t", 60}, true},
                      Network{"UnknownNetworkBuildsAdmobWithoutIds", 2, "HUAWEI", kAdmob,
                              JavaArgs{0, "", 0, 0, 0, 1.0, true}, JavaArgs{5, "app-1", "", 60}, false}),
    [](const ::testing::TestParamInfo<Network>& info) { return std::string(info.param.name); });

// A second set-up does nothing: the running workers stay as they are.
TEST_F(ProviderSetUp, SecondInitialiseKeepsTheWorkers) {
    configure(0, "x");
    ASSERT_TRUE(start());
    Ad::Dispatcher* before = Ad::ProviderAccess::dispatcher(*provider, Ad::HeaderBanner);
    EXPECT_TRUE(provider->initialize(10));
    EXPECT_EQ(Ad::ProviderAccess::dispatcher(*provider, Ad::HeaderBanner), before);
    EXPECT_TRUE(before->isStarted());
    EXPECT_EQ(Ad::ProviderAccess::queue(*provider, Ad::StartInterstitial), nullptr);
    EXPECT_EQ(Ad::ProviderAccess::queue(*provider, Ad::SideStoryRewardedVideo), nullptr);
}

// The side story's video is served by the ticket slot: its show lands in slot 5's queue and its status is
// slot 5's, while its own status entry stays Unknown. A banner request for a slot that is not set up fails.
TEST_F(ProviderSetUp, SideStoryVideoFoldsIntoTheTicketSlot) {
    configure(0, "x");
    ASSERT_TRUE(start());
    Ad::ProviderAccess::dispatcher(*provider, Ad::TicketRewardedVideo)->stop();
    int data = 0;
    EXPECT_TRUE(provider->showRewardedVideo(Ad::SideStoryRewardedVideo, &Ad::Provider::onShownNullHandler,
                                            &Ad::Provider::onClosedNullHandler, &data));
    auto* queue = Ad::ProviderAccess::queue(*provider, Ad::TicketRewardedVideo);
    ASSERT_EQ(queue->size(), 1u);
    Ad::Command c;
    ASSERT_TRUE(queue->pop(c));
    EXPECT_EQ(c.id, Ad::ShowRewardedVideoCommand);
    EXPECT_EQ(c.handlerData, &data);
    EXPECT_EQ(c.shownHandler, &Ad::Provider::onShownNullHandler);
    EXPECT_EQ(provider->status(Ad::SideStoryRewardedVideo), adtest::status(Ad::TicketRewardedVideo));
    EXPECT_EQ(adtest::status(Ad::SideStoryRewardedVideo), Ad::Unknown);

    EXPECT_FALSE(provider->showBanner(Ad::StartInterstitial));
    EXPECT_TRUE(provider->showBanner(Ad::FooterBanner));
    // A timer command goes to the type's own queue, unfolded: type 6 has none.
    provider->onTimer(Ad::SideStoryRewardedVideo, 0);
    EXPECT_EQ(queue->size(), 0u);
}

}  // namespace

namespace {

// Reports that arrive while the set-up is still entering slots are dropped or queued, never raced.
TEST_F(ProviderSetUp, ReportsDuringTheSetUpAreSafe) {
    configure(0, "x");
    provider = Ad::ProviderAccess::make();
    Ad::Provider* p = provider.get();
    std::atomic<bool> done{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([p, &done, t] {
            int rounds = 0;
            while (!done.load() || rounds < 100) {
                p->onUpdateBannerStatus(static_cast<Ad::AdType>(t % 2), false, 9999);
                p->onClosedInterstitial(Ad::StoryInterstitial);
                p->onClosedRewardedVideo(Ad::SideStoryRewardedVideo);
                p->onTimer(static_cast<Ad::AdType>(t), 0);
                ++rounds;
            }
        });
    }
    EXPECT_TRUE(p->initialize(10));
    done = true;
    for (auto& th : threads)
        th.join();
    EXPECT_TRUE(p->showBanner(Ad::HeaderBanner));
}

// The slot workers are never stopped, and the process ends through std::exit while they may be busy: what
// they reach must outlive the exit handlers (checked by the sanitizers, which fail the child otherwise).
TEST_F(ProviderSetUp, ExitWithBusyWorkersIsClean) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    configure(0, "x");
    EXPECT_EXIT(
        {
            javahost::AdNetworkBridge::Script answering;
            host->adGeneration().setScript(javahost::AdNetworkBridge::Format::Banner, answering);
            Ad::Provider* shared = Tools::Singleton<Ad::Provider>::shared();
            if (!shared->initialize(10))
                std::exit(3);
            adtest::waitUntil([&] { return shared->status(Ad::HeaderBanner) == Ad::Ready; },
                              std::chrono::milliseconds(2000));
            for (int i = 0; i < 20000; ++i) {
                shared->showBanner(Ad::HeaderBanner);
                shared->hideBanner(Ad::HeaderBanner);
            }
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
