/*
 * Shows the home screen on prepared stores and checks what it reads, displays and writes back. A
 * test usually fills the key-value store through openHome, which boots the app and shows a
 * TitleScene, then taps a button or calls a handler, runs frames and looks at the store, the scene
 * tree, the Java side or the next screen. Keys for position, partner and mode must be set before
 * the screen is shown, since it takes them up while it is built; the allowance and notice keys are
 * read again about every 0.5 s. A pointer to the screen is good only until the next screen
 * replaces it.
 */
#include "scenes/TitleScene.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "ScenesWorld.h"
#include "core/HostConfig.h"
#include "korrin2d/scene/Label.h"
#include "ad/MovieAdAddTicketPopup.h"
#include "core/AppConfigUtils.h"
#include "ad/MovieAdFinishPopup.h"
#include "korrin2d/audio/AudioEngine.h"
#include "korrin2d/events/NotificationCenter.h"
#include "korrin2d/scene/Sprite.h"
#include "story/BonusStorySelectModalLayer.h"
#include "story/HeartRefreshSelectModalLayer.h"
#include "story/StoryScene.h"
#include "story/StorySelectModalLayer.h"

namespace {

using Preset = std::function<void(korrin2d::UserDefault*)>;

// Boots on a store with the first run complete and the given keys, and shows a home screen.
TitleScene* openHome(ScenesWorld& world, const Preset& preset = nullptr) {
    // The preset runs inside the boot and after the two defaults, so a test can overwrite them and
    // is still ahead of the screen. EXPECT is used because ASSERT cannot leave a function that
    // returns a value.
    EXPECT_TRUE(world.boot([&] {
        world.store()->setIntegerForKey("install_state", 1);
        world.store()->setIntegerForKey("selected_language", 0);
        if (preset)
            preset(world.store());
    }));
    world.show(TitleScene::scene(false));
    // Belongs to the running scene, so the caller neither frees it nor uses it after another
    // show().
    return world.harness.find<TitleScene>();
}

// Searches anew on each call, because flashes and balloons come and go during a test. The heart
// view itself must exist; null stands for a missing child inside it.
korrin2d::Node* heartChild(TitleScene* home, int tag) {
    return home->getChildByTag(TitleScene::HEART_VIEW_TAG)->getChildByTag(tag);
}

}  // namespace

// --- construction ----------------------------------------------------------------------------------------

struct PositionCase {
    const char* name;
    const char* progress;  // null: unset
    // The expected position, counted from 1.
    int scenario, sub, story;
    // Whether the timer that changes the background image must be running: yes for chapters 3 and
    // 19 in the cases below, no at the fallback 1, 1, 1.
    bool faceTimer;
    // Whether a complaint about the stored text is expected in the log.
    bool logged;
    // Used twice: it prepares the store as a finished route, and it is the expected answer to
    // whether the story-end button is shown.
    bool finished;
};

class TitleScenePosition : public ::testing::TestWithParam<PositionCase> {};

TEST_P(TitleScenePosition, IsReadFromTheProgressTextInsideTheStoryTables) {
    const PositionCase c = GetParam();
    ScenesWorld world;
    TitleScene* home = openHome(world, [&](korrin2d::UserDefault* s) {
        if (c.progress)
            s->setStringForKey("story_progress_0", c.progress);
        // The read mark has to go with the flags. The screen repairs the flags while it is built
        // and takes the normal one back when the first story of chapter 15 is unread.
        if (c.finished)
            s->setIntegerForKey("story_varen_15_1_1", 2);
        if (c.finished)
            for (const char* flag : {"normal", "happy", "super_happy", "hyper_happy", "ultra_happy"})
                s->setIntegerForKey(std::string("story_cleared_flag_") + flag + "_0", 1);
    });
    ASSERT_NE(home, nullptr);
    EXPECT_EQ(home->scenario_num, c.scenario);
    EXPECT_EQ(home->scenario_sub_num, c.sub);
    EXPECT_EQ(home->story_num, c.story);
    EXPECT_EQ(home->isScheduled(schedule_selector(TitleScene::onChangeBGImage)), c.faceTimer);
    EXPECT_EQ(world.harness.log().contains("is outside the story tables"), c.logged);
    EXPECT_EQ(world.harness.findSprite("Title/Normal/sorelune_storyend_btn.png") != nullptr, c.finished);
}

// The text holds chapter, sub and story. A missing third field counts as 1 without a complaint,
// but one bad value throws away the whole text: x,1,2 gives 1, 1, 1 and not 1, 1, 2. Chapter 19 is
// accepted and 20 is not, and story 6 lies outside chapter 1.
INSTANTIATE_TEST_SUITE_P(
    TitleScene, TitleScenePosition,
    ::testing::Values(PositionCase{"Unset", nullptr, 1, 1, 1, false, false, false},
                      PositionCase{"ThreeFields", "3,1,2", 3, 1, 2, true, false, false},
                      PositionCase{"TwoFields", "3,1", 3, 1, 1, true, false, false},
                      PositionCase{"NotANumber", "x,1,2", 1, 1, 1, false, true, false},
                      PositionCase{"Zeros", "0,1,0", 1, 1, 1, false, true, false},
                      PositionCase{"PastTheLastChapter", "20,1,1", 1, 1, 1, false, true, false},
                      PositionCase{"PastTheChaptersStories", "1,1,6", 1, 1, 1, false, true, false},
                      PositionCase{"FinishedRouteKeepsItsPosition", "19,1,7", 19, 1, 7, true, false, true}),
    [](const ::testing::TestParamInfo<PositionCase>& info) { return std::string(info.param.name); });

