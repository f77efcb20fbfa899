// The daily road in the system world: from a first-run store, a main story of the chosen partner read to its
// end and back home; then the clocks move past the device's midnight and the daily reset refills the
// allowance and clears the day's counters on the home screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "RoadPlay.h"
#include "RoadTables.h"
#include "harness/SystemWorld.h"
#include "java/JavaHost.h"
#include "java/MainActivity.h"
#include "korrin2d/storage/UserDefault.h"

namespace {

using roads::RoadRun;
using testing_support::SystemWorld;

const char* const kRefilled = "PopupModalLayer: Your stories have been fully refilled!";

korrin2d::UserDefault* store() {
    return korrin2d::UserDefault::getInstance();
}

// A first-run store with one video watched today (a counter for the reset to clear).
void playFirstDay(SystemWorld& world) {
    RoadRun video(world, "video");
    ASSERT_TRUE(video.play()) << video.output();
    ASSERT_EQ(store()->getIntegerForKey("movie_play_count", -1), 1);
    ASSERT_EQ(store()->getIntegerForKey("heart_stock_num", -1), 5);
}

// Plays the road to its end; the lowest allowance seen on the way (-1 when the road did not pass).
int lowestAllowance(RoadRun& run) {
    int lowest = 99;
    const bool passed = run.play([&] {
        lowest = std::min(lowest, store()->getIntegerForKey("heart_stock_num", -1));
        return false;
    });
    return passed ? lowest : -1;
}

void expectResetDone(const RoadRun& daily, const std::string& table) {
    EXPECT_EQ(roads::screensFrom(daily.player, "TitleScene"),
              (std::vector<std::string>{"TitleScene", "StoryScene", "TitleScene"}));
    EXPECT_EQ(roads::popupLines(daily.player, "PopupModalLayer"), std::vector<std::string>{kRefilled});
    EXPECT_EQ(store()->getIntegerForKey("heart_stock_num", -1), 5);
    EXPECT_EQ(store()->getIntegerForKey("heart_stock_num_event2001", -1), 5);
    EXPECT_EQ(store()->getIntegerForKey("movie_play_count", -1), 0);
    EXPECT_EQ(store()->getIntegerForKey("story_play_count_today", -1), 0);
    EXPECT_FALSE(store()->getBoolForKey("login_firsttime_inday", true));  // the message shown once
    EXPECT_EQ(store()->getIntegerForKey("continue_login_days", -1), 1);   // the first day is not counted
    EXPECT_EQ(store()->getIntegerForKey("story_varen_1_1_1", -1), 2);
    EXPECT_EQ(store()->getStringForKey("story_progress_0", ""), "1,1,2");
    EXPECT_EQ(roads::compareWithRoadTable(table), "");
}

}  // namespace

TEST(DailyRoad, AStoryReadThenTheNextDayRefillsTheAllowanceAndClearsTheCounters) {
    SystemWorld world;
    ASSERT_TRUE(world.boot());
    ASSERT_NO_FATAL_FAILURE(playFirstDay(world));

    RoadRun daily(world, "daily");
    // The story's cost is taken once, when it opens.
    int lowest = lowestAllowance(daily);
    EXPECT_EQ(lowest, 4) << daily.output();
    EXPECT_EQ(world.log().count("RecoveryHeartNtpResult: isPassedDays = 1"), 1u);
    expectResetDone(daily, "daily");
    // The return notification is scheduled for the new day's absence again.
    EXPECT_EQ(world.java().activity().state().localPushes.count("push_app_return"), 1u);
}

