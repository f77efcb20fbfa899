// The offline road in the system world: the first launch with the time service and the static-file host
// failing in turn (the device clock stands in for the time without a popup; the configuration-error popup and
// its retry; the connection-failed popup whose OK ends the app), then the next launch on the same writable
// folder going on to home once the host answers; and a restart right after a failure.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RoadPlay.h"
#include "RoadTables.h"
#include "autoplay/Player.h"
#include "harness/SystemWorld.h"
#include "java/JavaHost.h"
#include "java/PrivacySettingsBridge.h"

namespace {

using roads::RoadRun;
using testing_support::SystemWorld;

const char* const kConfigError =
    "AppConfigErrorPopup: Download failed.\nPlease check your internet connection\nand try again.";
const char* const kConnectionFailed =
    "TakeoverPopup: Connection failed. | Please check your internet connection | and try again. | The app "
    "will "
    "now close.";

// The next launch: the language is kept, so no choice; the first run goes on from the start page.
const std::vector<std::string> kNextLaunch = {"SplashScene", "StartPageScene", "OpeningScene", "IntroScene",
                                              "StoryScene",  "HowtoScene",     "TitleScene"};

}  // namespace

TEST(OfflineRoad, TheFailuresInTurnEndTheFirstLaunchAndTheNextOneGoesOnToHome) {
    SystemWorld world;
    ASSERT_TRUE(world.boot());
    RoadRun first(world, "offline");
    ASSERT_TRUE(first.play()) << first.output();

    // The time fell back to the device clock and nothing was shown for it: the only popups before the
    // configuration error are the language choice's.
    EXPECT_TRUE(world.log().contains("NtpManager::callback using the device time"));
    std::vector<std::string> classes;
    for (const autoplay::Passed& p : first.player.popups())
        classes.push_back(p.className);
    EXPECT_EQ(classes, (std::vector<std::string>{"LangChangePopup", "LangChangeFinishPopup",
                                                 "AppConfigErrorPopup", "TakeoverPopup"}));
    EXPECT_EQ(roads::popupLines(first.player, "AppConfigErrorPopup"),
              (std::vector<std::string>{kConfigError, kConnectionFailed}));
    EXPECT_EQ(first.player.screens(),
              (std::vector<std::string>{"SplashScene", "LangSelectScene", "StartPageScene"}));
    EXPECT_EQ(world.harness().endCalls(), 1);
    // The retry fetched the configuration; the start buttons never came, so no consent was asked.
    EXPECT_EQ(world.peers()
                  .staticFileHost()
                  .receivedRequests("GET", "/quellbay/app/sorelune/conf/app_android.conf")
                  .size(),
              2u);
    EXPECT_EQ(world.java().privacySettings().state().consentRequests, 0);
    EXPECT_EQ(roads::compareWithRoadTable("offline-ended"), "");

    ASSERT_TRUE(world.restart());
    RoadRun next(world, "offline");
    ASSERT_TRUE(next.play()) << next.output();
    EXPECT_EQ(next.player.screens(), kNextLaunch);
    EXPECT_EQ(roads::popupLines(next.player, "AppConfigErrorPopup"), std::vector<std::string>{});
    EXPECT_EQ(world.harness().endCalls(), 1);
    EXPECT_EQ(roads::compareWithRoadTable("offline"), "");
}

TEST(OfflineRoad, ARestartAtTheConfigurationErrorGoesOnOnceTheHostAnswers) {
    SystemWorld world;
    ASSERT_TRUE(world.boot());
    {
        RoadRun first(world, "offline");
        ASSERT_TRUE(first.play([&] {
            return world.harness().findByClassName("AppConfigErrorPopup") != nullptr;
        })) << first.output();
    }
    world.peers().staticFileHost().clearRoutes();
    world.peers().timeService().clearRoutes();
    ASSERT_TRUE(world.restart());
    RoadRun next(world, "offline");
    ASSERT_TRUE(next.play()) << next.output();
    EXPECT_EQ(next.player.screens(), kNextLaunch);
    EXPECT_EQ(world.harness().endCalls(), 0);
    EXPECT_EQ(roads::compareWithRoadTable("offline"), "");
}
