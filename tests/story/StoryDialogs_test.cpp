// The dialogs around the start and the end of a story: heart refill, ending choice, bonus choice, story
// groups and the route-finished dialog.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "StoryPlayerWorld.h"
#include "core/CustomMenu.h"
#include "core/PopupModalLayer.h"
#include "korrin2d/scene/Label.h"
#include "korrin2d/scene/Menu.h"
#include "korrin2d/scene/Scene.h"
#include "story/BonusStoryConfig.h"
#include "story/BonusStorySelectModalLayer.h"
#include "story/GroupStoryNotifyPopup.h"
#include "story/HeartRefreshSelectModalLayer.h"
#include "story/ScenarioEndModalLayer.h"
#include "story/StoryGroupConfig.h"
#include "story/StorySelectModalLayer.h"
#include "story/TicketManager.h"
#include "scenes/HowtoScene.h"
#include "scenes/TitleScene.h"

namespace {

// Gives null when the node found is not a menu item, so a caller has to check the result before
// using it.
korrin2d::MenuItem* item(testing_support::Harness& h, const std::string& picture) {
    return dynamic_cast<korrin2d::MenuItem*>(h.findSprite(picture));
}

// Button pictures count from 1, unlike the index the dialog logs.
std::string refillButton(int i) {
    return "Title/Refresh/sorelune_recovery_" + std::to_string(i) + ".png";
}

}  // namespace

TEST(HeartRefreshSelectModalLayer, ButtonsAndRefills) {
    struct Case {
        int allowance, hearts, button;
        int heartsAtPress;  // the hearts when the press arrives
        std::vector<int> enabled;
        int newAllowance, newHearts;
        const char* message;  // "" when no message box opens
    };
    // The enabled buttons run from 1 to the smaller of 5 minus the allowance and the hearts left.
    // With 3 and 10 that is min(2, 10) = 2; with 0 and 2 it is min(5, 2) = 2; a full allowance or
    // no hearts leaves none. Each unit costs one heart, so the first case goes from 3 to 5 while
    // the hearts fall from 10 to 8.
    const std::vector<Case> cases = {
        {3, 10, 2, 10, {1, 2}, 5, 8, "refilled 2 stories"},
        {0, 2, 2, 2, {1, 2}, 2, 0, "refilled 2 stories"},
        {5, 10, 1, 10, {}, 5, 10, ""},
        {2, 0, 1, 0, {}, 2, 0, ""},
        // Hearts dropping to 1 while button 3 is pressed: one unit, no heart left.
        {0, 5, 3, 1, {1, 2, 3, 4, 5}, 1, 0, "refilled 1 stories"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.allowance) + "/" + std::to_string(c.hearts) + "/" +
                     std::to_string(c.button));
        StoryPlayerWorld w(true);
        testing_support::Harness& h = w.harness();
        w.store()->setIntegerForKey("heart_stock_num", c.allowance);
        TicketManager::getInstance()->setTicketNum(c.hearts, true);
        HeartRefreshSelectModalLayer* popup = HeartRefreshSelectModalLayer::create();
        popup->show();
        h.runFor(0.3);
        std::vector<int> enabled;
        for (int i = 1; i <= 5; ++i) {
            korrin2d::MenuItem* button = item(h, refillButton(i));
            ASSERT_NE(button, nullptr) << h.dumpTree();
            if (button->isEnabled()) {
                enabled.push_back(i);
            }
        }
        EXPECT_EQ(enabled, c.enabled);
        // Changed after the buttons were built, so the handler must work out the amount again at
        // the press. In the last case button 3 asks for three units, but the one heart left buys
        // one.
        TicketManager::getInstance()->setTicketNum(c.heartsAtPress, true);
        // Called directly and not through a tap, so that the cases whose button 1 is disabled
        // still reach the handler and show that it changes nothing.
        popup->onBtnRefreshSelect(item(h, refillButton(c.button)));
        EXPECT_EQ(w.store()->getIntegerForKey("heart_stock_num"), c.newAllowance);
        // A refill also brings the event's allowance to the same new value. When nothing is
        // refilled that key keeps its unset reading of 0, whatever the main allowance holds.
        EXPECT_EQ(w.store()->getIntegerForKey("heart_stock_num_event2001"), *c.message ? c.newAllowance : 0);
        EXPECT_EQ(TicketManager::getInstance()->getTicketNum(), c.newHearts);
        h.runFor(0.3);
        auto* box = h.find<PopupModalLayer>();
        if (*c.message) {
            ASSERT_NE(box, nullptr);
            EXPECT_NE(box->getMainLabel()->getString().find(c.message), std::string::npos)
                << box->getMainLabel()->getString();
            // The refill dialog is hidden but still exists behind the result box; it goes away
            // when the box is confirmed, as the next test shows.
            EXPECT_FALSE(popup->isVisible());
            EXPECT_TRUE(popup->keepAdOnExit);
            // The log counts buttons from 0, so button 2 is logged as 1.
            EXPECT_TRUE(w.log().contains("sellected item : " + std::to_string(c.button - 1)));
        } else {
            EXPECT_EQ(box, nullptr);
        }
    }
}

