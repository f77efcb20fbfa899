/*
 * Follows the splash from launch to the next scene: which picture it shows, which services it
 * starts on entering, how long it waits and where the stored language sends it. Each StartupWorld
 * boots a process whose first scene is the splash, so the store and the frame size must be set
 * before boot(). Timing is checked by running frames to just before and just after the expected
 * moment and looking for the nextScene log line. The last tests repeat the scene change and the
 * splash itself, to show that neither doubles its effects.
 */
#include "scenes/SplashScene.h"

#include <gtest/gtest.h>

#include "core/LanguageManager.h"
#include "core/StartupWorld.h"
#include "korrin2d/director/Director.h"
#include "korrin2d/director/Transition.h"
#include "korrin2d/events/NotificationCenter.h"
#include "korrin2d/scene/Scene.h"
#include "korrin2d/scene/Sprite.h"
#include "story/RecoveryTimeManager.h"
#include "scenes/LangSelectScene.h"
#include "scenes/StartPageScene.h"

using korrin2d::Director;

namespace {

// Only the start of the line: the value follows directly, so appending "1" matches the results
// that report a new day.
const char* const kDayLine = "RecoveryHeartNtpResult: isPassedDays = ";

// The start page already exists during the fade towards it. The second condition holds the answer
// back until the transition scene has given way.
bool showsStartPage(StartupWorld& world) {
    return world.harness.find<StartPageScene>() != nullptr &&
           dynamic_cast<korrin2d::TransitionScene*>(Director::getInstance()->getRunningScene()) == nullptr;
}

}  // namespace

TEST(SplashScene, PictureFollowsTheWindowHeight) {
    // The two heights lie on either side of the switch: 1135 still takes the plain picture, 1136
    // the taller one. The picture is centred in both, at a y of 567.5 and 568.
    const struct {
        float height;
        const char* picture;
    } cases[] = {{1135, "Common/sorelune_splash.png"}, {1136, "Common/sorelune_splash_568.png"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.height);
        StartupWorld::Options options;
        options.frameSize = korrin2d::Size(640, c.height);
        StartupWorld world(options);
        ASSERT_TRUE(world.boot());
        SplashScene* splash = world.harness.find<SplashScene>();
        ASSERT_NE(splash, nullptr);
        EXPECT_EQ(splash->getTag(), SplashScene::kLayerTag);
        EXPECT_STREQ(splash->getClassName(), "SplashScene");
        korrin2d::Node* picture = world.harness.findSprite(c.picture);
        ASSERT_NE(picture, nullptr) << world.harness.dumpTree();
        EXPECT_EQ(picture, splash->getChildByTag(SplashScene::kPictureTag));
        EXPECT_EQ(picture->getLocalZOrder(), 0);
        EXPECT_EQ(picture->getPosition(), korrin2d::Vec2(320, c.height / 2));
        EXPECT_EQ(Director::getInstance()->getContentScaleFactor(), 1.0f);
    }
}

TEST(SplashScene, MakesTheServicesInOrderOnEntering) {
    StartupWorld world;
    ASSERT_TRUE(world.boot());
    const std::vector<std::string> lines = world.harness.log().lines();
    // Gives the index of the first line holding the text, or lines.size() if there is none.
    auto at = [&](const std::string& text) {
        for (size_t i = 0; i < lines.size(); ++i)
            if (lines[i].find(text) != std::string::npos)
                return i;
        return lines.size();
    };
    EXPECT_LT(at("SplashScene::onEnter"), at("RecoveryTimeManager::init()"));
    // Needed besides the order check: a missing init line would give lines.size(), which is
    // greater than the index of onEnter and would pass there.
    EXPECT_LT(at("RecoveryTimeManager::init()"), lines.size());
    EXPECT_NE(EventManager::getInstance(), nullptr);
    EXPECT_EQ(world.javaCalls("RequestLocalPush"), 2u);
}