TEST(TitleScene, CountsAWaitingLoginDayOnce) {
    ScenesWorld world;
    openHome(world, [](korrin2d::UserDefault* s) {
        s->setIntegerForKey("temp_continue_login_days_update", 1);
        s->setIntegerForKey("continue_login_days", 4);
        s->setStringForKey("temp_last_login_update_time", "2026/12/26 09:00:00");
    });
    // The first visit uses up the waiting flag: 4 days become 5, the temporary date becomes the
    // stored one and the flag drops to 0. The second home finds nothing waiting and leaves the 5
    // alone.
    EXPECT_EQ(world.store()->getIntegerForKey("temp_continue_login_days_update", -1), 0);
    EXPECT_EQ(world.store()->getIntegerForKey("continue_login_days"), 5);
    EXPECT_EQ(world.store()->getStringForKey("last_login_update_time"), "2026/12/26 09:00:00");
    world.show(TitleScene::scene(true));
    EXPECT_EQ(world.store()->getIntegerForKey("continue_login_days"), 5);
}

TEST(TitleScene, EventModeCorrectsAPartnerWhoIsNotInTheEvent) {
    ScenesWorld world;
    TitleScene* home = openHome(world, [](korrin2d::UserDefault* s) {
        s->setIntegerForKey("select_typeof_story", 2);
        s->setIntegerForKey("select_event_id", 2001);
        s->setIntegerForKey("select_event_character_id", 6);
    });
    ASSERT_NE(home, nullptr);
    // Partner 6 is not in event 2001. The screen falls back to 0 and also writes it to the store,
    // so that the two agree and the next home does not meet the 6 again.
    EXPECT_EQ(home->chara_id, 0);
    EXPECT_EQ(world.store()->getIntegerForKey("select_event_character_id", -1), 0);
    EXPECT_STREQ(home->folder(), "Event");
}

struct FrameCase {
    float width, height;
    // The expected y of the background picture.
    float y0;
};

class TitleSceneBackground : public ::testing::TestWithParam<FrameCase> {};

TEST_P(TitleSceneBackground, StandsOnTheWindowsBottomOrRises) {
    const FrameCase c = GetParam();
    // The frame size is given when the world is made, before the boot, since the layout of the
    // screen depends on it.
    ScenesWorld world("", korrin2d::Size(c.width, c.height));
    ASSERT_TRUE(world.harness.boot());
    world.show(TitleScene::scene(false));
    korrin2d::Node* background = world.harness.findSprite("Title/Normal/sorelune_top_character_bg.png");
    ASSERT_NE(background, nullptr);
    EXPECT_FLOAT_EQ(background->getPositionY(), c.y0);
}

// The frame of 960 keeps the picture at the bottom and the taller ones lift it. At a width of 640,
// a frame of 1080 x 1920 is 1920 * 640 / 1080 = 1137.8 high, a little more than the 1136 of the
// second case, hence 77 and not 76.
INSTANTIATE_TEST_SUITE_P(TitleScene, TitleSceneBackground,
                         ::testing::Values(FrameCase{640, 960, 0}, FrameCase{640, 1136, 76},
                                           FrameCase{1080, 1920, 77}));

// --- the heart view --------------------------------------------------------------------------------------

