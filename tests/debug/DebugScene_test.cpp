/*
 * Calls the debug screen's button handlers directly and checks what they write to the preference
 * store. openDebug() boots a world, optionally with a preset for the store, and shows the screen;
 * a test then fires a handler and reads the store, either key by key or as a dump. Where the exact
 * set of writes matters, dumps from before and after go through changed(). Some handlers also act
 * on singletons such as EventManager and TicketManager, which are checked beside the stored keys.
 */
#include "Debug/DebugScene.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "core/TimeManager.h"
#include "korrin2d/platform/Device.h"
#include "korrin2d/scene/Label.h"
#include "scenes/ScenesWorld.h"
#include "story/EventManager.h"
#include "story/EventUtils.h"
#include "story/GameData.h"
#include "story/TicketManager.h"

namespace {

using Dump = std::map<std::string, std::string>;

// A map makes the dump searchable by key and lets two dumps be compared whatever order the store
// lists them in.
Dump dumpOf(ScenesWorld& world) {
    Dump out;
    for (const auto& kv : world.harness.storeDump())
        out[kv.first] = kv.second;
    return out;
}

// The keys whose values changed (or appeared).
Dump changed(const Dump& before, const Dump& after) {
    // Walks only the later dump: a key that was removed does not show up, nor does one rewritten
    // with the value it already had.
    Dump out;
    for (const auto& kv : after) {
        auto it = before.find(kv.first);
        if (it == before.end() || it->second != kv.second)
            out[kv.first] = kv.second;
    }
    return out;
}

// rfind with position 0 can match only at the very start, which makes it a "starts with" test.
size_t countPrefix(const Dump& dump, const std::string& prefix, const std::string& value) {
    size_t n = 0;
    for (const auto& kv : dump)
        if (kv.first.rfind(prefix, 0) == 0 && kv.second == value)
            ++n;
    return n;
}

// Gives null when the screen is missing or of another type. EXPECT is used because ASSERT works
// only in functions that return void.
DebugScene* openDebug(ScenesWorld& world, const std::function<void()>& preset = nullptr) {
    EXPECT_TRUE(world.boot(preset));
    world.show(DebugScene::scene());
    return dynamic_cast<DebugScene*>(world.screen("DebugScene"));
}

}  // namespace

TEST(DebugScene, IsTheProfileTagAndLogsItsEntry) {
    ScenesWorld world;
    DebugScene* debug = openDebug(world);
    ASSERT_NE(debug, nullptr);
    EXPECT_EQ(debug->getTag(), 10002);
    EXPECT_EQ(debug->eventMonth, 0);
    EXPECT_TRUE(world.harness.log().contains("[onEnter()] (DebugScene.cpp:"));
    // The back key must not leave this screen; the three frames give a change of screen time to
    // show itself.
    world.harness.pressBack();
    world.harness.step(3);
    EXPECT_EQ(world.runningScreen(), "DebugScene");
    auto* days = dynamic_cast<korrin2d::Label*>(debug->getChildByTag(DebugScene::LOGIN_DAYS_LABEL_TAG));
    ASSERT_NE(days, nullptr);
    EXPECT_EQ(days->getString(), "ログイン日数: 0");
}

