/*
 * Checks the ad facade by the traces it leaves: commands waiting in the provider's slot queues,
 * views and calls in the simulated main activity, values in the store, and log lines. The fixture
 * boots the world, installs the Java part and stops the slot workers before a test touches the
 * facade. Tests that depend on the configuration or the install state set it before the calls it
 * governs.
 */
#include "ad/AdManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "AdTestSupport.h"
#include "HostSettings.h"
#include "core/AppConfig.h"
#include "core/CoreTestWorld.h"
#include "java/JavaHost.h"
#include "korrin2d/events/NotificationCenter.h"
#include "korrin2d/files/FileUtils.h"
#include "korrin2d/platform/JavaBridge.h"
#include "korrin2d/storage/UserDefault.h"

namespace {

// A booted world with the simulated Java part, the configuration the test gives, and the shared provider
// set up with the workers of its banner and interstitial slots stopped, so that the commands the facade
// queues stay in the queues for the test to read.
class AdManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The order matters: the Java part is given the writable path of the booted world, and the
        // recorded calls are cleared after the install so that a test's counts start at zero.
        world.reset(new CoreTestWorld());
        host = javahost::JavaHost::getInstance();
        host->install(host::HostSettings(), korrin2d::FileUtils::getInstance()->getWritablePath());
        korrin2d::JavaBridge::getInstance()->clearRecordedCalls();
        adtest::provider()->initialize(10);
        for (Ad::AdType t : {Ad::HeaderBanner, Ad::FooterBanner, Ad::StoryInterstitial}) {
            // Stopped before the queue is emptied; a running worker could take commands that the
            // test means to read. The loop then drops what is already queued, so that queued()
            // returns just the test's own commands.
            Ad::ProviderAccess::dispatcher(*adtest::provider(), t)->stop();
            Ad::Command c;
            while (Ad::ProviderAccess::queue(*adtest::provider(), t)->pop(c)) {
            }
        }
    }
    void TearDown() override {
        // Undone in the reverse order of SetUp: the Java part goes while the world it was
        // installed in still exists.
        host->uninstall();
        world.reset();
    }

    // Feeds a small configuration through the normal parser. configure(0, 3) gives admob weight 0,
    // adgeneration weight 3 and a movie limit of 0. The ASSERT inside ends only this helper, not
    // the test that called it.
    void configure(int admobWeight, int adgWeight, int maxMovies = 0) {
        const std::string json =
            R"({"ad":{"rectangle_ad":{"admob":)" + std::to_string(admobWeight) + R"(,"adgeneration":)" +
            std::to_string(adgWeight) +
            R"(},"id_admob_or_adx_rectangle":"rect-unit","movie":{"max_play_movie_count":)" +
            std::to_string(maxMovies) + "}}}";
        ASSERT_EQ(AppConfig::getInstance()->acceptText(json), APP_CONFIG_RESULT_OK);
    }
    void installed(int state) {
        world->harness.store()->setIntegerForKey(AdManager::kInstallStateKey, state);
    }

    // The command ids queued for the slot, oldest first (the queue is emptied).
    std::vector<int> queued(Ad::AdType t) {
        std::vector<int> ids;
        Ad::Command c;
        while (Ad::ProviderAccess::queue(*adtest::provider(), t)->pop(c)) {
            ids.push_back(c.id);
            // Keeps the command popped last for checks on its handler and data. An empty queue
            // leaves the value of the earlier call in place.
            last = c;
        }
        return ids;
    }
    // Returns a copy, so each call is a snapshot; call it again after an action to see the change.
    javahost::MainActivity::State activity() { return host->activity().state(); }
    bool adgVisible(const std::string& spot) {
        // Copied to a local because find() and end() must come from the same map, and each
        // activity() call makes a new one.
        auto views = activity().adgViews;
        auto it = views.find(spot);
        return it != views.end() && it->second.visible;
    }
    size_t javaCalls(const char* method) {
        return korrin2d::JavaBridge::getInstance()->countCalls("jp/co/velnari/game/MainActivity", method);
    }

    std::unique_ptr<CoreTestWorld> world;
    javahost::JavaHost* host = nullptr;
    Ad::Command last;
};