TEST(HeartRefreshSelectModalLayer, ConfirmingTheResultSetsTheBalloonKeys) {
    StoryPlayerWorld w(true);
    testing_support::Harness& h = w.harness();
    // One unit takes the allowance from 4 to 5, the limit. The button balloon keys start at 1 so
    // that clearing is_recovery_btn_notify can be told from a key that was not set.
    w.store()->setIntegerForKey("heart_stock_num", 4);
    w.store()->setIntegerForKey("is_recovery_btn_notify", 1);
    w.store()->setIntegerForKey("is_already_recovery_btn_notify_view", 1);
    TicketManager::getInstance()->setTicketNum(3, true);
    HeartRefreshSelectModalLayer::create()->show();
    h.runFor(0.3);
    ASSERT_TRUE(h.tap(h.findSprite(refillButton(1))));
    h.runFor(0.3);
    // Searched below the result box, so that an OK button elsewhere in the scene cannot be picked
    // by mistake.
    ASSERT_TRUE(h.tap(h.findSprite("Common/sorelune_btn_ok.png", h.find<PopupModalLayer>())));
    h.step();
    EXPECT_EQ(h.find<PopupModalLayer>(), nullptr);
    // Confirming the box has to remove the hidden refill dialog too, not just the box.
    EXPECT_EQ(h.find<HeartRefreshSelectModalLayer>(), nullptr);
    EXPECT_EQ(w.store()->getIntegerForKey("is_recovery_btn_notify"), 0);
    EXPECT_EQ(w.store()->getIntegerForKey("is_recovery_time_notify"), 1);
    EXPECT_EQ(w.store()->getIntegerForKey("is_already_recovery_time_notify_view"), 1);
}

TEST(HeartRefreshSelectModalLayer, SceneReplacedWhileTheResultIsOpen) {
    StoryPlayerWorld w(true);
    testing_support::Harness& h = w.harness();
    w.store()->setIntegerForKey("heart_stock_num", 0);
    TicketManager::getInstance()->setTicketNum(3, true);
    HeartRefreshSelectModalLayer::create()->show();
    h.runFor(0.3);
    ASSERT_TRUE(h.tap(h.findSprite(refillButton(2))));
    h.runFor(0.3);
    ASSERT_NE(h.find<PopupModalLayer>(), nullptr);
    // The scene changes with the result box still open and its OK button not pressed. The box must
    // disappear with the old scene and must not need the refill dialog that opened it.
    korrin2d::Director::getInstance()->replaceScene(TitleScene::scene(false));
    h.runFor(0.5);
    EXPECT_EQ(h.find<PopupModalLayer>(), nullptr);
    EXPECT_NE(h.find<TitleScene>(), nullptr);
}