TEST(TitleScene, TheRecoveryBalloonShowsTheFirstTimeTheAllowanceRunsOutWithHeartsInHand) {
    ScenesWorld world;
    // heart_stock_num is the allowance that stories are paid from; ticket_num counts the hearts
    // the player holds for a refill. The balloon needs the first at 0 and some of the second.
    TitleScene* home = openHome(world, [](korrin2d::UserDefault* s) {
        s->setIntegerForKey("heart_stock_num", 0);
        s->setIntegerForKey("ticket_num", 2);
    });
    ASSERT_NE(home, nullptr);
    EXPECT_NE(heartChild(home, TitleScene::REFILL_FLASH_TAG), nullptr);
    EXPECT_NE(heartChild(home, TitleScene::RECOVERY_BALLOON_TAG), nullptr);
    EXPECT_NE(heartChild(home, TitleScene::ICON_FLASH_TAG), nullptr);
    // The first key keeps the balloon up and can be turned off again. The second remembers that it
    // was shown, and so prevents a repeat on a later home.
    EXPECT_EQ(world.store()->getIntegerForKey("is_recovery_btn_notify"), 1);
    EXPECT_EQ(world.store()->getIntegerForKey("is_already_recovery_btn_notify_view"), 1);

    // Turned off elsewhere: the balloon and the icon flash go within 0.5 s.
    world.store()->setIntegerForKey("is_recovery_btn_notify", 0);
    // A little longer than the 0.5 s between two reads of the store, so the change has been picked
    // up by then.
    world.harness.runFor(0.55);
    EXPECT_EQ(heartChild(home, TitleScene::RECOVERY_BALLOON_TAG), nullptr);
    EXPECT_EQ(heartChild(home, TitleScene::ICON_FLASH_TAG), nullptr);
    // The refill flash follows the allowance, which is still 0, and not the notice key.
    EXPECT_NE(heartChild(home, TitleScene::REFILL_FLASH_TAG), nullptr);

    // A refill: the allowance picture changes and the refill flash goes.
    world.store()->setIntegerForKey("heart_stock_num", 3);
    world.harness.runFor(0.55);
    EXPECT_EQ(home->shown_stock_num, 3);
    EXPECT_EQ(heartChild(home, TitleScene::REFILL_FLASH_TAG), nullptr);
    EXPECT_NE(world.harness.findSprite("Title/Common/sorelune_heart_3.png"), nullptr);

    // Seen once: the balloon does not come back by itself.
    world.show(TitleScene::scene(false));
    // The home just shown was built with an allowance of 3 and had nothing to announce. The one
    // shown next is built with 0 and two hearts in hand, the state that brought the balloon at
    // first, so only the memory of it keeps the balloon away.
    world.store()->setIntegerForKey("heart_stock_num", 0);
    world.show(TitleScene::scene(false));
    home = world.harness.find<TitleScene>();
    EXPECT_EQ(heartChild(home, TitleScene::RECOVERY_BALLOON_TAG), nullptr);
}

TEST(TitleScene, TheRecoveryTimeBalloonShowsAndItsCloseAreaTurnsItOff) {
    ScenesWorld world;
    TitleScene* home =
        openHome(world, [](korrin2d::UserDefault* s) { s->setIntegerForKey("is_recovery_time_notify", 1); });
    // This balloon is not there when the screen is built, although its key is already set; the
    // first timed read of the store brings it.
    EXPECT_EQ(heartChild(home, TitleScene::RECOVERY_TIME_BALLOON_TAG), nullptr);
    world.harness.runFor(0.55);
    korrin2d::Node* balloon = heartChild(home, TitleScene::RECOVERY_TIME_BALLOON_TAG);
    ASSERT_NE(balloon, nullptr);
    auto* closeArea = world.harness.findByTag(2, balloon);
    ASSERT_NE(closeArea, nullptr);
    // The close area, found by its tag inside the balloon, is passed as the sender. The handler
    // turns the key off, and by the next timed read the balloon is gone.
    home->closeNotifyRecoveryFukidashi(closeArea);
    EXPECT_EQ(world.store()->getIntegerForKey("is_recovery_time_notify", -1), 0);
    world.harness.runFor(0.55);
    EXPECT_EQ(heartChild(home, TitleScene::RECOVERY_TIME_BALLOON_TAG), nullptr);
}

TEST(TitleScene, TheRefillButtonSaysFullOrOpensTheRefillDialog) {
    ScenesWorld world;
    TitleScene* home =
        openHome(world, [](korrin2d::UserDefault* s) { s->setIntegerForKey("heart_stock_num", 5); });
    // With 5 the allowance is full and the button answers with a message. At 4 it opens the
    // dialog, even though no heart is held; the story button further down offers the refill only
    // with a heart in hand.
    home->onBtnRefresh(nullptr);
    world.harness.runFor(0.3);
    EXPECT_NE(world.harness.findLabel("Your stories are already full."), nullptr);
    EXPECT_EQ(world.harness.find<HeartRefreshSelectModalLayer>(), nullptr);

    world.store()->setIntegerForKey("heart_stock_num", 4);
    world.store()->setIntegerForKey("ticket_num", 0);
    world.show(TitleScene::scene(false));
    world.harness.find<TitleScene>()->onBtnRefresh(nullptr);
    EXPECT_NE(world.harness.find<HeartRefreshSelectModalLayer>(), nullptr);
}

// --- entering ----------------------------------------------------------------------------------------------

TEST(TitleScene, TheRefilledMessageShowsOnceAndItsOkClearsTheNewEvent) {
    ScenesWorld world;
    openHome(world, [](korrin2d::UserDefault* s) {
        s->setBoolForKey("login_firsttime_inday", true);
        s->setBoolForKey("is_new_event", true);
        s->setIntegerForKey("login_time_count", 1);
    });
    world.harness.runFor(0.3);
    korrin2d::Label* message = world.harness.findLabel("Your stories have been fully refilled!");
    ASSERT_NE(message, nullptr);
    // Showing the message already uses up the first-login flag and sets login_time_count to 0,
    // while is_new_event waits for the OK. The defaults passed to these reads differ from the
    // expected values, so a missing key would fail the check too.
    EXPECT_FALSE(world.store()->getBoolForKey("login_firsttime_inday", true));
    EXPECT_EQ(world.store()->getIntegerForKey("login_time_count", -1), 0);
    EXPECT_TRUE(world.store()->getBoolForKey("is_new_event", false));
    ASSERT_TRUE(world.harness.tap(world.harness.findSprite("Common/sorelune_btn_ok.png")));
    // The tap is given two frames to close the box and clear the key.
    world.harness.step(2);
    EXPECT_FALSE(world.store()->getBoolForKey("is_new_event", true));
    EXPECT_EQ(world.harness.findLabel("Your stories have been fully refilled!"), nullptr);

    world.show(TitleScene::scene(false));
    world.harness.runFor(0.3);
    EXPECT_EQ(world.harness.findLabel("Your stories have been fully refilled!"), nullptr);
}