TEST(DebugScene, TheEventMonthWrapsBothWaysAndStartOnlyTestsAChosenMonth) {
    ScenesWorld world;
    DebugScene* debug = openDebug(world);
    // The handler takes the direction from the sender's tag, 1 for down and 2 for up, so bare
    // nodes can stand in for the buttons. The month runs from 0 to 12, and 0 means "follow the
    // clock": down from 0 gives 12, up from 12 gives 0 again, and five more steps up give 5.
    korrin2d::Node* down = korrin2d::Node::create();
    down->setTag(1);
    korrin2d::Node* up = korrin2d::Node::create();
    up->setTag(2);
    debug->onBtnChangeEvent(down);
    EXPECT_EQ(debug->eventMonth, 12);
    EXPECT_EQ(debug->eventLabel->getString(), "12月のイベントを開始");
    debug->onBtnChangeEvent(up);
    EXPECT_EQ(debug->eventMonth, 0);
    EXPECT_EQ(debug->eventLabel->getString(), "時計通りにイベントを開始");
    for (int i = 0; i < 5; ++i)
        debug->onBtnChangeEvent(up);
    EXPECT_EQ(debug->eventLabel->getString(), "5月のイベントを開始");

    debug->eventMonth = 0;
    // With month 0 the start button turns on no test mode and leaves the event id at 0.
    debug->onBtnStart(nullptr);
    EXPECT_FALSE(EventManager::getInstance()->isTestMode());
    EXPECT_EQ(EventUtils::getEventId(), 0);
    EXPECT_TRUE(world.waitForScreen("SplashScene", 1.0));

    // Starting has moved on to the splash screen, so the debug screen is shown anew and its
    // pointer fetched again before use.
    world.show(DebugScene::scene());
    debug = dynamic_cast<DebugScene*>(world.screen("DebugScene"));
    debug->eventMonth = 3;
    debug->onBtnStart(nullptr);
    EXPECT_TRUE(EventManager::getInstance()->isTestMode());
    EXPECT_EQ(EventUtils::getEventId(), 2001);
}

TEST(DebugScene, TheHeartButtonsWriteBothAllowancesAndTheHearts) {
    // One heart button: the stock goes to both allowance keys, the plain one and that of event
    // 2001, and the hearts go to ticket_num. recoverKeys marks the button that also sets the
    // recovery time, to 1 minute 0 seconds.
    struct Case {
        void (DebugScene::*handler)(korrin2d::Ref*);
        int stock, hearts;
        bool recoverKeys;
    };
    const Case cases[] = {{&DebugScene::onBtnHeartEmpty, 0, 0, true},
                          {&DebugScene::onBtnHeartMax, 5, 350, false},
                          {&DebugScene::onBtnHeartSet, 1, 5, false}};
    for (const Case& c : cases) {
        ScenesWorld world;
        // 7 is none of the targets 0, 350 and 5, so ticket_num appears among the changed keys in
        // every case.
        DebugScene* debug = openDebug(world, [&] { world.store()->setIntegerForKey("ticket_num", 7); });
        EXPECT_EQ(TicketManager::getInstance()->getTicketNum(), 7);
        const Dump before = dumpOf(world);
        (debug->*c.handler)(nullptr);
        const Dump diff = changed(before, dumpOf(world));
        Dump expected = {{"heart_stock_num", std::to_string(c.stock)},
                         {"heart_stock_num_event2001", std::to_string(c.stock)},
                         {"ticket_num", std::to_string(c.hearts)}};
        if (c.recoverKeys) {
            expected["heart_recover_time_min"] = "1";
            expected["heart_recover_time_sec"] = "0";
        }
        // Comparing the whole difference also catches a handler that changes a key it should leave
        // alone.
        EXPECT_EQ(diff, expected);
        EXPECT_EQ(TicketManager::getInstance()->getTicketNum(), c.hearts);
    }
}

TEST(DebugScene, TheStoryJumpMarksTheStoriesBeforeTheChosenOne) {
    struct Case {
        const char* scenario;
        const char* story;
        std::string progress;
        size_t readStoriesOfCharacter0;
    };
    // Character 0's main route: g_character_story_num rows of scenario 1 and 2.
    const int s1 = g_character_story_num[0][0][0];
    const int s2 = g_character_story_num[0][0][1];
    size_t all = 0;
    for (int i = 0; i < g_chapter_num[0][0]; ++i)
        all += g_character_story_num[0][0][i];
    // Stories before the chosen one count as read. Scenario 3, story 2 gives all of scenarios 1
    // and 2 plus one story. Scenario 19, story 5 takes the total, subtracts scenario 19 and adds
    // its first four. Numbers past the end, 99 and 99, mark everything, and empty boxes mark
    // nothing and store 0 for both numbers.
    const Case cases[] = {
        {"", "", "0,1,0", 0},         {"3", "2", "3,1,2", size_t(s1 + s2 + 1)},
        {"1", "1", "1,1,1", 0},       {"19", "5", "19,1,5", all - g_character_story_num[0][0][18] + 4},
        {"99", "99", "99,1,99", all},
    };
    for (const Case& c : cases) {
        ScenesWorld world;
        DebugScene* debug = openDebug(world);
        debug->scenarioBox->setText(c.scenario);
        debug->storyBox->setText(c.story);
        const Dump before = dumpOf(world);
        debug->onBtnBonusJump(nullptr);
        const Dump diff = changed(before, dumpOf(world));
        // at() throws for a key missing from the difference, so this also proves that the jump
        // changed the value.
        EXPECT_EQ(diff.at("install_state"), "1");
        for (int chara = 0; chara < CHARA_NUM; ++chara)
            EXPECT_EQ(diff.at("story_progress_" + std::to_string(chara)), c.progress) << c.scenario;
        EXPECT_EQ(countPrefix(diff, "story_varen_", "2"), c.readStoriesOfCharacter0)
            << c.scenario << "/" << c.story;
        // Looks at the changed story keys of all characters, progress aside: the jump may set them
        // to 2 and to nothing else.
        size_t other = 0;
        for (const auto& kv : diff)
            if (kv.first.rfind("story_", 0) == 0 && kv.first.rfind("story_progress_", 0) != 0 &&
                kv.second != "2")
                ++other;
        EXPECT_EQ(other, 0u);
    }
}