TEST(StorySelectModalLayer, EndingChoiceWithAllowanceAndHearts) {
    struct Case {
        int ending;
        int hearts;
        bool starts;
        bool refill;
    };
    // The allowance is 3 throughout, which pays for endings 0 to 2 but not for 3 and 4. When it
    // falls short, the hearts decide what follows: with none the dialog just closes, with one the
    // refill dialog opens.
    const std::vector<Case> cases = {{0, 0, true, false},  {1, 0, true, false},  {2, 0, true, false},
                                     {3, 0, false, false}, {4, 0, false, false}, {4, 1, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ending);
        StoryPlayerWorld w(true);
        testing_support::Harness& h = w.harness();
        w.store()->setIntegerForKey("heart_stock_num", 3);
        TicketManager::getInstance()->setTicketNum(c.hearts, true);
        StorySelectModalLayer* dialog =
            StorySelectModalLayer::create(MODE_TYPE_MAIN, EVENT_ID_MAIN, CHARA_ID_VAREN);
        h.runningScene()->addChild(dialog, 100);
        dialog->exec();
        h.runFor(0.3);
        // Indexed by ending, in the same order as g_love_point and g_last_story_use_ticket_num.
        const std::vector<std::string> kinds = {"normal", "happy", "super_happy", "hyper_happy",
                                                "ultra_happy"};
        ASSERT_TRUE(h.tap(
            h.findSprite("Title/LastSelect/sorelune_btn_last_scenario_" + kinds[c.ending] + "_start.png")))
            << h.dumpTree();
        h.step();
        auto* player = h.find<StoryScene>();
        if (c.starts) {
            ASSERT_NE(player, nullptr);
            // The endings play as consecutive scenarios, so ending 0 is scenario 15 and ending 4
            // is scenario 19. The opened key is built differently: it keeps the last chapter and
            // varies its middle number.
            EXPECT_EQ(player->scenario_num, 15 + c.ending);
            EXPECT_EQ(player->story_num, 1);
            EXPECT_EQ(player->love_point, g_love_point[c.ending]);
            EXPECT_EQ(w.store()->getIntegerForKey(dialog->openedKey(c.ending).c_str()), 1);
            EXPECT_EQ(w.store()->getIntegerForKey("heart_stock_num"),
                      3 - g_last_story_use_ticket_num[c.ending]);
        } else {
            EXPECT_EQ(player, nullptr);
            // The choice dialog closes even though no story starts, and the allowance stays at 3
            // because nothing is paid on this path.
            EXPECT_EQ(h.find<StorySelectModalLayer>(), nullptr);
            EXPECT_EQ(h.find<HeartRefreshSelectModalLayer>() != nullptr, c.refill);
            EXPECT_EQ(w.store()->getIntegerForKey("heart_stock_num"), 3);
        }
    }
}