// The daily reset rebuilds home while the message box, observed by the old home screen, is open.
TEST(TitleScene, AHomeRebuiltUnderAnOpenMessageBoxFreesTheBoxOnce) {
    ScenesWorld world;
    openHome(world, [](korrin2d::UserDefault* s) { s->setBoolForKey("login_firsttime_inday", true); });
    world.harness.runFor(0.3);
    ASSERT_NE(world.harness.find<PopupModalLayer>(), nullptr);
    // The old home goes away while its box is still open. A box freed by both of them would break
    // here or in the frames that follow.
    world.show(TitleScene::scene(false));
    world.harness.runFor(0.5);
    // The new home opens no box of its own, because the first one has already used up the
    // first-login flag.
    EXPECT_EQ(world.harness.find<PopupModalLayer>(), nullptr);
    EXPECT_NE(world.harness.find<TitleScene>(), nullptr);
}

TEST(TitleScene, EnteringAsksForTheReviewTheStoryEndInterstitialOrTheTextPopup) {
    {
        ScenesWorld world;  // review due: heart_stock_num 0, two login days, counter 3
        openHome(world, [](korrin2d::UserDefault* s) {
            s->setIntegerForKey("heart_stock_num", 0);
            s->setIntegerForKey("continue_login_days", 2);
        });
        EXPECT_TRUE(world.harness.log().contains("showReviewPopup(): mode_type = 1, chara_id = 0"));
        // A home that asks for the review does not request the text popup as well.
        EXPECT_FALSE(world.harness.find<TitleScene>()->text_popup_requested);
    }
    {
        ScenesWorld world;  // neither: the text popup is requested
        TitleScene* home =
            openHome(world, [](korrin2d::UserDefault* s) { s->setIntegerForKey("heart_stock_num", 5); });
        EXPECT_TRUE(home->text_popup_requested);
        EXPECT_TRUE(AdManager::getInstance()->isVisibleImobileTextPopup());
        // The text popup is kept by the ad manager and not by the scene, so the screen has to hide
        // it when it leaves; otherwise it would stay up over the next one.
        world.show(korrin2d::Scene::create());
        EXPECT_FALSE(AdManager::getInstance()->isVisibleImobileTextPopup());
    }
}

TEST(TitleScene, TheBackKeyAsksToLeaveOnceAndNothingAfterLeaving) {
    ScenesWorld world;
    openHome(world);
    auto behaviour = world.java().activity().behaviour();
    // Keeps the app running after the dialog, or the second press and the checks after leaving
    // could not take place.
    behaviour.exitDialogEndsApp = false;
    world.java().activity().setBehaviour(behaviour);
    world.harness.pressBack();
    // The same event again, now posted directly. One dialog has been asked for already, so the
    // count below stays at 1.
    korrin2d::NotificationCenter::getInstance()->postNotification("EVENT_KEY_BACK");
    world.harness.step(2);
    EXPECT_EQ(world.java().activity().state().exitDialogs, 1);

    // Once it has left, the home must no longer listen: a notification that still reached it would
    // raise the count to 2.
    world.show(korrin2d::Scene::create());
    korrin2d::NotificationCenter::getInstance()->postNotification("EVENT_KEY_BACK");
    world.harness.step(2);
    EXPECT_EQ(world.java().activity().state().exitDialogs, 1);
}

TEST(TitleScene, PlaysTheMusicAndUsesTheFolderOfItsMode) {
    // Modes 2 and 3 share the event folder and the event music; only mode 1 is the main route.
    for (int mode : {1, 2, 3}) {
        ScenesWorld world;
        TitleScene* home = openHome(world, [&](korrin2d::UserDefault* s) {
            s->setIntegerForKey("select_typeof_story", mode);
            s->setIntegerForKey("select_event_id", 2001);
        });
        ASSERT_NE(home, nullptr);
        EXPECT_STREQ(home->folder(), mode == 1 ? "Normal" : "Event") << mode;
        // Set anew by each music event, with no stop at the first match, so the last music started
        // is the one that has to be right.
        bool played = false;
        for (const auto& e : korrin2d::AudioEngine::getInstance()->getEvents())
            if (e.kind == korrin2d::AudioEngine::Event::Kind::PlayMusic)
                played = e.path == AudioManager::getBGMFilename(mode == 1 ? BGM_TOP : BGM_EVENT_TOP);
        EXPECT_TRUE(played) << mode;
    }
}