TEST(DailyRoad, ARestartInsideTheStoryPaysItOnceAndTheRoadGoesOn) {
    SystemWorld world;
    ASSERT_TRUE(world.boot());
    ASSERT_NO_FATAL_FAILURE(playFirstDay(world));

    {
        RoadRun inside(world, "daily");
        int taps = 0;
        ASSERT_TRUE(inside.play([&] {
            if (world.harness().runningScreen() == "StoryScene")
                ++taps;
            return taps > 120;  // two seconds into the story
        })) << inside.output();
        ASSERT_EQ(store()->getIntegerForKey("story_varen_1_1_1", -1), 1);
        ASSERT_EQ(store()->getIntegerForKey("heart_stock_num", -1), 4);
    }
    ASSERT_TRUE(world.restart());
    RoadRun daily(world, "daily");
    // The launch leads home; the story opened before the restart opens again without a second payment.
    EXPECT_EQ(lowestAllowance(daily), 4) << daily.output();
    // The same store as without the restart, and what a later launch's start page adds.
    expectResetDone(daily, "daily-restarted");
}

TEST(DailyRoad, TheResetFollowsTheDevicesMidnightAndTheLoginDaysJapans) {
    // UTC+10: the device's midnight comes an hour before Japan's.
    testing_support::SystemWorldOptions options;
    options.zoneMinutes = 600;
    SystemWorld world(options);
    ASSERT_TRUE(world.boot());
    ASSERT_NO_FATAL_FAILURE(playFirstDay(world));

    RoadRun daily(world, "daily");
    ASSERT_TRUE(daily.play()) << daily.output();
    EXPECT_EQ(world.log().count("RecoveryHeartNtpResult: isPassedDays = 1"), 1u);
    EXPECT_EQ(roads::popupLines(daily.player, "PopupModalLayer"), std::vector<std::string>{kRefilled});
    EXPECT_EQ(store()->getIntegerForKey("heart_stock_num", -1), 5);
    EXPECT_EQ(store()->getIntegerForKey("movie_play_count", -1), 0);
    // Still the same day in Japan: no login day waits, none was counted.
    EXPECT_EQ(store()->getIntegerForKey("temp_continue_login_days_update", -1), 0);
    EXPECT_EQ(store()->getIntegerForKey("continue_login_days", 0), 0);
}

namespace {

struct EndDialog {
    const char* name;
    const char* progress;  // the partner's next story when the road starts
    const char* statusKey;
    const char* dialog;
};

class DailyRoadEnd : public ::testing::TestWithParam<EndDialog> {};

}  // namespace

TEST_P(DailyRoadEnd, TheStorysEndDialogIsAnsweredAndTheRoadGoesOnHome) {
    const EndDialog& row = GetParam();
    SystemWorld world;
    ASSERT_TRUE(world.boot());
    RoadRun firstRun(world, "first-run");
    ASSERT_TRUE(firstRun.play()) << firstRun.output();
    store()->setStringForKey("story_progress_0", row.progress);
    ASSERT_TRUE(world.restart());  // the home screen reads the progress when it is built

    RoadRun daily(world, "daily");
    ASSERT_TRUE(daily.play()) << daily.output();
    std::vector<std::string> classes;
    for (const autoplay::Passed& p : daily.player.popups())
        classes.push_back(p.className);
    EXPECT_NE(std::find(classes.begin(), classes.end(), row.dialog), classes.end()) << daily.output();
    EXPECT_EQ(store()->getIntegerForKey(row.statusKey, -1), 2);
    EXPECT_EQ(roads::popupLines(daily.player, "PopupModalLayer"), std::vector<std::string>{kRefilled});
    EXPECT_EQ(store()->getIntegerForKey("heart_stock_num", -1), 5);
}

INSTANTIATE_TEST_SUITE_P(
    DailyRoad, DailyRoadEnd,
    ::testing::Values(EndDialog{"StillsOpened", "1,1,5", "story_varen_1_1_5", "AddStillModalLayer"},
                      EndDialog{"RouteFinished", "15,1,5", "story_varen_15_1_5", "ScenarioEndModalLayer"}),
    [](const ::testing::TestParamInfo<EndDialog>& info) { return std::string(info.param.name); });
