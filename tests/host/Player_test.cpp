// The autoplay player: the simulator plays a road by itself to its end, refuses a road it does not know,
// and a road that cannot go on fails with where it was, what it waited for and the last log lines.
#include "autoplay/Player.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <thread>

#include "autoplay/Road.h"
#include "core/StartupWorld.h"
#include "harness/SystemWorld.h"
#include "java/JavaHost.h"
#include "java/MainActivity.h"
#include "korrin2d/storage/UserDefault.h"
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

TEST_F(Player, TheSimulatorPlaysTheFirstRunToHomeWithSnapshotsAndTheStore) {
    std::ostringstream out, err;
    const std::string snapshots = dir + "/snapshots";
    const int status =
        simulator::run({"--resources", kResources, "--writable", dir + "/writable", "--autoplay", "first-run",
                        "--fast", "--snapshot", snapshots, "--dump-defaults"},
                       out, err);
    const std::string text = out.str();
    ASSERT_EQ(status, simulator::kOk) << text;
    const std::vector<std::string> expected = {"SplashScene",  "LangSelectScene", "StartPageScene",
                                               "OpeningScene", "IntroScene",      "StoryScene",
                                               "HowtoScene",   "TitleScene"};
    EXPECT_EQ(screensIn(text), expected) << text;
    EXPECT_NE(text.find("autoplay: popup TermsOfServicePopup \"Privacy policy\"\n"), std::string::npos)
        << text;
    EXPECT_NE(text.find("autoplay: road first-run passed"), std::string::npos) << text;
    // The name typed through the edit box, and the first run complete.
    EXPECT_NE(text.find("\nfirst_name=Alice\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\ninstall_state=1\n"), std::string::npos) << text;
    // A picture of every screen passed.
    for (const std::string& screen : expected) {
        bool found = false;
        for (const auto& entry : fs::directory_iterator(snapshots))
            found =
                found || entry.path().filename().string().find("-" + screen + ".png") != std::string::npos;
        EXPECT_TRUE(found) << "no snapshot of " << screen;
    }
}