TEST(StorySelectModalLayer, OpenedKeysEventModeAndFinishedEndings) {
    StoryPlayerWorld w(true);
    testing_support::Harness& h = w.harness();
    StorySelectModalLayer* dialog =
        StorySelectModalLayer::create(MODE_TYPE_MAIN, EVENT_ID_MAIN, CHARA_ID_VAREN);
    EXPECT_EQ(dialog->getLastChapterNum(), 19);
    // The key is made of the character, the last chapter, the ending plus one, and story 1. Ending
    // 1 therefore gives 19_2_1, although its scenario is 16.
    EXPECT_EQ(dialog->openedKey(1), "story_varen_19_2_1");
    EXPECT_EQ(
        StorySelectModalLayer::create(MODE_TYPE_EVENT, EVENT_ID_2001, CHARA_ID_VAREN)->getLastChapterNum(),
        18);

    // An opened ending starts again for free; the normal ending's key is story 1 of scenario 19.
    w.store()->setIntegerForKey("story_varen_19_2_1", 1);
    w.store()->setIntegerForKey("story_varen_19_1_1", 2);
    // With nothing to pay from, the happy ending can start just because its key is already 1.
    w.store()->setIntegerForKey("heart_stock_num", 0);
    w.store()->setIntegerForKey("story_cleared_flag_hyper_happy_0", 1);
    h.runningScene()->addChild(dialog, 100);
    dialog->exec();
    h.runFor(0.3);
    ASSERT_TRUE(h.tap(h.findSprite("Title/LastSelect/sorelune_btn_last_scenario_hyper_happy_start.png")));
    // The finished ending answers the tap with this log line and leaves the dialog open, so the
    // next tap can use the same dialog.
    EXPECT_TRUE(w.log().contains("クリア済み"));
    EXPECT_NE(h.find<StorySelectModalLayer>(), nullptr);
    ASSERT_TRUE(h.tap(h.findSprite("Title/LastSelect/sorelune_btn_last_scenario_happy_start.png")));
    h.step();
    ASSERT_NE(h.find<StoryScene>(), nullptr);
    EXPECT_EQ(h.find<StoryScene>()->scenario_num, 16);
    EXPECT_EQ(h.find<StoryScene>()->love_point, 70);
    EXPECT_EQ(w.store()->getIntegerForKey("heart_stock_num"), 0);

    // Event mode: the event's allowance pays.
    StoryPlayerWorld e(true);
    e.store()->setIntegerForKey("select_typeof_story", 2);
    e.store()->setIntegerForKey("select_event_id", 2001);
    // The main allowance is empty and the event's holds 4, so a start proves which one pays. The
    // super happy ending costs 3 and leaves 1.
    e.store()->setIntegerForKey("heart_stock_num", 0);
    e.store()->setIntegerForKey("heart_stock_num_event2001", 4);
    StorySelectModalLayer* event =
        StorySelectModalLayer::create(MODE_TYPE_EVENT, EVENT_ID_2001, CHARA_ID_VAREN);
    e.harness().runningScene()->addChild(event, 100);
    event->exec();
    e.harness().runFor(0.3);
    ASSERT_TRUE(e.harness().tap(
        e.harness().findSprite("Title/LastSelect/sorelune_btn_last_scenario_super_happy_start.png")));
    EXPECT_EQ(e.store()->getIntegerForKey("heart_stock_num_event2001"), 1);
    // Same key layout as in the main story, but with last chapter 18; ending 2 gives the middle
    // number 3.
    EXPECT_EQ(e.store()->getIntegerForKey("story_varen_18_3_1"), 1);
}

