// The road from the launch, as the device runs it.
#include <gtest/gtest.h>

#include "harness/SystemWorld.h"
#include "korrin2d/director/Director.h"
#include "korrin2d/director/Transition.h"
#include "korrin2d/storage/UserDefault.h"

namespace {

// Without a digit this prefix counts every day check in the log; with "0" or "1" appended it
// counts the checks that gave that result.
const char* const kDayLine = "RecoveryHeartNtpResult: isPassedDays = ";

// Null while a transition is running, so a layer counts as shown only once the scene change is
// over.
korrin2d::Node* shownLayer(testing_support::SystemWorld& world, const char* className) {
    if (dynamic_cast<korrin2d::TransitionScene*>(korrin2d::Director::getInstance()->getRunningScene()))
        return nullptr;
    return world.harness().findByClassName(className);
}

// The count is the total in the log, which carries on over a restart, so a second answer is
// awaited with 2, not 1.
bool waitForLog(testing_support::SystemWorld& world, const std::string& text, size_t count) {
    return world.runUntil([&] { return world.log().count(text) >= count; }, 10.0);
}

}  // namespace

TEST(LaunchFlow, AFreshStoreStopsAtTheLanguageChoice) {
    testing_support::SystemWorld world;
    ASSERT_TRUE(world.boot());
    EXPECT_NE(shownLayer(world, "SplashScene"), nullptr);
    ASSERT_TRUE(world.runUntil([&] { return shownLayer(world, "LangSelectScene") != nullptr; }, 3.0));
    world.runFor(3.0);
    EXPECT_NE(shownLayer(world, "LangSelectScene"), nullptr);
}

TEST(LaunchFlow, AStoredLanguageLeadsToTheStartPageAfterAboutOneAndAHalfSeconds) {
    testing_support::SystemWorld world;
    world.presetInt("selected_language", 0);
    ASSERT_TRUE(world.boot());
    // The two checks bracket the change: not yet at 1.4 s, done with its transition by 1.6 s.
    world.runFor(1.4);
    EXPECT_EQ(shownLayer(world, "StartPageScene"), nullptr);
    world.runFor(0.2);
    EXPECT_NE(shownLayer(world, "StartPageScene"), nullptr) << world.harness().dumpTree();
}

TEST(LaunchFlow, TheAppInTheBackgroundOverMidnightResetsOnceOnReturn) {
    testing_support::SystemWorldOptions options;
    options.clock = "2026-12-24 23:59:30";
    testing_support::SystemWorld world(options);
    world.presetInt("selected_language", 0);
    ASSERT_TRUE(world.boot());
    // The launch's own check must be over before the allowance is emptied below, or the later
    // refill could not be put down to the return.
    ASSERT_TRUE(waitForLog(world, std::string(kDayLine) + "0", 1));
    world.runFor(2.0);
    korrin2d::UserDefault::getInstance()->setIntegerForKey("heart_stock_num", 0);

    // From 23:59:30, the two seconds run and these 60 pass midnight, to about 00:00:32 on the
    // 25th.
    world.background(60);
    ASSERT_TRUE(waitForLog(world, kDayLine, 2));
    world.runFor(3.0);
    EXPECT_EQ(world.log().count(std::string(kDayLine) + "1"), 1u);
    EXPECT_EQ(korrin2d::UserDefault::getInstance()->getIntegerForKey("heart_stock_num", -1), 5);
    EXPECT_NE(shownLayer(world, "StartPageScene"), nullptr);
}

TEST(LaunchFlow, ARestartedProcessResetsOncePerNewDay) {
    testing_support::SystemWorldOptions options;
    options.clock = "2026-12-24 10:00:00";
    testing_support::SystemWorld world(options);
    world.presetInt("selected_language", 0);
    ASSERT_TRUE(world.boot());
    ASSERT_TRUE(waitForLog(world, kDayLine, 1));
    // The clock moves before the restart, so the new process meets the new day in its launch
    // check.
    ASSERT_TRUE(world.setClock("2026-12-25 10:00:00"));
    ASSERT_TRUE(world.restart());
    ASSERT_TRUE(waitForLog(world, kDayLine, 2));
    world.runFor(2.0);
    EXPECT_EQ(world.log().count(std::string(kDayLine) + "1"), 1u);
    EXPECT_EQ(world.log().count("RecoveryTimeManager::init()"), 2u);
    // The new process's timer and observer: one answer within a second of each return.
    world.background(3600);
    ASSERT_TRUE(waitForLog(world, kDayLine, 3));
    // Time for a surplus answer to show up: exactly three are expected, from the launch, the
    // restart and this return.
    world.runFor(3.0);
    EXPECT_EQ(world.log().count(kDayLine), 3u);
    EXPECT_EQ(world.log().count("RecoveryTimeManager::onWindowForeground"), 1u);
}