TEST(DebugScene, TheResetPutsANewGameWithTheEventId2010AndKeepsTheLaterEventFlags) {
    ScenesWorld world;
    // Seeds a game in progress with values that differ from those of a new game, so that each
    // later check shows a real write or a real survival.
    DebugScene* debug = openDebug(world, [&] {
        korrin2d::UserDefault* s = world.store();
        s->setIntegerForKey("install_state", 1);
        s->setIntegerForKey("event_story_cleared_flag_hyper_happy_0_2001", 1);
        s->setIntegerForKey("event_story_cleared_flag_ultra_happy_0_2001", 1);
        s->setIntegerForKey("event_story_cleared_flag_normal_0_2001", 1);
        s->setStringForKey("story_progress_8", "3,1,1");
        s->setIntegerForKey("continue_login_days", 9);
    });
    debug->onBtnReset(nullptr);
    const Dump after = dumpOf(world);
    EXPECT_EQ(after.at("select_event_id"), "2010");
    EXPECT_EQ(after.at("install_state"), "0");
    EXPECT_EQ(after.at("story_progress_8"), "1,1,1");
    EXPECT_EQ(after.at("continue_login_days"), "0");
    EXPECT_EQ(after.at("ticket_num"), "5");
    EXPECT_EQ(after.at("heart_stock_num"), "5");
    EXPECT_EQ(after.at("event_story_cleared_flag_normal_0_2001"), "0");
    // These two event flags keep their 1, while the normal one of the same event goes to 0, as
    // does the ultra happy flag without the event prefix.
    EXPECT_EQ(after.at("event_story_cleared_flag_hyper_happy_0_2001"), "1");
    EXPECT_EQ(after.at("event_story_cleared_flag_ultra_happy_0_2001"), "1");
    EXPECT_EQ(after.at("story_cleared_flag_ultra_happy_0"), "0");
    // Every story of both routes, including the table's guarded past-the-end subs, is 0.
    EXPECT_GT(countPrefix(after, "story_varen_", "0"), 0u);
    // Means something only together with the check above: without any story keys, a count of zero
    // would pass as well.
    EXPECT_EQ(countPrefix(after, "story_varen_", "2"), 0u);
}