TEST(BonusStoryConfig, Lookups) {
    StoryPlayerWorld w;
    BonusStoryConfig* config = BonusStoryConfig::getInstance();
    struct Case {
        int chara, chapter, story;
        bool exists, bonus;
        int scene;
    };
    // For character 0 the bonus of chapter 5 hangs on story 4, so story 3 finds a bonus in the
    // chapter but is not one itself and gets scene 0. Chapters 1 and 15 have none, and character
    // numbers 8 and -1 must answer like a missing entry.
    const std::vector<Case> cases = {{0, 5, 4, true, true, 2},   {0, 5, 3, true, false, 0},
                                     {0, 1, 1, false, false, 0}, {0, 15, 1, false, false, 0},
                                     {3, 5, 7, true, true, 2},   {7, 14, 2, true, true, 2},
                                     {8, 2, 1, false, false, 0}, {-1, 2, 4, false, false, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(config->isExistBonusStory(c.chara, c.chapter), c.exists) << c.chara << "/" << c.chapter;
        EXPECT_EQ(config->isBonusStory(c.chara, c.chapter, c.story), c.bonus);
        EXPECT_EQ(config->isPlayBonusStory(c.chara, c.chapter, c.story), c.bonus);
        EXPECT_EQ(config->getTargetSceneNumber(c.chara, c.chapter, c.story), c.scene);
    }
    // Has to stop the test on null, because the next line reads through the pointer.
    ASSERT_NE(config->getBonusStoryConfigData(1, 2), nullptr);
    EXPECT_EQ(config->getBonusStoryConfigData(1, 2)->story, 5);
}

TEST(BonusStorySelectModalLayer, BothButtonsFromHomeAndAlbum) {
    struct Case {
        _e_bonus_select_mode mode;
        bool bonus;
        int statusBefore, statusAfter, scene;
        bool replay;
    };
    // The normal button plays scene 1 and the bonus button scene 2, and opening from the album
    // makes it a replay. A status of 0 becomes 1, except for the bonus from the album, which
    // leaves an unread story unread. Statuses of 1 and 2 are kept, so a story is not set back.
    const std::vector<Case> cases = {
        {BONUS_SELECT_FROM_TOP, false, 0, 1, 1, false},  {BONUS_SELECT_FROM_TOP, true, 0, 1, 2, false},
        {BONUS_SELECT_FROM_ALBUM, false, 2, 2, 1, true}, {BONUS_SELECT_FROM_ALBUM, true, 2, 2, 2, true},
        {BONUS_SELECT_FROM_ALBUM, false, 0, 1, 1, true}, {BONUS_SELECT_FROM_ALBUM, true, 0, 0, 2, true},
        {BONUS_SELECT_FROM_TOP, true, 1, 1, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.mode) + (c.bonus ? " bonus" : " normal") +
                     std::to_string(c.statusBefore));
        StoryPlayerWorld w(true);
        testing_support::Harness& h = w.harness();
        w.store()->setIntegerForKey("story_varen_5_1_4", c.statusBefore);
        w.store()->setIntegerForKey("heart_stock_num", 3);
        auto* dialog = BonusStorySelectModalLayer::create(c.mode, 0, 5, 4);
        h.runningScene()->addChild(dialog, 10);
        dialog->exec();
        h.runFor(0.3);
        ASSERT_NE(h.findSprite("Bonus/sorelune_text_bonusstory_2_1.png"), nullptr) << h.dumpTree();
        ASSERT_TRUE(h.tap(h.findSprite(c.bonus ? "Bonus/sorelune_btn_bonusstory_3.png"
                                               : "Bonus/sorelune_btn_normalstory.png")));
        h.step();
        auto* player = h.find<StoryScene>();
        ASSERT_NE(player, nullptr);
        EXPECT_EQ(player->scene_num, c.scene);
        EXPECT_EQ(player->isRecollect, c.replay);
        EXPECT_EQ(player->scenario_num, 5);
        EXPECT_EQ(player->story_num, 4);
        // The middle number of the key stays 1 even when scene 2 plays: both buttons share the
        // status of the normal story.
        EXPECT_EQ(w.store()->getIntegerForKey("story_varen_5_1_4"), c.statusAfter);
        // Neither button takes anything from the allowance at this point.
        EXPECT_EQ(w.store()->getIntegerForKey("heart_stock_num"), 3);
    }
}

TEST(BonusStorySelectModalLayer, HowtoAndClose) {
    StoryPlayerWorld w(true);
    testing_support::Harness& h = w.harness();
    auto* dialog = BonusStorySelectModalLayer::create(BONUS_SELECT_FROM_TOP, 0, 5, 4);
    h.runningScene()->addChild(dialog, 10);
    dialog->exec();
    h.runFor(1.2);
    korrin2d::Node* window = dialog->getChildByTag(BonusStorySelectModalLayer::WINDOW_TAG);
    ASSERT_NE(window->getChildByTag(BonusStorySelectModalLayer::PRICE_TAG), nullptr);
    ASSERT_NE(window->getChildByTag(BonusStorySelectModalLayer::BONUS_BUTTON_TAG), nullptr);
    // Refreshing an already built window must not stack a second set of buttons on the first, so
    // the menu count has to stay at four.
    dialog->updateViews();
    EXPECT_EQ(h.findAll<korrin2d::Menu>(window).size(), 4u);
    ASSERT_TRUE(h.tap(h.findSprite("Common/sorelune_btn_x_close.png")));
    h.step();
    EXPECT_EQ(h.find<BonusStorySelectModalLayer>(), nullptr);

    // The first dialog was removed by its close button, so a new one is needed to try the how-to
    // button.
    dialog = BonusStorySelectModalLayer::create(BONUS_SELECT_FROM_TOP, 0, 5, 4);
    h.runningScene()->addChild(dialog, 10);
    dialog->exec();
    h.runFor(0.3);
    ASSERT_TRUE(h.tap(h.findSprite("Bonus/sorelune_howto_bonus.png")));
    // Gives the scene change time to finish before the new scene is looked up.
    h.runFor(0.6);
    EXPECT_NE(h.find<HowtoScene>(), nullptr);
}

