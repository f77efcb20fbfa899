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

}  // namespace

TEST(OfflineRoad, TheFailuresInTurnEndTheFirstLaunchAndTheNextOneGoesOnToHome) {
    SystemWorld world;
    ASSERT_TRUE(world.boot());
    RoadRun first(world, "offline");
    ASSERT_TRUE(first.play()) << first.output();

    // The time fell back to the device clock and nothing was shown for it.
    EXPECT_TRUE(world.log().contains("NtpManager::callback using the device time"));
    EXPECT_EQ(roads::popupLines(first.player, "AppConfigErrorPopup"),
              (std::vector<std::string>{kConfigError, kConnectionFailed}));
    EXPECT_EQ(roads::screensFrom(first.player, "").back(), "StartPageScene");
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
    EXPECT_EQ(next.player.screens().back(), "TitleScene");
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
    EXPECT_EQ(next.player.screens().back(), "TitleScene");
    EXPECT_EQ(world.harness().endCalls(), 0);
    EXPECT_EQ(roads::compareWithRoadTable("offline"), "");
}
