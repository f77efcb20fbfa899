// The road from the launch, as the device runs it.
#include <gtest/gtest.h>

#include "core/StartupWorld.h"
#include "korrin2d/director/Director.h"
#include "korrin2d/director/Transition.h"
#include "scenes/SplashScene.h"
#include "story/RecoveryTimeManager.h"

namespace {

korrin2d::Node* shownLayer(StartupWorld& world, const char* className) {
    if (dynamic_cast<korrin2d::TransitionScene*>(korrin2d::Director::getInstance()->getRunningScene()))
        return nullptr;
    return world.harness.findByClassName(className);
}

}  // namespace

TEST(LaunchFlow, AFreshStoreStopsAtTheLanguageChoice) {
    StartupWorld world;
    ASSERT_TRUE(world.boot());
    EXPECT_NE(shownLayer(world, "SplashScene"), nullptr);
    ASSERT_TRUE(world.harness.runUntil([&] { return shownLayer(world, "LangSelectScene") != nullptr; }, 3.0));
    world.harness.runFor(3.0);
    EXPECT_NE(shownLayer(world, "LangSelectScene"), nullptr);
}

TEST(LaunchFlow, AStoredLanguageLeadsToTheStartPageAfterAboutOneAndAHalfSeconds) {
    StartupWorld world;
    world.store()->setIntegerForKey("selected_language", 0);
    ASSERT_TRUE(world.boot());
    world.harness.runFor(1.4);
    EXPECT_EQ(shownLayer(world, "StartPageScene"), nullptr);
    world.harness.runFor(0.2);
    EXPECT_NE(shownLayer(world, "StartPageScene"), nullptr) << world.harness.dumpTree();
}

TEST(LaunchFlow, TheAppInTheBackgroundOverMidnightResetsOnceOnReturn) {
    StartupWorld world;
    world.putDeviceAt(startupUtcSeconds(2026, 12, 24, 23, 59, 30) - 9 * 3600, 9 * 3600);
    world.store()->setIntegerForKey("selected_language", 0);
    ASSERT_TRUE(world.boot());
    ASSERT_TRUE(world.waitForLog("RecoveryHeartNtpResult: isPassedDays = 0"));
    world.harness.runFor(2.0);
    world.store()->setIntegerForKey("heart_stock_num", 0);

    world.harness.background();
    world.advanceClock(60);
    world.harness.runFor(60.0);
    world.harness.foreground();
    ASSERT_TRUE(world.waitForLog("RecoveryHeartNtpResult: isPassedDays = ", 2));
    world.harness.runFor(3.0);
    EXPECT_EQ(world.logCount("RecoveryHeartNtpResult: isPassedDays = 1"), 1u);
    EXPECT_EQ(world.store()->getIntegerForKey("heart_stock_num", -1), 5);
    EXPECT_NE(shownLayer(world, "StartPageScene"), nullptr);
}
