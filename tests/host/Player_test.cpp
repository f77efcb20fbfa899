// The autoplay player: the simulator plays a road by itself to its end, refuses a road it does not know,
// and a road that cannot go on fails with where it was, what it waited for and the last log lines.
#include "autoplay/Player.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "autoplay/Road.h"
#include "core/StartupWorld.h"
#include "harness/SystemWorld.h"
#include "simulator/Simulator.h"

namespace fs = std::filesystem;

namespace {

const std::string kResources = std::string(SORELUNE_SOURCE_DIR) + "/resources";

class Player : public ::testing::Test {
protected:
    Player() {
        StartupWorld::resetProcess();
        std::string pattern = (fs::temp_directory_path() / "autoplay-test-XXXXXX").string();
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        if (mkdtemp(buffer.data()))
            dir = buffer.data();
    }
    ~Player() override {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    std::string dir;
};

// The screens the player printed, in order.
std::vector<std::string> screensIn(const std::string& out) {
    std::vector<std::string> screens;
    std::istringstream lines(out);
    std::string line;
    const std::string head = "autoplay: screen ";
    while (std::getline(lines, line))
        if (line.rfind(head, 0) == 0)
            screens.push_back(line.substr(head.size()));
    return screens;
}

TEST_F(Player, TheSimulatorPlaysTheFirstRunToHome) {
    std::ostringstream out, err;
    const int status = simulator::run(
        {"--resources", kResources, "--writable", dir + "/writable", "--autoplay", "first-run", "--fast"},
        out, err);
    ASSERT_EQ(status, simulator::kOk) << out.str();
    const std::vector<std::string> expected = {"SplashScene",  "LangSelectScene", "StartPageScene",
                                               "OpeningScene", "IntroScene",      "StoryScene",
                                               "HowtoScene",   "TitleScene"};
    EXPECT_EQ(screensIn(out.str()), expected) << out.str();
    EXPECT_NE(out.str().find("autoplay: popup TermsOfServicePopup"), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("autoplay: road first-run passed"), std::string::npos) << out.str();
}

TEST_F(Player, AnUnknownRoadIsRefusedListingTheRoads) {
    std::ostringstream out, err;
    EXPECT_EQ(simulator::run({"--resources", kResources, "--autoplay", "nowhere"}, out, err),
              simulator::kUsage);
    EXPECT_NE(err.str().find("no road \"nowhere\""), std::string::npos) << err.str();
    EXPECT_NE(err.str().find("first-run"), std::string::npos) << err.str();
}

TEST_F(Player, ARoadThatCannotGoOnFailsWithWhereItWasAndWhatItWaitedFor) {
    // The first run's rules, waiting for a screen that never comes after home.
    autoplay::Road road = autoplay::firstRunRoad();
    road.name = "nowhere-after-home";
    road.legs.push_back(autoplay::Leg("the album (AlbumScene)", "AlbumScene"));
    testing_support::SystemWorld world;
    ASSERT_TRUE(world.boot());
    std::ostringstream out;
    autoplay::Player player(road, world, out);
    EXPECT_EQ(testing_support::playRoad(world, player), autoplay::Player::Status::Failed);
    const std::string& failure = player.failure();
    EXPECT_NE(failure.find("stuck 60 s on screen TitleScene"), std::string::npos) << failure;
    EXPECT_NE(failure.find("expected the album (AlbumScene)"), std::string::npos) << failure;
    EXPECT_NE(failure.find("last log lines:\n  "), std::string::npos) << failure;
    EXPECT_EQ(player.leg(), 1u);
    ASSERT_FALSE(player.screens().empty());
    EXPECT_EQ(player.screens().back(), "TitleScene");
    EXPECT_GE(player.gameTime(), 60.0);
}

}  // namespace