TEST(ScenarioEndModalLayer, RecommendedStaysNextGameGoesHome) {
    StoryPlayerWorld w(true);
    testing_support::Harness& h = w.harness();
    auto* dialog = ScenarioEndModalLayer::create(0);
    h.runningScene()->addChild(dialog, 100);
    h.runFor(0.3);
    korrin2d::Node* window = dialog->getChildByTag(ScenarioEndModalLayer::WINDOW_TAG);
    // By now the window must have reached its full size. Unlike the choice dialogs above, this one
    // needs no exec() after being added to the scene.
    EXPECT_FLOAT_EQ(window->getScale(), 1.0f);
    ASSERT_NE(h.findSprite(ScenarioEndModalLayer::kText, window), nullptr);
    EXPECT_TRUE(w.log().contains("AdManager::showAdmobFooter"));
    // Tapped twice to show that the button neither closes the dialog nor stops it from taking
    // further taps, including the one on the next-game button.
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(h.tap(h.findSprite(ScenarioEndModalLayer::kOsusumeButton)));
        h.step();
        EXPECT_NE(h.find<ScenarioEndModalLayer>(), nullptr);
    }
    ASSERT_TRUE(h.tap(h.findSprite(ScenarioEndModalLayer::kNextGameButton)));
    h.runFor(0.6);
    EXPECT_NE(h.find<TitleScene>(), nullptr);
}

TEST(StoryGroupConfig, ShippedTableDefinesNoGroup) {
    StoryPlayerWorld w;
    StoryGroupConfig* config = StoryGroupConfig::getInstance();
    EXPECT_EQ(config->getGroupKeyCount(), 0u);
    EXPECT_TRUE(config->getStoryGroupDatas(STORY_GROUP_MAIN, 0, 5, 3, 0).empty());
    EXPECT_EQ(config->getScenarioGroupIcon(STORY_GROUP_MAIN, 0, 5, 0, false), "");
    EXPECT_EQ(config->getStoryGroupIcon(STORY_GROUP_MAIN, 0, 5, 3, 0), "");
    // With no group defined there are no members to mark, not even the story passed in, so its key
    // still reads the default of -1.
    config->updateSameStory(STORY_GROUP_MAIN, CHARA_ID_VAREN, 5, 3, 0, 2);
    EXPECT_EQ(w.store()->getIntegerForKey("story_varen_5_1_3", -1), -1);
    // A leftover value makes the reset visible: updating with a story that has no group stores an
    // empty string over it. The default "unset" tells that from a removed key.
    w.store()->setStringForKey("main_0_0", "x");
    config->updateLastStoryGroup(STORY_GROUP_MAIN, 0, 5, 3, 0);
    EXPECT_EQ(w.store()->getStringForKey("main_0_0", "unset"), "");
    // Starts with a wrong value so that the call has to write NEXT_STORY_GROUP_NONE itself.
    _e_next_story_group kind = NEXT_STORY_GROUP_SHARED;
    EXPECT_TRUE(config->getNextStoryGroupCharaIds(&kind, STORY_GROUP_MAIN, 0, 5, 3, 0).empty());
    EXPECT_EQ(kind, NEXT_STORY_GROUP_NONE);
    config->resetAllLastStoryGroup();
    // The reset writes an empty string even for an event and character that had no entry before.
    EXPECT_EQ(w.store()->getStringForKey("event_2001_7", "unset"), "");
}

