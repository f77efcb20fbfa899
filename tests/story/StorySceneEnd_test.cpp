// The end of a story: progress keys, the dialog that follows, the counters, replays and the prologue.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "PictureFiles.h"
#include "StoryPlayerWorld.h"
#include "core/PopupModalLayer.h"
#include "story/PrologueEndPopup.h"
#include "story/ScenarioEndModalLayer.h"
#include "story/StoryScene.h"
#include "ad/AdInterstitalViewController.h"
#include "album/AddStillModalLayer.h"
#include "album/AlbumScene.h"
#include "album/AlbumStorySelectScene.h"
#include "scenes/HowtoScene.h"
#include "scenes/TitleScene.h"

namespace {

// Asks for label1 of the following scene. A test that writes scene 1 alone has no such file, so
// this one call finishes the story.
const char* kEnd = "EndScript('label1', 0, 'done')";

// Looked up on each call and not cached, because the counters are torn down with every world and
// the loops below build several worlds.
AdInterstitalViewController* counters() {
    return AdInterstitalViewController::getInstance();
}

}  // namespace

// Calls updateStoryStatus directly, with no script involved. Each row seeds the store, then checks
// the returned ending flag, the keys written and the keys that must stay unset.
TEST(StorySceneEnd, UpdateStoryStatusWritesTheReadingKeys) {
    struct Case {
        const char* name;
        _e_mode_type mode;
        int chara, scenario, story;
        // These names carry no "int:" prefix, because the loop stores them all as integers.
        std::vector<const char*> preset;  // int keys set to 1 first
        bool ending;
        std::map<std::string, std::string> expected;  // key -> value ("int:" prefix for int keys)
        std::vector<const char*> untouched;
    };
    // Progress reads "scenario,sub,story" of what comes next. Finishing 3,1,2 gives "3,1,3", and
    // the last story of scenario 14 gives "15,1,1", where the last is story 5 for character 0 but
    // story 7 for character 3. An ending also leads back to "15,1,1" while others remain. Once the
    // whole set is finished the story part becomes 7, so 19/5 gives "19,1,7" and rereading 3/2
    // gives "3,1,7". Event keys end in the event id.
    const std::vector<Case> cases = {
        {"mid scenario",
         MODE_TYPE_MAIN,
         0,
         3,
         2,
         {},
         false,
         {{"int:story_varen_3_1_2", "2"}, {"story_progress_0", "3,1,3"}},
         {}},
        {"last of 14, five stories",
         MODE_TYPE_MAIN,
         0,
         14,
         5,
         {},
         false,
         {{"story_progress_0", "15,1,1"}},
         {}},
        {"last of 14, seven stories",
         MODE_TYPE_MAIN,
         3,
         14,
         7,
         {},
         false,
         {{"story_progress_3", "15,1,1"}},
         {}},
        {"ending 17, five stories",
         MODE_TYPE_MAIN,
         0,
         17,
         5,
         {},
         true,
         {{"int:story_cleared_flag_super_happy_0", "1"}, {"story_progress_0", "15,1,1"}},
         {}},
        {"ending 17, seven stories",
         MODE_TYPE_MAIN,
         3,
         17,
         7,
         {},
         true,
         {{"int:story_cleared_flag_super_happy_3", "1"}, {"story_progress_3", "15,1,1"}},
         {}},
        {"ending 17 mid, seven stories",
         MODE_TYPE_MAIN,
         3,
         17,
         5,
         {},
         false,
         {{"story_progress_3", "17,1,6"}},
         {"story_cleared_flag_super_happy_3"}},
        {"fifth ending",
         MODE_TYPE_MAIN,
         0,
         19,
         5,
         {"story_cleared_flag_normal_0", "story_cleared_flag_happy_0", "story_cleared_flag_super_happy_0",
          "story_cleared_flag_hyper_happy_0"},
         true,
         {{"int:story_cleared_flag_ultra_happy_0", "1"}, {"story_progress_0", "19,1,7"}},
         {}},
        {"after all endings",
         MODE_TYPE_MAIN,
         0,
         3,
         2,
         {"story_cleared_flag_normal_0", "story_cleared_flag_happy_0", "story_cleared_flag_super_happy_0",
          "story_cleared_flag_hyper_happy_0", "story_cleared_flag_ultra_happy_0"},
         false,
         {{"story_progress_0", "3,1,7"}},
         {}},
        {"event ending",
         MODE_TYPE_EVENT,
         0,
         16,
         7,
         {},
         true,
         {{"int:story_varen_2001_16_1_7", "2"},
          {"int:event_story_cleared_flag_happy_0_2001", "1"},
          {"event_story_progress_0_2001", "15,1,1"}},
         {"story_varen_16_1_7", "story_cleared_flag_happy_0", "story_progress_0"}},
        // The event route has four endings: with the first three finished, the fourth finishes them all.
        {"event, all four endings",
         MODE_TYPE_EVENT,
         0,
         18,
         7,
         {"event_story_cleared_flag_normal_0_2001", "event_story_cleared_flag_happy_0_2001",
          "event_story_cleared_flag_super_happy_0_2001"},
         true,
         {{"int:event_story_cleared_flag_hyper_happy_0_2001", "1"},
          {"event_story_progress_0_2001", "19,1,7"}},
         {"story_progress_0"}},
        // Outside the route: logged, no table read out of bounds.
        {"outside the route", MODE_TYPE_MAIN, 0, 25, 1, {}, false, {{"int:story_varen_25_1_1", "2"}}, {}},
    };
    // The rows rely on a store that starts empty: the event rows expect story_progress_0 to be
    // unset although earlier rows write it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StoryPlayerWorld w;
        for (const char* key : c.preset) {
            w.store()->setIntegerForKey(key, 1);
        }
        StoryScene* player = StoryScene::create();
        // Mode and event reach updateStoryStatus only through this call, since its own arguments
        // are just the character, scenario, sub and story numbers. They decide between the main
        // keys and the event keys.
        player->setInitData(static_cast<_e_chara_id>(c.chara), c.mode,
                            c.mode == MODE_TYPE_EVENT ? EVENT_ID_2001 : EVENT_ID_MAIN, c.scenario, 1, c.story,
                            1, 0, false, CHARA_ID_VAREN);
        EXPECT_EQ(player->updateStoryStatus(c.chara, c.scenario, 1, c.story), c.ending);
        for (const auto& [key, value] : c.expected) {
            // rfind with position 0 matches at the start only, so this is a prefix test, and
            // substr(4) then drops "int:". A missing integer reads as 0, which no row expects, so
            // an unwritten key fails the check.
            if (key.rfind("int:", 0) == 0) {
                EXPECT_EQ(std::to_string(w.store()->getIntegerForKey(key.substr(4).c_str(), 0)), value)
                    << key;
            } else {
                EXPECT_EQ(w.store()->getStringForKey(key.c_str(), ""), value) << key;
            }
        }
        // Main and event keys must not mix: the event ending may not touch the main flag or
        // progress of the same character. The default "unset" stands for a key that was never
        // written.
        for (const char* key : c.untouched) {
            EXPECT_EQ(w.store()->getStringForKey(key, "unset"), "unset") << key;
        }
    }
}