// Before the first run is complete only the hides and the story interstitial reach the provider.
TEST_F(AdManagerTest, FirstRunGatesTheShows) {
    installed(0);
    AdManager* ads = AdManager::getInstance();
    // With install state 0 the two banner shows leave nothing in the queues, so each banner slot
    // holds just the hide that comes later.
    ads->showAdmobHeader();
    ads->showAdmobFooter();
    ads->showADGInterstatial();
    ads->hideAdmobHeader();
    ads->hideAdmobFooter();
    ads->showAdWall();
    EXPECT_EQ(queued(Ad::HeaderBanner), (std::vector<int>{Ad::HideBannerCommand}));
    EXPECT_EQ(queued(Ad::FooterBanner), (std::vector<int>{Ad::HideBannerCommand}));
    EXPECT_EQ(queued(Ad::StoryInterstitial), (std::vector<int>{Ad::ShowInterstitialCommand}));
    // `last` is the interstitial's command here, because that queue was the last one read.
    // Swapping the reads above would make these two checks look at a banner command.
    EXPECT_EQ(last.closedHandler, &Ad::Provider::onClosedNullHandler);
    EXPECT_EQ(last.handlerData, nullptr);
    EXPECT_EQ(javaCalls("showAdgRect"), 0u);

    // Changed in the store while `ads` stays the same object: the gate follows the stored value
    // and opens without a new instance.
    installed(1);
    ads->showAdmobHeader();
    ads->showAdmobFooter();
    ads->showAdmobInterstitial();
    ads->initADGInterstatial();
    ads->showADGInterstatial();
    EXPECT_EQ(queued(Ad::HeaderBanner), (std::vector<int>{Ad::ShowBannerCommand}));
    EXPECT_EQ(queued(Ad::FooterBanner), (std::vector<int>{Ad::ShowBannerCommand}));
    // The interstitial calls above leave a single show command in this slot; the view of spot
    // 100100 is checked separately in the activity.
    EXPECT_EQ(queued(Ad::StoryInterstitial), (std::vector<int>{Ad::ShowInterstitialCommand}));
    ASSERT_EQ(activity().adgViews.count("100100"), 1u);
    EXPECT_EQ(activity().adgViews["100100"].kind, 2);
    EXPECT_TRUE(adgVisible("100100"));
}

struct Weights {
    const char* name;
    int admob, adg;
    // Which network's view initRectangle() is expected to set up: the one whose weight is above
    // zero, both, or neither.
    bool adgPrepared, admobPrepared;
};

class AdManagerRectangle : public AdManagerTest, public ::testing::WithParamInterface<Weights> {};

// Whichever network a show draws, the hide after it takes that network's view down; nothing stays up.
TEST_P(AdManagerRectangle, HideTakesDownTheViewThatWasShown) {
    const Weights& w = GetParam();
    configure(w.admob, w.adg);
    AdManager* ads = AdManager::getInstance();
    ads->initRectangle();
    // A view exists only for a network with a weight. With 0 and 3 spot 87879 is there and the
    // Admob view is not initialised; with 1 and 1 both are set up.
    EXPECT_EQ(activity().adgViews.count("87879") == 1, w.adgPrepared);
    EXPECT_EQ(activity().admobNativeInitialised, w.admobPrepared);
    if (w.admobPrepared) {
        EXPECT_EQ(activity().admobNativeId, "rect-unit");
    }
    // Remembers whether any round showed something. Without it the test would also pass if
    // showRectangle(true) did nothing at all; with both weights 0 it has to stay false.
    bool any = false;
    // Repeated because with two weighted networks the choice can differ from show to show, and the
    // hide has to match whichever was taken.
    for (int i = 0; i < 20; ++i) {
        ads->showRectangle(true);
        const bool adg = adgVisible("87879");
        const bool admob = activity().admobNativeVisible;
        EXPECT_FALSE(adg && admob);
        any = any || adg || admob;
        ads->showRectangle(false);
        EXPECT_FALSE(adgVisible("87879"));
        EXPECT_FALSE(activity().admobNativeVisible);
    }
    EXPECT_EQ(any, w.adgPrepared || w.admobPrepared);
}

INSTANTIATE_TEST_SUITE_P(
    Config, AdManagerRectangle,
    ::testing::Values(Weights{"None", 0, 0, false, false}, Weights{"AdGenerationOnly", 0, 3, true, false},
                      Weights{"AdmobOnly", 2, 0, false, true}, Weights{"Both", 1, 1, true, true}),
    [](const ::testing::TestParamInfo<Weights>& info) { return std::string(info.param.name); });

// A hide with nothing shown addresses every view the weights allow; a second show keeps the first network.
TEST_F(AdManagerTest, RectangleHideWithoutShowAndRepeatedShow) {
    configure(0, 3);
    AdManager* ads = AdManager::getInstance();
    ads->showRectangle(false);
    // The AdGeneration view is hidden through showAdgRect too, so this one call is the hide. Admob
    // has weight 0 and gets none.
    EXPECT_EQ(javaCalls("showAdgRect"), 1u);
    EXPECT_EQ(javaCalls("hideAdmobNativeAd"), 0u);
    EXPECT_TRUE(world->logged("showRectangle: ad_type = 1"));

    configure(1, 1);
    // If the second show drew again at even odds, one round would miss it half the time, but ten
    // rounds only once in 1024 runs.
    for (int i = 0; i < 10; ++i) {
        ads->showRectangle(true);
        ads->showRectangle(true);
        EXPECT_FALSE(adgVisible("87879") && activity().admobNativeVisible);
        ads->showRectangle(false);
    }
}