TEST(StoryGroupConfig, GroupsFromAGivenTable) {
    StoryPlayerWorld w;
    StoryGroupConfig* config = StoryGroupConfig::getInstance();
    // One string per group type, with commas between the members of a group. A main member is
    // character, chapter and story; an event member puts the event id first; a side member has a
    // directory id, a character and a chapter but no story.
    const char* const table[STORY_GROUP_TYPE_NUM] = {"main_0_5_3,main_1_5_3,main_0_5_3",
                                                     "event_2001_3_2_1,event_2001_4_2_1", "side_3001_0_1"};
    config->load(table);
    // The repeated key keeps its first list; the single side member defines nothing.
    EXPECT_EQ(config->getGroupKeyCount(), 4u);
    auto group = config->getStoryGroupDatas(STORY_GROUP_MAIN, 1, 5, 3, 0);
    // The repeated member stays in the list, which is why it has three entries, while
    // getCharaIds() reduces them to characters 0 and 1. Looking up any member returns the same
    // list.
    ASSERT_EQ(group.size(), 3u);
    EXPECT_EQ(group, config->getStoryGroupDatas("main_0_5_3"));
    EXPECT_EQ(StoryGroupConfig::getCharaIds(group), (std::vector<int>{0, 1}));
    EXPECT_TRUE(config->getStoryGroupDatas(STORY_GROUP_SIDE, 0, 1, 0, 0).empty());
    // Picture names use the character number plus one, so characters 0 and 1 give 1_2, and 3 and 4
    // in the event group give 4_5.
    EXPECT_EQ(config->getStoryGroupIcon(STORY_GROUP_MAIN, 0, 5, 3, 0),
              "Album/Story/sorelune_icon_story_chara_1_2.png");
    EXPECT_EQ(config->getScenarioGroupIcon(STORY_GROUP_EVENT, 3, 2, 2001, false),
              "Album/Story/sorelune_icon_chara_4_5.png");
    EXPECT_EQ(config->getScenarioGroupIcon(STORY_GROUP_MAIN, 0, 4, 0, false), "");

    // Marking: every member's key becomes the value unless it is read already.
    w.store()->setIntegerForKey("story_tolmic_5_1_3", 2);
    config->updateSameStory(STORY_GROUP_MAIN, CHARA_ID_VAREN, 5, 3, 0, 1);
    EXPECT_EQ(w.store()->getIntegerForKey("story_varen_5_1_3"), 1);
    EXPECT_EQ(w.store()->getIntegerForKey("story_tolmic_5_1_3"), 2);
    config->updateSameStory(STORY_GROUP_EVENT, CHARA_ID_ONDREL, 2, 1, 2001, 2);
    EXPECT_EQ(w.store()->getIntegerForKey("story_selm_2001_2_1_1"), 2);

    // The warning: a shared story begins, then back to a single one.
    _e_next_story_group kind = NEXT_STORY_GROUP_NONE;
    EXPECT_EQ(config->getNextStoryGroupCharaIds(&kind, STORY_GROUP_MAIN, 0, 5, 3, 0),
              (std::vector<int>{0, 1}));
    EXPECT_EQ(kind, NEXT_STORY_GROUP_SHARED);
    // Must come after the query above, because the query compares the coming story with the group
    // stored here. The stored "0,1" is what lets story 4, which has no group, be reported as a
    // return to a single story together with the characters being left.
    config->updateLastStoryGroup(STORY_GROUP_MAIN, 0, 5, 3, 0);
    EXPECT_EQ(w.store()->getStringForKey("main_0_0"), "0,1");
    EXPECT_EQ(config->getNextStoryGroupCharaIds(&kind, STORY_GROUP_MAIN, 0, 5, 4, 0),
              (std::vector<int>{0, 1}));
    EXPECT_EQ(kind, NEXT_STORY_GROUP_SINGLE);
    config->updateLastStoryGroup(STORY_GROUP_MAIN, 0, 5, 4, 0);
    EXPECT_EQ(w.store()->getStringForKey("main_0_0"), "");

    // A null entry stands for a type without groups and must be accepted. The main group holds all
    // eight characters, which selects the common picture instead of a list of numbers.
    const char* const everyone[STORY_GROUP_TYPE_NUM] = {
        "main_0_2_1,main_1_2_1,main_2_2_1,main_3_2_1,main_4_2_1,main_5_2_1,main_6_2_1,main_7_2_1", nullptr,
        "side_3001_0_1,side_3001_2_1"};
    config->load(everyone);
    EXPECT_EQ(config->getScenarioGroupIcon(STORY_GROUP_MAIN, 4, 2, 0, false),
              "Album/Story/sorelune_icon_chara_all.png");
    EXPECT_EQ(config->getScenarioGroupIcon(STORY_GROUP_SIDE, 2, 1, 0, true),
              "Album/Story/sorelune_icon_sidestory_chara_1_3_off.png");
    // Side members have no story number, so -1 is passed. Marking through character 0 also sets
    // the key of character 2, the other member.
    config->updateSameStory(STORY_GROUP_SIDE, CHARA_ID_VAREN, 1, -1, 0, 1);
    EXPECT_EQ(w.store()->getIntegerForKey("side_story_ticket_brisa_0_1"), 1);
}