// --- the story button --------------------------------------------------------------------------------------

TEST(TitleScene, AFirstOpeningPaysTheAllowanceAndStartsTheStory) {
    ScenesWorld world;
    TitleScene* home = openHome(world, [](korrin2d::UserDefault* s) {
        // The main stock and the event stock both hold 1, and a single opening takes from both, as
        // the two zeros below show.
        s->setIntegerForKey("heart_stock_num", 1);
        s->setIntegerForKey("heart_stock_num_event2001", 1);
        s->setStringForKey("story_progress_0", "1,1,2");
    });
    // The table counts from 0, so story 2 of the first chapter is found at [0][0][0][1]. The stock
    // checks below rest on a cost of 1; with another value in the table the test stops here.
    const int cost = g_use_stamina_num[0][0][0][1];
    ASSERT_EQ(cost, 1);
    EXPECT_NE(world.harness.findSprite("Title/Normal/sorelune_story_btn.png"), nullptr);
    ASSERT_TRUE(world.harness.tap(world.harness.findSprite("Title/Normal/sorelune_story_btn.png")));
    EXPECT_TRUE(world.store()->getBoolForKey("is_main_story_started", false));
    // 1 marks the story as opened. A story that has been read has 2, the value the repair cases
    // below use.
    EXPECT_EQ(world.store()->getIntegerForKey("story_varen_1_1_2"), 1);
    EXPECT_EQ(world.store()->getIntegerForKey("heart_stock_num", -1), 0);
    EXPECT_EQ(world.store()->getIntegerForKey("heart_stock_num_event2001", -1), 0);
    EXPECT_FALSE(world.java().activity().state().localPushes.empty());
    // The payment and the marks are checked right after the tap; the story screen itself may take
    // up to a second to come.
    ASSERT_TRUE(world.waitForScreen("StoryScene", 1.0));
    auto* story = dynamic_cast<StoryScene*>(world.screen("StoryScene"));
    EXPECT_EQ(story->chara_id, 0);
    EXPECT_EQ(story->mode_type, MODE_TYPE_MAIN);
    EXPECT_EQ(story->scenario_num, 1);
    EXPECT_EQ(story->story_num, 2);
    EXPECT_EQ(story->scene_num, 1);
    EXPECT_EQ(story->love_point, g_love_point[0]);
    EXPECT_FALSE(story->isRecollect);
    (void)home;
}

TEST(TitleScene, AShortAllowanceOffersTheRefillOnlyWithAHeart) {
    // The story costs 1 and the allowance is 0, so it cannot open in either round. With 3 hearts
    // the refill dialog appears, with 0 there is no dialog; the story stays unmarked both times.
    for (int hearts : {3, 0}) {
        ScenesWorld world;
        TitleScene* home = openHome(world, [&](korrin2d::UserDefault* s) {
            s->setIntegerForKey("heart_stock_num", 0);
            s->setIntegerForKey("ticket_num", hearts);
            s->setStringForKey("story_progress_0", "1,1,2");
        });
        home->onBtnGameStart(nullptr);
        world.harness.step(2);
        EXPECT_EQ(world.harness.find<HeartRefreshSelectModalLayer>() != nullptr, hearts > 0);
        EXPECT_EQ(world.store()->getIntegerForKey("story_varen_1_1_2"), 0);
        // Gives a scene change begun by mistake the time to show, since a story screen does not
        // come at once.
        world.harness.runFor(0.6);
        EXPECT_EQ(world.runningScreen(), "TitleScene");
    }
}

TEST(TitleScene, TheFirstEndingStoryOpensTheEndingChoiceAndABonusStoryItsDialog) {
    {
        ScenesWorld world;
        // The endings part at the first story of chapter 15. The button therefore opens a choice
        // over the home screen instead of starting a story, and the choice is not the one used for
        // recollection.
        TitleScene* home = openHome(
            world, [](korrin2d::UserDefault* s) { s->setStringForKey("story_progress_0", "15,1,1"); });
        home->onBtnGameStart(nullptr);
        auto* choice = world.harness.find<StorySelectModalLayer>();
        ASSERT_NE(choice, nullptr);
        EXPECT_FALSE(choice->isRecollection);
        EXPECT_EQ(choice->getLocalZOrder(), 100);
        EXPECT_TRUE(world.harness.log().contains("エンディング分岐"));
    }
    {
        ScenesWorld world;  // chapter 2's bonus story of character 0 is story 4
        TitleScene* home = openHome(world, [](korrin2d::UserDefault* s) {
            s->setStringForKey("story_progress_0", "2,1,4");
            s->setIntegerForKey("story_varen_2_1_4", 1);
        });
        home->onBtnGameStart(nullptr);
        auto* bonus = world.harness.find<BonusStorySelectModalLayer>();
        ASSERT_NE(bonus, nullptr);
        EXPECT_EQ(bonus->chapter, 2);
        EXPECT_EQ(bonus->story, 4);
    }
    {
        ScenesWorld world;  // the same story in event mode has no bonus dialog
        TitleScene* home = openHome(world, [](korrin2d::UserDefault* s) {
            s->setIntegerForKey("select_typeof_story", 2);
            s->setIntegerForKey("select_event_id", 2001);
            // Event progress has a key of its own, made from partner 0 and event 2001, and the
            // event its own stock. The 5 in that stock covers the cost, so the same chapter and
            // story start at once here.
            s->setStringForKey("event_story_progress_0_2001", "2,1,4");
            s->setIntegerForKey("heart_stock_num_event2001", 5);
        });
        home->onBtnGameStart(nullptr);
        EXPECT_EQ(world.harness.find<BonusStorySelectModalLayer>(), nullptr);
        EXPECT_TRUE(world.store()->getBoolForKey("is_event_story_started", false));
        EXPECT_TRUE(world.waitForScreen("StoryScene", 1.0));
    }
}