TEST_F(AdManagerTest, TextPopupCounterNeverGoesBelowZero) {
    AdManager* ads = AdManager::getInstance();
    // Three hides come before the single show. A counter that went down each time would stand at
    // -3 and reach only -2 with the show, leaving the popup hidden; held at 0 it goes to 1, and
    // the last hide brings it back to 0.
    ads->setVisibleImobileTextPopup(false);
    EXPECT_FALSE(ads->isVisibleImobileTextPopup());
    ads->setVisibleImobileTextPopup(false);
    ads->setVisibleImobileTextPopup(false);
    ads->setVisibleImobileTextPopup(true);
    EXPECT_TRUE(ads->isVisibleImobileTextPopup());
    ads->setVisibleImobileTextPopup(false);
    EXPECT_FALSE(ads->isVisibleImobileTextPopup());
}

// The count follows the store: a value written elsewhere (a restored save) is the base of the next update.
TEST_F(AdManagerTest, MovieCountAndStoryFlag) {
    configure(0, 0, 3);
    korrin2d::UserDefault* store = world->harness.store();
    // Written before the first getInstance(), so that the new instance picks both values up.
    store->setIntegerForKey(AdManager::kMoviePlayCountKey, 1);
    store->setBoolForKey(AdManager::kAdMovieShowKey, true);
    AdManager* ads = AdManager::getInstance();
    EXPECT_EQ(ads->getNowMoviePlayCount(), 1);
    EXPECT_TRUE(ads->isAdMovieShow());

    // Changes the store behind the instance, which goes on answering its own copy, 1. The update
    // then starts from the stored 2 and gives 3; counting from the copy would give 2.
    store->setIntegerForKey(AdManager::kMoviePlayCountKey, 2);
    EXPECT_EQ(ads->getNowMoviePlayCount(), 1);
    ads->updateMoviePlayCount();
    EXPECT_EQ(store->getIntegerForKey(AdManager::kMoviePlayCountKey), 3);
    EXPECT_EQ(ads->getNowMoviePlayCount(), 3);
    EXPECT_TRUE(world->logged("  movie_play_count: 2 -> 3"));
    // The count 3 has reached the configured limit of 3, so no further movie is allowed until the
    // reset.
    EXPECT_FALSE(ads->isEnableMovieView());
    ads->resetMoviePlayCount();
    // The default of -1 tells a stored 0 from a key that was removed.
    EXPECT_EQ(store->getIntegerForKey(AdManager::kMoviePlayCountKey, -1), 0);
    EXPECT_TRUE(ads->isEnableMovieView());
    // 5 lies above the limit of 3 and is kept as it is: the setter does not clamp.
    ads->setMoviePlayCount(5);
    EXPECT_EQ(ads->getMoviePlayCount(), 5);

    ads->setAdMovieShow(false);
    EXPECT_FALSE(store->getBoolForKey(AdManager::kAdMovieShowKey, true));
    // The store now says true while the instance still holds the false set above. isAdMovieShow()
    // answers from memory; loadAdMovieShow() reads the store again.
    store->setBoolForKey(AdManager::kAdMovieShowKey, true);
    EXPECT_FALSE(ads->isAdMovieShow());
    EXPECT_TRUE(ads->loadAdMovieShow());
}

// The foreground notification only sets a flag; the next frame's update logs once and clears it.
TEST_F(AdManagerTest, ForegroundIsConsumedByTheNextFrame) {
    // Creates the instance before the notification is posted, since it has to exist to receive it.
    AdManager::getInstance();
    korrin2d::NotificationCenter::getInstance()->postNotification(AdManager::kForegroundEvent);
    EXPECT_TRUE(world->logged("******* AdManager::onWindowForeground"));
    EXPECT_FALSE(world->logged("AdManager::updateHandler"));
    // Three frames are run, but the log line is expected once: the first update clears the flag,
    // and the other two find nothing to do.
    world->step(3);
    EXPECT_EQ(world->harness.log().count("AdManager::updateHandler"), 1u);
    EXPECT_TRUE(world->logged("isReadyImobileTextPopup=0 isOnWindowForeground=1"));
}

}  // namespace
