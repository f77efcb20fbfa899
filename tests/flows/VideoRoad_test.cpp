// The video road in the system world: from a first-run store, the home screen's heart-piece video, the
// simulated network's reward and close reports in either order, one piece counted; and a restart between the
// reward and the close.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RoadPlay.h"
#include "RoadTables.h"
#include "harness/SystemWorld.h"
#include "java/AdNetworkBridge.h"
#include "java/JavaHost.h"
#include "korrin2d/storage/UserDefault.h"

namespace {

using javahost::AdNetworkBridge;
using roads::RoadRun;
using testing_support::SystemWorld;

korrin2d::UserDefault* store() {
    return korrin2d::UserDefault::getInstance();
}

// Both simulated networks' rewarded videos report this way.
void scriptVideos(SystemWorld& world, bool closeBeforeReward, bool reportClose = true) {
    for (AdNetworkBridge* network : {&world.java().adGeneration(), &world.java().admob()}) {
        AdNetworkBridge::Script script = network->script(AdNetworkBridge::Format::RewardedVideo);
        script.closeBeforeShown = closeBeforeReward;
        script.reportClose = reportClose;
        network->setScript(AdNetworkBridge::Format::RewardedVideo, script);
    }
}

const std::vector<std::string> kPopups = {
    "MovieAdConfirmPopup: * Watch the video to the end to get it.",
    "MovieAdFinishPopup: ",
};

struct Order {
    const char* name;
    bool closeFirst;
};

class VideoRoadOrder : public ::testing::TestWithParam<Order> {};

}  // namespace

TEST_P(VideoRoadOrder, CountsOnePieceAndOneVideo) {
    SystemWorld world;
    ASSERT_TRUE(world.boot());
    RoadRun firstRun(world, "first-run");
    ASSERT_TRUE(firstRun.play()) << firstRun.output();
    scriptVideos(world, GetParam().closeFirst);

    RoadRun video(world, "video");
    ASSERT_TRUE(video.play()) << video.output();
    // Let any late report arrive: it must not count again.
    world.harness().waitUntil([] { return false; }, 1.0);
    EXPECT_EQ(roads::screensFrom(video.player, "TitleScene"), std::vector<std::string>{"TitleScene"});
    EXPECT_EQ(roads::popupLines(video.player), kPopups);
    EXPECT_EQ(roads::videosShown(world), 1);
    EXPECT_EQ(store()->getIntegerForKey("ticket_piece_num", -1), 1);
    EXPECT_EQ(store()->getIntegerForKey("movie_play_count", -1), 1);
    EXPECT_EQ(store()->getIntegerForKey("is_already_movie_ad_btn_tap", -1), 1);
    EXPECT_EQ(roads::compareWithRoadTable("video"), "");
}

INSTANTIATE_TEST_SUITE_P(VideoRoad, VideoRoadOrder,
                         ::testing::Values(Order{"RewardThenClose", false}, Order{"CloseThenReward", true}),
                         [](const ::testing::TestParamInfo<Order>& info) {
                             return std::string(info.param.name);
                         });

TEST(VideoRoad, ARestartBetweenTheRewardAndTheCloseKeepsThePieceOnce) {
    SystemWorld world;
    ASSERT_TRUE(world.boot());
    RoadRun firstRun(world, "first-run");
    ASSERT_TRUE(firstRun.play()) << firstRun.output();
    scriptVideos(world, false, false);  // the close report is still to come when the process goes

    {
        RoadRun video(world, "video");
        ASSERT_TRUE(video.play([&] { return store()->getIntegerForKey("ticket_piece_num", 0) == 1; }))
            << video.output();
    }
    ASSERT_EQ(store()->getIntegerForKey("movie_play_count", -1), 1);
    ASSERT_TRUE(world.restart());
    scriptVideos(world, false);

    // Home again with the piece kept and counted once; then another video adds exactly one more.
    RoadRun again(world, "video");
    int piecesAtHome = -1, videosAtHome = -1;
    ASSERT_TRUE(again.play([&] {
        if (piecesAtHome < 0 && again.player.leg() >= autoplay::firstRunRoad().legs.size()) {
            piecesAtHome = store()->getIntegerForKey("ticket_piece_num", -1);
            videosAtHome = store()->getIntegerForKey("movie_play_count", -1);
        }
        return false;
    })) << again.output();
    EXPECT_EQ(piecesAtHome, 1);
    EXPECT_EQ(videosAtHome, 1);
    EXPECT_EQ(roads::popupLines(again.player, "MovieAdConfirmPopup"), kPopups);
    EXPECT_EQ(store()->getIntegerForKey("ticket_piece_num", -1), 2);
    EXPECT_EQ(store()->getIntegerForKey("movie_play_count", -1), 2);
    EXPECT_EQ(roads::videosShown(world), 1);  // in this process
}