struct RepairCase {
    const char* name;
    int chara;
    const char* readStory;  // status key set to 2
    const char* flag;       // flag preset to 1, or null
    const char* expectFlag;
    // The value after the home has been built; -1 means the flag was never written.
    int expected;
};

class TitleSceneRepair : public ::testing::TestWithParam<RepairCase> {};

TEST_P(TitleSceneRepair, RepairsTheClearFlagsOfTheFirstThreeRoutes) {
    const RepairCase c = GetParam();
    ScenesWorld world;
    // Nothing is tapped in this test: showing the screen is enough to have the flags repaired.
    openHome(world, [&](korrin2d::UserDefault* s) {
        s->setIntegerForKey("select_character_id", c.chara);
        if (c.readStory)
            s->setIntegerForKey(c.readStory, 2);
        if (c.flag)
            s->setIntegerForKey(c.flag, 1);
    });
    EXPECT_EQ(world.store()->getIntegerForKey(c.expectFlag, -1), c.expected);
}

// Reading story 5 of chapters 15, 16, 17, 18 and 19 raises the normal, happy, super, hyper and
// ultra flags in this order. The repair also goes the other way: a normal flag without the first
// story of chapter 15 read falls back to 0. Partner 3 is outside the repaired routes, so its flag
// stays unwritten.
INSTANTIATE_TEST_SUITE_P(
    TitleScene, TitleSceneRepair,
    ::testing::Values(
        RepairCase{"UltraRead", 0, "story_varen_19_1_5", nullptr, "story_cleared_flag_ultra_happy_0", 1},
        RepairCase{"HyperRead", 1, "story_tolmic_18_1_5", nullptr, "story_cleared_flag_hyper_happy_1", 1},
        RepairCase{"SuperRead", 2, "story_brisa_17_1_5", nullptr, "story_cleared_flag_super_happy_2", 1},
        RepairCase{"HappyRead", 0, "story_varen_16_1_5", nullptr, "story_cleared_flag_happy_0", 1},
        RepairCase{"NormalRead", 0, "story_varen_15_1_5", nullptr, "story_cleared_flag_normal_0", 1},
        RepairCase{"NormalWithoutItsFirstStory", 1, nullptr, "story_cleared_flag_normal_1",
                   "story_cleared_flag_normal_1", 0},
        RepairCase{"NotForCharacterThree", 3, "story_ondrel_19_1_5", nullptr,
                   "story_cleared_flag_ultra_happy_3", -1}),
    [](const ::testing::TestParamInfo<RepairCase>& info) { return std::string(info.param.name); });

// --- modes and the partner choice --------------------------------------------------------------------------

TEST(TitleScene, TheModeSwitchGoesBothWays) {
    {
        ScenesWorld
            world;  // into the event: its partner corrected, its prologue (not offered) counted as seen
        TitleScene* home = openHome(world, [](korrin2d::UserDefault* s) {
            s->setIntegerForKey("select_event_id", 2001);
            s->setIntegerForKey("select_event_character_id", 7);
        });
        // The handler writes partner, mode and prologue state to the store at once. The scene
        // change follows later, and the new home builds itself from these keys.
        home->onBtnClickToEvent();
        EXPECT_EQ(world.store()->getIntegerForKey("select_event_character_id"), 0);
        EXPECT_EQ(world.store()->getIntegerForKey("select_typeof_story"), 2);
        EXPECT_EQ(world.store()->getIntegerForKey("prologue_state_event2001"), 1);
        // home is only compared from here on. The old screen goes away with the switch, so the new
        // one is looked up before its folder is read.
        ASSERT_TRUE(world.harness.runUntil([&] { return world.harness.find<TitleScene>() != home; }, 1.0));
        EXPECT_STREQ(world.harness.find<TitleScene>()->folder(), "Event");
    }
    {
        ScenesWorld world;  // back to the main route
        TitleScene* home = openHome(world, [](korrin2d::UserDefault* s) {
            s->setIntegerForKey("select_typeof_story", 2);
            s->setIntegerForKey("select_event_id", 2001);
            s->setIntegerForKey("prologue_state_event2001", 1);
        });
        home->onBtnChangeMode(nullptr);
        EXPECT_EQ(world.store()->getIntegerForKey("select_typeof_story"), 1);
        EXPECT_TRUE(world.store()->getBoolForKey("is_tap_event_to_main", false));
        ASSERT_TRUE(world.harness.runUntil([&] { return world.harness.find<TitleScene>() != home; }, 1.0));
        EXPECT_STREQ(world.harness.find<TitleScene>()->folder(), "Normal");
    }
}