TEST(GroupStoryNotifyPopup, KindsAndButtons) {
    // Records the callbacks in order, so that a missing, doubled or wrong call shows up in the
    // final comparison.
    class Listener : public GroupStoryNotifyPopupListener {
    public:
        void onGroupStoryNotifyPopupClose() override { calls += "close;"; }
        void onGroupStoryNotifyPopupOk() override { calls += "ok;"; }
        std::string calls;
    };
    struct Case {
        _e_next_story_group kind;
        size_t labels;
    };
    // Heading, lead, two name lines for three characters, then the kind's texts.
    for (const Case& c : std::vector<Case>{
             {NEXT_STORY_GROUP_NONE, 4}, {NEXT_STORY_GROUP_SINGLE, 7}, {NEXT_STORY_GROUP_SHARED, 9}}) {
        StoryPlayerWorld w(true);
        testing_support::Harness& h = w.harness();
        Listener listener;
        GroupStoryNotifyPopup* popup = GroupStoryNotifyPopup::create();
        EXPECT_EQ(popup->frameHeight, 560);
        // The first kind runs without a listener, so its OK button has to close the popup with
        // nobody to notify.
        popup->setParams(c.kind, {0, 1, 2}, 0, c.kind == NEXT_STORY_GROUP_NONE ? nullptr : &listener);
        popup->show();
        h.runFor(0.3);
        EXPECT_EQ(h.findAll<korrin2d::Label>(popup->frame).size(), c.labels);
        // The shared kind is closed with the X and must report close, while the single kind is
        // confirmed with OK and must report ok; each expects exactly one call.
        ASSERT_TRUE(h.tap(h.findSprite(c.kind == NEXT_STORY_GROUP_SHARED ? "Common/sorelune_btn_x_close.png"
                                                                         : "Common/sorelune_btn_ok.png")));
        h.step();
        EXPECT_EQ(h.find<GroupStoryNotifyPopup>(), nullptr);
        EXPECT_EQ(listener.calls, c.kind == NEXT_STORY_GROUP_NONE     ? ""
                                  : c.kind == NEXT_STORY_GROUP_SINGLE ? "ok;"
                                                                      : "close;");
    }
}