// Reads a whole story through the player and checks where it leads: the home screen after a plain
// story, or a dialog on top of the player when a still opens or an ending is finished.
TEST(StorySceneEnd, TheDialogThatFollowsAndTheCounters) {
    struct Case {
        const char* name;
        int scenario, story;
        const char* dialog;  // class on the player, or "" for the home screen
    };
    const std::vector<Case> cases = {{"mid scenario", 3, 2, ""},
                                     {"opens a still", 1, 5, "AddStillModalLayer"},
                                     {"ending finished", 15, 5, "ScenarioEndModalLayer"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StoryPlayerWorld w;
        w.file("varen/main/" + std::to_string(c.scenario) + "/" + std::to_string(c.story), 1, "label1", kEnd);
        // The only scene file ends the story while it runs, so the end and the counters can be
        // checked as soon as start returns, before further frames.
        StoryScene* player = w.start(CHARA_ID_VAREN, MODE_TYPE_MAIN, EVENT_ID_MAIN, c.scenario, c.story, 1);
        EXPECT_TRUE(player->isStoryEnded());
        EXPECT_EQ(counters()->getMainStoryEndCounter(), 1);
        EXPECT_EQ(counters()->getAlbumStoryEndCounter(), 0);
        // The dialog or the change of scene comes in later frames, so the world has to run on
        // before the tree is searched.
        w.harness().runFor(1.0);
        if (*c.dialog) {
            // A dialog hangs on the player itself, so the player must remain the running story
            // scene beneath it.
            korrin2d::Node* dialog = w.harness().findByClassName(c.dialog);
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(dialog->getParent(), player);
            EXPECT_EQ(dialog->getLocalZOrder(), StoryScene::DIALOG_Z);
            EXPECT_EQ(StoryScene::getRunningStoryScene(), player);
        } else {
            EXPECT_NE(w.harness().find<TitleScene>(), nullptr);
        }
    }
}

// Uses 15/5, the story that opens the ending dialog in normal play, to show that a replay leaves
// flags, reading keys and progress alone and counts as an album story only.
TEST(StorySceneEnd, ReplayWritesNothingAndReturnsToTheAlbum) {
    StoryPlayerWorld w;
    w.store()->setStringForKey("album_story_flag", "flag1");
    w.store()->setStringForKey("story_flag", "normal play");
    // Starts at 1 so that the reset to 0 is visible. The read below defaults to 9, which tells a
    // stored 0 from a missing key.
    w.store()->setIntegerForKey("album_old_tab", 1);
    w.file("varen/main/15/5", 1, "label1", kEnd);
    w.start(CHARA_ID_VAREN, MODE_TYPE_MAIN, EVENT_ID_MAIN, 15, 5, 1, true);
    // The album flag lives only as long as the replay: it is emptied at the end, while the flag of
    // normal play keeps its value.
    EXPECT_EQ(w.store()->getStringForKey("album_story_flag", "x"), "");
    EXPECT_EQ(w.store()->getStringForKey("story_flag"), "normal play");
    EXPECT_EQ(w.store()->getIntegerForKey("album_old_tab", 9), 0);
    EXPECT_EQ(w.store()->getIntegerForKey("story_varen_15_1_5", 0), 0);
    EXPECT_EQ(w.store()->getIntegerForKey("story_cleared_flag_normal_0", 0), 0);
    EXPECT_EQ(w.store()->getStringForKey("story_progress_0", "unset"), "unset");
    EXPECT_EQ(counters()->getAlbumStoryEndCounter(), 1);
    EXPECT_EQ(counters()->getMainStoryEndCounter(), 0);
    w.harness().runFor(1.0);
    EXPECT_NE(w.harness().find<AlbumStorySelectScene>(), nullptr);
}

// The second call comes from the same file, which keeps running after the first call has ended the
// story. It must be logged and dropped, or the story would be counted twice.
TEST(StorySceneEnd, LaterEndScriptCallsAfterTheEndAreIgnored) {
    StoryPlayerWorld w;
    w.file("varen/main/3/2", 1, "label1", std::string(kEnd) + "\n" + kEnd);
    StoryScene* player = w.start(CHARA_ID_VAREN, MODE_TYPE_MAIN, EVENT_ID_MAIN, 3, 2, 1);
    EXPECT_TRUE(player->isStoryEnded());
    EXPECT_EQ(counters()->getMainStoryEndCounter(), 1);
    EXPECT_TRUE(w.log().contains("after the story ended: ignored"));
}

// When story 1 ends, the same player goes straight on to story 2. The popup comes only after the
// last story, and its OK button leads to the how-to scene.
TEST(StorySceneEnd, PrologueChainsItsStoriesInOnePlayer) {
    StoryPlayerWorld w;
    testing_support::Harness& h = w.harness();
    picture_files::writePng(h.resourceRoot() + "res/Common/sorelune_btn_ok.png", 220, 72);
    w.file("prologue/main/1/1", 1, "label1", "record('p1'); " + std::string(kEnd));
    w.file("prologue/main/1/2", 1, "label1", "record('p2'); " + std::string(kEnd));
    StoryScene* player = w.start(CHARA_ID_PROLOGUE, MODE_TYPE_PROLOGUE, EVENT_ID_MAIN, 1, 1, 1);
    EXPECT_EQ(player->story_num, 2);
    // A count of 1 proves that the set-up script is not run again between the two stories.
    EXPECT_EQ(w.global("setupCount"), "1");
    EXPECT_NE(w.global("calls").find("p1;p2;"), std::string::npos);
    // The prologue leaves no reading trace: neither progress for character 8 nor a reading key is
    // stored.
    EXPECT_EQ(w.store()->getStringForKey("story_progress_8", "unset"), "unset");
    EXPECT_EQ(w.store()->getIntegerForKey("story_prologue_1_1_1", 0), 0);

    h.runFor(0.5);
    auto* popup = h.find<PrologueEndPopup>();
    ASSERT_NE(popup, nullptr);
    // Unlike the ending dialogs, this popup is a child of the running scene and not of the player.
    EXPECT_EQ(popup->getParent(), korrin2d::Director::getInstance()->getRunningScene());
    // One callback object lives as long as the popup is open. The tap must bring the count back to
    // 0 at once, ahead of the popup's own removal.
    EXPECT_EQ(PrologueEndPopupCallback::liveCount(), 1);
    ASSERT_TRUE(h.tap(h.findSprite("Common/sorelune_btn_ok.png", popup))) << h.dumpTree();
    // Detached and freed by its own code; the popup goes on the next frame.
    EXPECT_EQ(PrologueEndPopupCallback::liveCount(), 0);
    EXPECT_EQ(w.store()->getIntegerForKey("install_state", 0), 1);
    EXPECT_EQ(w.store()->getIntegerForKey("select_typeof_story", 0), 1);
    // Read with a default of true, so false proves that the key was really stored.
    EXPECT_FALSE(w.store()->getBoolForKey("login_firsttime_inday", true));
    h.step(2);
    EXPECT_EQ(h.find<PrologueEndPopup>(), nullptr);
    h.runFor(0.35);
    EXPECT_NE(h.find<HowtoScene>(), nullptr);
}

// The second story's file exists, so stopping after story 1 cannot come from a missing file.
// Compare the main prologue, which goes on to story 2.
TEST(StorySceneEnd, EventPrologueWithoutStoryCountEndsAfterItsStory) {
    StoryPlayerWorld w;
    testing_support::Harness& h = w.harness();
    picture_files::writePng(h.resourceRoot() + "res/Common/sorelune_btn_ok.png", 220, 72);
    w.file("prologue/event2001/1/1", 1, "label1", kEnd);
    w.file("prologue/event2001/1/2", 1, "label1", "record('second story')");
    StoryScene* player = w.start(CHARA_ID_PROLOGUE, MODE_TYPE_PROLOGUE, EVENT_ID_2001, 1, 1, 1);
    EXPECT_EQ(player->story_num, 1);
    EXPECT_TRUE(player->isStoryEnded());
    h.runFor(0.5);
    auto* popup = h.find<PrologueEndPopup>();
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(h.tap(h.findSprite("Common/sorelune_btn_ok.png", popup)));
    // The event prologue marks its own state key and selects story type 2, where the main prologue
    // sets install_state and type 1. It then leads to the title scene.
    EXPECT_EQ(w.store()->getIntegerForKey("prologue_state_event2001", 0), 1);
    EXPECT_EQ(w.store()->getIntegerForKey("select_typeof_story", 0), 2);
    h.runFor(0.5);
    EXPECT_NE(h.find<TitleScene>(), nullptr);
}

TEST(StorySceneEnd, PrologueSkipGivesTheSameEndOrReturnsToTheAlbum) {
    for (bool replay : {false, true}) {
        SCOPED_TRACE(replay ? "replay" : "first play");
        StoryPlayerWorld w;
        testing_support::Harness& h = w.harness();
        picture_files::writePng(h.resourceRoot() + "res/Common/sorelune_btn_skip.png", 120, 48);
        picture_files::writePng(h.resourceRoot() + "res/Common/sorelune_btn_ok.png", 220, 72);
        // This file never calls EndScript, so the skip button is the only way out of the story.
        w.file("prologue/main/1/1", 1, "label1", "record('reading')");
        w.store()->setStringForKey("album_story_flag", "flag");
        w.start(CHARA_ID_PROLOGUE, MODE_TYPE_PROLOGUE, EVENT_ID_MAIN, 1, 1, 1, replay);
        ASSERT_TRUE(h.tap(h.findSprite("Common/sorelune_btn_skip.png")));
        h.runFor(0.5);
        // The search is limited to the skip popup, so that the tap confirms the skip and no other
        // button with the same picture.
        ASSERT_TRUE(
            h.tap(h.findSprite("Common/sorelune_btn_ok.png", h.findByClassName("PrologueSkipPopup"))));
        h.runFor(0.6);
        // A replay returns to the album and empties its flag, with no end popup. A first play gets
        // the same popup as a prologue read to its end.
        if (replay) {
            EXPECT_NE(h.find<AlbumScene>(), nullptr);
            EXPECT_EQ(w.store()->getStringForKey("album_story_flag", "x"), "");
        } else {
            EXPECT_NE(h.find<PrologueEndPopup>(), nullptr);
        }
    }
}