TEST(TitleScene, TheEventProloguePlaysAsTheMainPartnersPrologue) {
    ScenesWorld world;
    TitleScene* home = openHome(world, [](korrin2d::UserDefault* s) {
        s->setIntegerForKey("select_event_id", 2001);
        s->setIntegerForKey("select_character_id", 2);
    });
    home->onPlayPrologueEvent();
    // The main partner 2 is taken over as the event's partner 2, yet the prologue runs under
    // chara_id 8. Its mode type is the prologue and not the event, with the event id passed along
    // beside it.
    EXPECT_EQ(world.store()->getIntegerForKey("select_event_character_id"), 2);
    ASSERT_TRUE(world.waitForScreen("StoryScene", 1.0));
    auto* story = dynamic_cast<StoryScene*>(world.screen("StoryScene"));
    EXPECT_EQ(story->chara_id, 8);
    EXPECT_EQ(story->mode_type, MODE_TYPE_PROLOGUE);
    EXPECT_EQ(story->event_id, 2001);
    EXPECT_EQ(story->love_point, 100);
}

TEST(TitleScene, APartnerChoiceWithANewEventPendingReturnsToTheMainModeUnstored) {
    ScenesWorld world;
    TitleScene* home = openHome(world, [](korrin2d::UserDefault* s) {
        s->setIntegerForKey("select_typeof_story", 2);
        s->setIntegerForKey("select_event_id", 2001);
        s->setIntegerForKey("select_character_id", 4);
    });
    // Set after the home has been built, so the handler has to ask for the pending event at the
    // moment of the choice.
    EventManager::getInstance()->setHasNewEvent(true);
    home->onCharaSelect(1);
    // The choice of partner 1 is dropped: the mode goes back to 1, no key for an event partner
    // appears, and the main partner is still 4.
    EXPECT_EQ(world.store()->getIntegerForKey("select_typeof_story"), 1);
    EXPECT_FALSE(world.store()->hasKey("select_event_character_id"));
    EXPECT_EQ(world.store()->getIntegerForKey("select_character_id"), 4);
}

TEST(TitleScene, TheFirstTapOnThePartnerChoiceStopsItsFlash) {
    ScenesWorld world;
    openHome(world);
    korrin2d::Node* button = world.harness.findSprite("Title/Common/sorelune_btn_chara_select.png");
    ASSERT_NE(button, nullptr);
    ASSERT_NE(button->getChildByTag(TitleScene::CHARA_SELECT_FLASH_TAG), nullptr);
    ASSERT_TRUE(world.harness.tap(button));
    // The flash is gone with the tap itself, before the popup has been waited for. The stored key
    // then keeps a home built later from flashing again.
    EXPECT_EQ(button->getChildByTag(TitleScene::CHARA_SELECT_FLASH_TAG), nullptr);
    EXPECT_EQ(world.store()->getIntegerForKey("is_tap_chara_select"), 1);
    world.harness.runFor(0.3);
    EXPECT_NE(world.harness.find<CharaSelectPopup>(), nullptr);
    world.show(TitleScene::scene(false));
    // Looked up again, since the earlier button went away with its screen.
    EXPECT_EQ(world.harness.findSprite("Title/Common/sorelune_btn_chara_select.png")
                  ->getChildByTag(TitleScene::CHARA_SELECT_FLASH_TAG),
              nullptr);
}

// --- the rewarded video
// --------------------------------------------------------------------------------------

struct RewardCase {
    int piecesHeld;
    // Tells which of two popups must come: true for the one about a full ticket, false for the one
    // about a single piece. The other must be absent.
    bool addTicketPopup;
};

class TitleSceneReward : public ::testing::TestWithParam<RewardCase> {};