TEST(SplashScene, NextSceneFollowsTheStoredLanguage) {
    const struct {
        int stored;
        const char* next;
    } cases[] = {
        {-1, "LangSelectScene"}, {0, "StartPageScene"}, {3, "StartPageScene"}, {4, "StartPageScene"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        StartupWorld world;
        // For -1 the key is left unset instead of storing -1, which is the state of a first launch
        // and leads to the language choice.
        if (c.stored != -1)
            world.store()->setIntegerForKey("selected_language", c.stored);
        ASSERT_TRUE(world.boot());
        // One second of waiting, half a second of fade and a tenth to spare. After that the old
        // splash must be freed, as its destructor's log line shows.
        world.harness.runFor(1.0 + 0.5 + 0.1);
        korrin2d::Node* next = world.harness.findByClassName(c.next);
        ASSERT_NE(next, nullptr) << world.harness.dumpTree();
        EXPECT_EQ(next->getTag(), c.stored == -1 ? LangSelectScene::LAYER_TAG : StartPageScene::LAYER_TAG);
        EXPECT_TRUE(world.logged("SplashScene::nextScene isAlreadyStart=0"));
        EXPECT_TRUE(world.logged("~SplashScene"));
    }
}

TEST(SplashScene, WaitsOneSecondAfterItsEntranceHasFinished) {
    StartupWorld world;
    world.store()->setIntegerForKey("selected_language", 0);
    ASSERT_TRUE(world.boot());
    // The first scene runs without a fade: the second is counted from the launch.
    world.harness.runFor(0.95);
    EXPECT_FALSE(world.logged("SplashScene::nextScene"));
    world.harness.runFor(0.1);
    EXPECT_TRUE(world.logged("SplashScene::nextScene"));
    ASSERT_TRUE(world.harness.runUntil([&] { return showsStartPage(world); }, 1.0));

    // A splash entered through a fade counts from the fade's end.
    world.harness.log().clear();
    Director::getInstance()->replaceScene(korrin2d::TransitionFade::create(0.5f, SplashScene::scene()));
    // The fade takes 0.5 s and the wait 1 s, so the change is due at 1.5 s: not yet at 1.4, done
    // at 1.6. Counting from the start of the fade would put it at 1.0 and fail the first check.
    world.harness.runFor(1.4);
    EXPECT_FALSE(world.logged("SplashScene::nextScene"));
    world.harness.runFor(0.2);
    EXPECT_TRUE(world.logged("SplashScene::nextScene"));
}

TEST(SplashScene, TheBackKeyDoesNothing) {
    StartupWorld world;
    ASSERT_TRUE(world.boot());
    korrin2d::Scene* scene = Director::getInstance()->getRunningScene();
    // The count before the key press is the baseline, since the start-up has already made Java
    // calls of its own.
    const size_t calls = korrin2d::JavaBridge::getInstance()->recordedCalls().size();
    world.harness.pressBack();
    world.harness.step(5);
    EXPECT_EQ(Director::getInstance()->getRunningScene(), scene);
    EXPECT_EQ(korrin2d::JavaBridge::getInstance()->recordedCalls().size(), calls);
    EXPECT_EQ(world.harness.endCalls(), 0);
}

TEST(SplashScene, ARepeatedNextSceneChangesTheSceneOnce) {
    StartupWorld world;
    world.store()->setIntegerForKey("selected_language", 0);
    ASSERT_TRUE(world.boot());
    SplashScene* splash = world.harness.find<SplashScene>();
    ASSERT_NE(splash, nullptr);
    // The first call goes through with isAlreadyStart=0 and the second finds the flag set. The 2 s
    // after them also cover the moment when the splash's own one-second wait runs out.
    splash->nextScene(0);
    splash->nextScene(0);
    world.harness.runFor(2.0);
    EXPECT_TRUE(world.logged("SplashScene::nextScene isAlreadyStart=1"));
    EXPECT_EQ(world.logCount("SplashScene::nextScene isAlreadyStart=0"), 1u);
    EXPECT_TRUE(showsStartPage(world));
    EXPECT_EQ(world.logCount("~SplashScene"), 1u);
}

TEST(SplashScene, ASecondSplashOnlyFindsTheServices) {
    StartupWorld world;
    world.store()->setIntegerForKey("selected_language", 0);
    ASSERT_TRUE(world.boot());
    // The first time result must be in before the second splash, so that the next such line can
    // only come from the return to the foreground.
    ASSERT_TRUE(world.waitForLog(kDayLine));
    ASSERT_TRUE(world.harness.runUntil([&] { return showsStartPage(world); }));
    korrin2d::NotificationCenter* centre = korrin2d::NotificationCenter::getInstance();
    // Taken as a baseline: a second splash that registered its observer again would raise the
    // count and double the work on each return.
    const int observers = centre->getObserverCount(RecoveryTimeManager::kForegroundEvent);
    RecoveryTimeManager* manager = RecoveryTimeManager::getInstance();

    Director::getInstance()->replaceScene(korrin2d::TransitionFade::create(0.5f, SplashScene::scene()));
    // Past the 0.5 s fade but before the change due at 1.5 s, so the second splash is up and has
    // entered.
    world.harness.runFor(1.0);
    ASSERT_NE(world.harness.find<SplashScene>(), nullptr);
    EXPECT_EQ(world.logCount("RecoveryTimeManager::init()"), 1u);
    EXPECT_EQ(RecoveryTimeManager::getInstance(), manager);
    EXPECT_EQ(centre->getObserverCount(RecoveryTimeManager::kForegroundEvent), observers);
    ASSERT_TRUE(world.harness.runUntil([&] { return showsStartPage(world); }));

    // One reset for a new day, through the one timer.
    world.harness.background();
    // 86400 seconds is exactly one day, passed while the app is in the background.
    world.advanceClock(86400);
    world.harness.foreground();
    ASSERT_TRUE(world.waitForLog(kDayLine, 2));
    // Leaves time for a surplus sync to show up. The total must be 2, one from the launch and one
    // from the return, and just one of them may report a new day.
    world.harness.runFor(2.0);
    EXPECT_EQ(world.logCount(std::string(kDayLine) + "1"), 1u);
    EXPECT_EQ(world.logCount("RecoveryTimeManager::syncNtp"), 2u);
}