TEST(DebugScene, TheLastChapterAndTheClearLeaveThePrologueModeAndMarkTheRoutes) {
    // Story type 3 is moved to 2 by the button, while type 1 has to stay as it is.
    for (int mode : {3, 1}) {
        ScenesWorld world;
        DebugScene* debug =
            openDebug(world, [&] { world.store()->setIntegerForKey("select_typeof_story", mode); });
        debug->onBtnLastChapter(nullptr);
        Dump after = dumpOf(world);
        EXPECT_EQ(after.at("select_typeof_story"), mode == 3 ? "2" : "1");
        EXPECT_EQ(after.at("last_get_time"), "Mon Oct 19 18:16:08 2015 JST");
        // Chapters are numbered from 1, so the chapter count is also the number of the last
        // chapter.
        const int last = g_chapter_num[0][0];
        EXPECT_EQ(after.at("story_progress_0"), std::to_string(last) + ",1,1");
        EXPECT_EQ(after.at("prologue_state_event2001"), "1");
        // The last chapter is where play resumes, so its first story must have no key at all,
        // while the chapters before it are marked 2.
        EXPECT_EQ(after.count("story_varen_" + std::to_string(last) + "_1_1"), 0u);
        EXPECT_EQ(after.at("story_varen_1_1_1"), "2");

        // Builds on the state left by the previous button: now the last chapter is marked too, the
        // story number in the progress drops to 0 and the cleared flags are set.
        debug->onBtnClear(nullptr);
        after = dumpOf(world);
        EXPECT_EQ(after.at("story_progress_0"), std::to_string(last) + ",1,0");
        EXPECT_EQ(after.at("story_varen_" + std::to_string(last) + "_1_1"), "2");
        EXPECT_EQ(after.at("story_cleared_flag_ultra_happy_0"), "1");
        EXPECT_EQ(after.at("event_story_cleared_flag_normal_0_2001"), "1");
        EXPECT_EQ(after.count("event_story_cleared_flag_hyper_happy_0_2001"), 0u);
    }
}

TEST(DebugScene, TheLoginDaysNeverGoBelowZeroAndMoveTheLastLaunchADayBack) {
    ScenesWorld world;
    DebugScene* debug = openDebug(world, [&] { world.store()->setIntegerForKey("continue_login_days", 1); });
    // The tags run opposite to those of the event month buttons: here 2 counts down and 1 counts
    // up.
    korrin2d::Node* down = korrin2d::Node::create();
    down->setTag(2);
    korrin2d::Node* up = korrin2d::Node::create();
    up->setTag(1);
    debug->onBtnLoginCount(down);
    // From 1, the first press gives 0 and the second must stay there. Had -1 been kept, the press
    // up would end at 0 instead of 1.
    debug->onBtnLoginCount(down);
    EXPECT_EQ(world.store()->getIntegerForKey("continue_login_days"), 0);
    debug->onBtnLoginCount(up);
    EXPECT_EQ(world.store()->getIntegerForKey("continue_login_days"), 1);
    auto* days = dynamic_cast<korrin2d::Label*>(debug->getChildByTag(DebugScene::LOGIN_DAYS_LABEL_TAG));
    EXPECT_EQ(days->getString(), "ログイン日数: 1");
    // One day is 86400 seconds. The tolerance of one second covers the clock ticking over between
    // the handler and this reading.
    const int expected = static_cast<int>(TimeManager::getInstance()->getSeconds()) - 86400;
    EXPECT_NEAR(world.store()->getIntegerForKey("prev_launch_time"), expected, 1);
    EXPECT_EQ(world.store()->getIntegerForKey("temp_continue_login_days_update", -1), 0);
}

TEST(DebugScene, TheNewFeaturesResetTakesTheStoredEventId) {
    // The event id becomes part of the key name, and 0 is no special case: prologue_state_event0
    // is reset just like prologue_state_event2001.
    for (int event : {0, 2001}) {
        ScenesWorld world;
        DebugScene* debug = openDebug(world, [&] {
            world.store()->setIntegerForKey("select_event_id", event);
            world.store()->setIntegerForKey(korrin2d::StringUtils::format("prologue_state_event%d", event),
                                            1);
            world.store()->setBoolForKey("is_main_story_started", true);
            world.store()->setBoolForKey("is_review_finished", true);
        });
        debug->onBtnNewUserPolicy(nullptr);
        EXPECT_EQ(world.store()->getIntegerForKey(
                      korrin2d::StringUtils::format("prologue_state_event%d", event), -1),
                  0);
        // Preset to true and read with the default true, so only a stored false can pass.
        EXPECT_FALSE(world.store()->getBoolForKey("is_main_story_started", true));
        EXPECT_FALSE(world.store()->getBoolForKey("is_review_finished", true));
        EXPECT_EQ(world.store()->getIntegerForKey("review_later_counter"), 3);
        EXPECT_TRUE(world.harness.log().contains("RecoveryTimeManager::syncNtp"));
    }
}