// The handlers come from a worker thread; the reward is granted on the main thread, also when the home screen
// that asked was replaced in between, and the text-popup value goes only to the screen that asked.
TEST_P(TitleSceneReward, IsGrantedWithoutTheScreenThatAsked) {
    const RewardCase c = GetParam();
    ScenesWorld world;
    TitleScene* home = openHome(world, [&](korrin2d::UserDefault* s) {
        s->setIntegerForKey("ticket_piece_num", c.piecesHeld);
        s->setIntegerForKey("ticket_num", 0);
        s->setIntegerForKey("heart_stock_num", 5);
    });
    // The config sets how many pieces make a ticket. Both cases are worked out for 3, so another
    // value stops the test at the next line.
    world.loadSampleConfig();
    ASSERT_EQ(AppConfigUtils::getMaxPieceNum(), 3);
    const int countBefore = AdManager::getInstance()->getNowMoviePlayCount();
    // The caller is the serial number of the screen, cast to a pointer, and not its address. The
    // callbacks can thus find out whether that screen is still shown without touching a freed
    // object. It must be read before the next line replaces home.
    void* caller = reinterpret_cast<void*>(home->getSerial());
    world.show(TitleScene::scene(false));  // the daily reset rebuilds home while the video plays
    // Puts the popup in a known state, so that a value handed back for the old screen would show
    // as a change at the end.
    AdManager::getInstance()->setVisibleImobileTextPopup(false);
    const bool visibleBefore = AdManager::getInstance()->isVisibleImobileTextPopup();
    // Shown comes before closed, both from the worker. Their effects are looked for only after the
    // join and two frames on this thread, because the rewards are granted there.
    std::thread worker([caller] {
        TitleScene::onShownRewardedVideo(true, 0, caller);
        TitleScene::onClosedRewardedVideo(caller);
    });
    worker.join();
    world.harness.step(2);
    EXPECT_EQ(AdManager::getInstance()->getNowMoviePlayCount(), countBefore + 1);
    EXPECT_EQ(world.harness.find<MovieAdAddTicketPopup>() != nullptr, c.addTicketPopup);
    EXPECT_EQ(world.harness.find<MovieAdFinishPopup>() != nullptr, !c.addTicketPopup);
    if (!c.addTicketPopup) {
        // One video is worth one piece: with 0 held before, the popup has to say 1.
        EXPECT_EQ(world.harness.find<MovieAdFinishPopup>()->addPieceNum, c.piecesHeld + 1);
    }
    EXPECT_EQ(TicketManager::getInstance()->getTicketNum(), c.addTicketPopup ? 1 : 0);
    EXPECT_TRUE(world.harness.log().contains("the home screen that asked is no longer shown"));
    EXPECT_EQ(AdManager::getInstance()->isVisibleImobileTextPopup(), visibleBefore);
}

// With 2 pieces held the new one makes 3, which gives a ticket; with 0 it makes 1, and the number
// of tickets stays 0.
INSTANTIATE_TEST_SUITE_P(TitleScene, TitleSceneReward,
                         ::testing::Values(RewardCase{2, true}, RewardCase{0, false}));

TEST(TitleScene, AVideoWithoutRewardGrantsNothingButStillHandsBackTheTextPopup) {
    ScenesWorld world;
    TitleScene* home =
        openHome(world, [](korrin2d::UserDefault* s) { s->setIntegerForKey("heart_stock_num", 5); });
    // The popup must have been asked for at the start, because this request is what the closing
    // video gives back.
    ASSERT_TRUE(home->text_popup_requested);
    // The text popup is hidden although the video is refused, so its return at the end must come
    // from the callbacks below.
    home->onMoviePlay();  // no ad core: refused, nothing asked
    EXPECT_FALSE(AdManager::getInstance()->isVisibleImobileTextPopup());
    void* caller = reinterpret_cast<void*>(home->getSerial());
    std::thread worker([caller] {
        // This time the screen that asked is still running, so its serial matches and the close
        // restores the popup. The first argument says that no reward is due, so neither the play
        // count nor a popup may change.
        TitleScene::onShownRewardedVideo(false, 4002, caller);
        TitleScene::onClosedRewardedVideo(caller);
    });
    worker.join();
    world.harness.step(2);
    EXPECT_EQ(world.harness.find<MovieAdFinishPopup>(), nullptr);
    EXPECT_EQ(world.harness.find<MovieAdAddTicketPopup>(), nullptr);
    EXPECT_EQ(AdManager::getInstance()->getNowMoviePlayCount(), 0);
    EXPECT_TRUE(AdManager::getInstance()->isVisibleImobileTextPopup());
}

TEST(TitleScene, TheRecommendButtonCarriesTheNameAndOpensTheGamesPage) {
    ScenesWorld world;
    openHome(world, [](korrin2d::UserDefault* s) { s->setStringForKey("first_name", "Mira"); });
    // The stored first name stands on a line of its own above the fixed text.
    korrin2d::Label* line = world.harness.findLabel("Mira\nFall in love some more?");
    ASSERT_NE(line, nullptr);
    world.harness.runFor(1.0);  // the entrance ends where it began
    korrin2d::Node* button = world.harness.findByTag(TitleScene::RECOMMEND_TAG);
    ASSERT_NE(button, nullptr);
    // The entrance moves the button and must leave it exactly at its resting height.
    EXPECT_FLOAT_EQ(button->getPositionY(), 224);
    ASSERT_TRUE(world.harness.tap(world.harness.findSprite("Title/Common/sorelune_recommend_btn.png")));
    // One frame passes before the opened pages are read. Exactly one is expected, so a tap handled
    // twice would fail as well.
    world.harness.step();
    const auto urls = world.java().activity().state().openedUrls;
    ASSERT_EQ(urls.size(), 1u);
    EXPECT_EQ(urls[0], HostConfig::gamesPageUrl());
}