TEST_F(Player, TheFirstRunGoesOnInALaterLaunchOnTheSameFolder) {
    // The first launch stops once the opening shows (after the consent); the next one meets the start page
    // with its start-up notice, and goes on from where the store says.
    const std::string writable = dir + "/writable";
    std::ostringstream out, err;
    {
        simulator::Options options;
        std::string error;
        ASSERT_TRUE(simulator::parseOptions(
            {"--resources", kResources, "--writable", writable, "--autoplay", "first-run", "--fast"}, options,
            error))
            << error;
        simulator::Simulator first(options, out, err);
        ASSERT_TRUE(first.start()) << err.str();
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (first.player()->screens().empty() || first.player()->screens().back() != "OpeningScene") {
            ASSERT_LT(std::chrono::steady_clock::now(), deadline) << out.str();
            ASSERT_TRUE(first.step()) << out.str();
            if (autoplay::Player::otherThreadsBusy())
                std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
        first.finish();
    }
    std::ostringstream again, againErr;
    ASSERT_EQ(simulator::run({"--resources", kResources, "--writable", writable, "--autoplay", "first-run",
                              "--fast", "--dump-defaults"},
                             again, againErr),
              simulator::kOk)
        << again.str();
    const std::string text = again.str();
    EXPECT_NE(text.find("autoplay: popup ImportantNoticePopup"), std::string::npos) << text;
    EXPECT_EQ(text.find("autoplay: popup TermsOfServicePopup"), std::string::npos) << text;
    EXPECT_NE(text.find("\ninstall_state=1\n"), std::string::npos) << text;
}

TEST_F(Player, TheFirstRunIsPlayedInEachLanguageOfTheList) {
    // The road finds its buttons by their pictures: the language picked in the Java part's list changes
    // only the texts it passes.
    const struct {
        int pick;
        const char* changeText;
    } cases[] = {{0, "English"}, {3, "Français"}, {4, "Deutsch"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.changeText);
        testing_support::SystemWorld world;
        javahost::MainActivity::Behaviour behaviour = world.java().activity().behaviour();
        behaviour.languagePick = c.pick;
        ASSERT_TRUE(world.boot());
        world.java().activity().setBehaviour(behaviour);
        std::ostringstream out;
        autoplay::Player player("first-run", world, out);
        ASSERT_EQ(testing_support::playRoad(world, player), autoplay::Player::Status::Passed) << out.str();
        ASSERT_FALSE(player.popups().empty());
        EXPECT_EQ(player.popups().front().className, "LangChangePopup");
        EXPECT_NE(player.popups().front().text.find(c.changeText), std::string::npos)
            << player.popups().front().text;
        EXPECT_EQ(world.harness().store()->getIntegerForKey("selected_language", -1), c.pick);
        EXPECT_EQ(world.harness().store()->getStringForKey("first_name", ""), "Alice");
    }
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
    // The popups passed on the way, in order, with their texts as shown.
    std::vector<std::pair<std::string, std::string>> popups;
    for (const autoplay::Passed& p : player.popups())
        popups.emplace_back(p.className, p.text);
    const std::vector<std::pair<std::string, std::string>> expectedPopups = {
        {"LangChangePopup", "Switch to\nEnglish?"},
        {"LangChangeFinishPopup", "The language is now\nEnglish."},
        {"TermsOfServicePopup", "Privacy policy"},
        {"PopupModalLayer",
         "You have finished the prologue.\nTake a look at how to play,\nthen enjoy your romance\u266a"}};
    EXPECT_EQ(popups, expectedPopups);
    ASSERT_FALSE(player.screens().empty());
    EXPECT_EQ(player.screens().back(), "TitleScene");
    EXPECT_GE(player.gameTime(), 60.0);
}

TEST_F(Player, AComposedRoadPlaysTheFirstRoadThenBeginsItsOwnLegs) {
    // After the first run: a day away (the leg's beginning), then an action on the home screen that may act
    // twice a visit, for three seconds of home.
    autoplay::Road road;
    road.name = "first-run-then-a-day";
    autoplay::Leg day("a day later, home again", "");
    int64_t before = 0, after = 0;
    int actions = 0;
    day.begin = [&](autoplay::Turn& t) {
        before = t.host().clock().now();
        t.host().background(24 * 3600);
        after = t.host().clock().now();
    };
    day.ends = [](autoplay::Turn& t) { return t.screenClass() == "TitleScene" && t.timeOnScreen() >= 3.0; };
    day.on("TitleScene", [&](autoplay::Turn& t) { return ++actions > 0; }).atMost(2);
    road.legs.push_back(day);
    road.after(autoplay::firstRunRoad());
    ASSERT_EQ(road.legs.size(), 2u);

    testing_support::SystemWorld world;
    ASSERT_TRUE(world.boot());
    std::ostringstream out;
    autoplay::Player player(road, world, out);
    ASSERT_EQ(testing_support::playRoad(world, player), autoplay::Player::Status::Passed) << out.str();
    EXPECT_GE(after - before, 24 * 3600);
    EXPECT_EQ(actions, 2);
    const std::string text = out.str();
    const size_t home = text.find("autoplay: reached home (TitleScene)\n");
    const size_t day2 = text.find("autoplay: reached a day later, home again\n");
    ASSERT_NE(home, std::string::npos) << text;
    ASSERT_NE(day2, std::string::npos) << text;
    EXPECT_LT(home, day2);
}

TEST_F(Player, ARuleThatOnlyLooksAtAPopupLeavesItsTextsToFillIn) {
    // The consent popup builds its texts when its opening ends; a rule tried on it from its first frame that
    // does nothing must not record it before then.
    autoplay::Road road = autoplay::firstRunRoad();
    int looks = 0;
    road.legs.front().rules.insert(road.legs.front().rules.begin(),
                                   autoplay::Rule{autoplay::kAnyScreen, autoplay::kAnyPopup,
                                                  [&](autoplay::Turn&) { return ++looks < 0; }, 0, 0, 0});

    testing_support::SystemWorld world;
    ASSERT_TRUE(world.boot());
    std::ostringstream out;
    autoplay::Player player(road, world, out);
    ASSERT_EQ(testing_support::playRoad(world, player), autoplay::Player::Status::Passed) << out.str();
    EXPECT_GT(looks, 0);
    bool consent = false;
    for (const autoplay::Passed& p : player.popups()) {
        EXPECT_FALSE(p.text.empty()) << p.className << "\n" << out.str();
        consent = consent || p.className == "TermsOfServicePopup";
    }
    EXPECT_TRUE(consent) << out.str();
}

TEST_F(Player, TheAppEndingEndsALegThatExpectsItAndFailsAnyOther) {
    // At home the back key asks the Java part's exit dialog, which ends the app.
    for (bool expected : {true, false}) {
        SCOPED_TRACE(expected ? "a leg that ends with the app" : "a leg that waits for another screen");
        autoplay::Leg leave(expected ? "the app ended" : "the album (AlbumScene)",
                            expected ? "" : "AlbumScene");
        leave.appEnds = expected;
        leave
            .on(
                "TitleScene", [](autoplay::Turn& t) { return t.back(); }, 0.5)
            .atMost(1);
        autoplay::Road road;
        road.name = "first-run-then-back";
        road.legs.push_back(leave);
        road.after(autoplay::firstRunRoad());

        testing_support::SystemWorld world;
        ASSERT_TRUE(world.boot());
        std::ostringstream out;
        autoplay::Player player(road, world, out);
        const autoplay::Player::Status status = testing_support::playRoad(world, player);
        EXPECT_TRUE(world.appHasEnded());
        if (expected) {
            EXPECT_EQ(status, autoplay::Player::Status::Passed) << out.str();
            EXPECT_NE(out.str().find("autoplay: reached the app ended\n"), std::string::npos) << out.str();
        } else {
            EXPECT_EQ(status, autoplay::Player::Status::Failed) << out.str();
            EXPECT_NE(player.failure().find("failed: the app ended on screen TitleScene"), std::string::npos)
                << player.failure();
            EXPECT_NE(player.failure().find("expected the album (AlbumScene)"), std::string::npos)
                << player.failure();
        }
        // A restart is a new launch: the app has not ended in it.
        ASSERT_TRUE(world.restart());
        EXPECT_FALSE(world.appHasEnded());
    }
}

}  // namespace
