/*
 * Runs the story player against small Lua scene files and checks which file it runs next, what it
 * stores and what it shows. A test writes its files first, because start already runs the set-up
 * script and the first scene file. Those files call natives such as EndScript and
 * MessageAnimationStart, which act on the running player. Results are read back from the script
 * global `calls`, the key store, the log and the node tree. Later tests cover calls made from
 * inside callbacks, long chains of files, and players that are replaced or restarted.
 */
#include "story/StoryScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include "PictureFiles.h"
#include "StoryPlayerWorld.h"
#include "core/AudioManager.h"
#include "core/LabelAttributedTTF.h"
#include "core/LanguageManager.h"
#include "korrin2d/scene/Scene.h"
#include "story/PrologueEndPopup.h"
#include "story/ScenarioEndModalLayer.h"
#include "album/AlbumStorySelectScene.h"
#include "scenes/TitleScene.h"

namespace {

// Character, story type, scenario and story, in the form file() expects; the language folder and
// "lua/" are put in front there.
const char* kVaren11 = "varen/main/1/1";

// A scene file that records its name and then makes the given EndScript call.
std::string recordAndEnd(const std::string& name, const std::string& endCall) {
    // With an empty endCall the file only records its name, so the player stays on that scene and
    // the test can see where it stopped.
    return "record('" + name + "')\n" + endCall + "\n";
}

}  // namespace

// Checks the path as plain text, without a world or any files. The event folder needs both an
// event-capable mode and an event id: main mode with event 2001 gives "main", and so does event
// mode with the main event id.
TEST(StoryScenePaths, FilesOfEveryModeAndLanguage) {
    struct Case {
        int chara;
        _e_mode_type mode;
        _e_event_id event;
        int scenario, story, scene;
        const char* label;
        const char* language;
        const char* file;
    };
    const std::vector<Case> cases = {
        {0, MODE_TYPE_MAIN, EVENT_ID_MAIN, 3, 2, 1, "label1", "en",
         "en/lua/varen/main/3/2/sorelune_story_1label1.lua"},
        {0, MODE_TYPE_EVENT, EVENT_ID_2001, 1, 1, 4, "label2", "fr",
         "fr/lua/varen/event2001/1/1/sorelune_story_4label2.lua"},
        {8, MODE_TYPE_PROLOGUE, EVENT_ID_2001, 1, 1, 1, "label1", "de",
         "de/lua/prologue/event2001/1/1/sorelune_story_1label1.lua"},
        {8, MODE_TYPE_PROLOGUE, EVENT_ID_MAIN, 1, 2, 1, "label1", "en",
         "en/lua/prologue/main/1/2/sorelune_story_1label1.lua"},
        // Mode 1 never uses the event folder, whatever the event id.
        {2, MODE_TYPE_MAIN, EVENT_ID_2001, 15, 5, 12, "label1", "de",
         "de/lua/brisa/main/15/5/sorelune_story_12label1.lua"},
        {7, MODE_TYPE_EVENT, EVENT_ID_MAIN, 19, 7, 2, "label3", "fr",
         "fr/lua/penrow/main/19/7/sorelune_story_2label3.lua"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(StoryScene::makeScenePath(c.language, c.chara, StoryScene::makeStoryType(c.mode, c.event),
                                            c.scenario, c.story, c.scene, c.label),
                  c.file);
    }
}

// EndScript takes a label, a scene to jump to and a flag. A jump of 0 with label1 moves to the
// next scene, a jump of 0 with another label stays in the scene, and any other number names the
// scene. If the file chosen this way does not exist, the story ends.
TEST(StoryScene, EndScriptRunsTheNextFileOrEndsTheStory) {
    struct Case {
        int scene;
        const char* label;
        int skip;
        const char* next;  // name of the file run next, or "" for the end of the story
    };
    // From scene 3, label2 with 0 picks 3label2 and label2 with 7 picks 7label2. From scene 4,
    // label1 with 0 would be 5label1 and from scene 3 label9 would be 3label9; neither is written,
    // so both end the story.
    const std::vector<Case> cases = {
        {3, "label1", 0, "4label1"}, {3, "label2", 0, "3label2"}, {3, "label1", 7, "7label1"},
        {3, "label2", 7, "7label2"}, {4, "label1", 0, ""},        {3, "label9", 0, ""},
    };
    for (const Case& c : cases) {
        StoryPlayerWorld w;
        for (const char* name : {"3label1", "4label1", "3label2", "7label1", "7label2"}) {
            // The first character is the scene number and the rest is the label, so these names
            // only work for scenes of one digit.
            std::string scene(name, 1);
            w.file(kVaren11, std::stoi(scene), name + 1, recordAndEnd(name, ""));
        }
        // The first file (found by the scan at 3) makes the call under test.
        w.file(kVaren11, 3, "label1",
               recordAndEnd("3label1", "EndScript('" + std::string(c.label) + "', " + std::to_string(c.skip) +
                                           ", 'f" + std::to_string(c.scene) + "')"));
        // The scan would start at scene 3, so scene 4 has to be reached through it. 3label1 is
        // rewritten to pass on to 4label1, which then makes the call under test.
        if (c.scene == 4) {
            w.file(kVaren11, 3, "label1", recordAndEnd("3label1", "EndScript('label1', 0, 'x')"));
            w.file(kVaren11, 4, "label1", recordAndEnd("4label1", "EndScript('label1', 0, 'f4')"));
        }
        StoryScene* player = w.start(CHARA_ID_VAREN, MODE_TYPE_MAIN, EVENT_ID_MAIN, 1, 1, 1);
        ASSERT_NE(player, nullptr);
        const std::string calls = w.global("calls");
        SCOPED_TRACE(std::to_string(c.scene) + c.label + std::to_string(c.skip));
        // Each EndScript call stores its flag, so the last one wins: in the scene 4 row, 'f4'
        // replaces the 'x' of scene 3.
        EXPECT_EQ(w.store()->getStringForKey("story_flag"), "f" + std::to_string(c.scene));
        if (*c.next) {
            EXPECT_NE(calls.find(std::string(c.next) + ";"), std::string::npos) << calls;
            EXPECT_FALSE(player->isStoryEnded());
        } else {
            EXPECT_TRUE(player->isStoryEnded()) << calls;
            // The reading key becomes 2 when the story ends, not when a scene file is finished.
            EXPECT_EQ(w.store()->getIntegerForKey("story_varen_1_1_1"), 2);
        }
    }
}

// In a replay the flag is both read from and written to the album key: the set-up script receives
// "flag1" and EndScript stores "replayed". The label2 file makes no further call, so the story
// stays open and the flag is not yet emptied.
TEST(StoryScene, ReplayStoresTheFlagUnderTheAlbumKey) {
    StoryPlayerWorld w;
    w.store()->setStringForKey("album_story_flag", "flag1");
    w.store()->setStringForKey("story_flag", "kept");
    w.file(kVaren11, 1, "label1", "EndScript('label2', 0, 'replayed')");
    w.file(kVaren11, 1, "label2", "record(story_flag_seen or 'x')");
    w.start(CHARA_ID_VAREN, MODE_TYPE_MAIN, EVENT_ID_MAIN, 1, 1, 1, true);
    EXPECT_NE(w.global("calls").find(":flag1:en;"), std::string::npos) << w.global("calls");
    EXPECT_EQ(w.store()->getStringForKey("album_story_flag"), "replayed");
    EXPECT_EQ(w.store()->getStringForKey("story_flag"), "kept");
}

// A start at scene 1 searches upwards for the first label1 file, here scene 3. The bonus start at
// scene 2 runs exactly that scene.
TEST(StoryScene, FirstSceneScanAndBonusStart) {
    StoryPlayerWorld w;
    w.file(kVaren11, 3, "label1", recordAndEnd("s3", ""));
    w.file("varen/main/2/4", 1, "label1", recordAndEnd("b1", ""));
    w.file("varen/main/2/4", 2, "label1", recordAndEnd("b2", ""));
    StoryScene* player = w.start(CHARA_ID_VAREN, MODE_TYPE_MAIN, EVENT_ID_MAIN, 1, 1, 1);
    EXPECT_EQ(player->scene_num, 3);
    EXPECT_NE(w.global("calls").find("s3;"), std::string::npos);

    player = w.start(CHARA_ID_VAREN, MODE_TYPE_MAIN, EVENT_ID_MAIN, 2, 4, 2);
    EXPECT_EQ(player->scene_num, 2);
    EXPECT_NE(w.global("calls").find("b2;"), std::string::npos);
    // Scene 1 exists too, so its absence from the record proves that the bonus start did not
    // search from the beginning.
    EXPECT_EQ(w.global("calls").find("b1;"), std::string::npos);
}

// The search for a first file is bounded. When it finds none, the story ends as if it had been
// read: the key becomes 2, progress moves from story 2 to "1,1,3" and the home screen follows, so
// the reader is not stuck.
TEST(StoryScene, NoSceneFileAtAllEndsTheStoryAtTheBound) {
    StoryPlayerWorld w;
    StoryScene* player = w.start(CHARA_ID_VAREN, MODE_TYPE_MAIN, EVENT_ID_MAIN, 1, 2, 1);
    ASSERT_NE(player, nullptr);
    EXPECT_TRUE(player->isStoryEnded());
    EXPECT_EQ(player->scene_num, StoryScene::kMaxSceneScan);
    EXPECT_TRUE(
        w.log().contains("no first scene file up to en/lua/varen/main/1/2/sorelune_story_100label1.lua"));
    EXPECT_EQ(w.store()->getIntegerForKey("story_varen_1_1_2"), 2);
    EXPECT_EQ(w.store()->getStringForKey("story_progress_0"), "1,1,3");
    w.harness().runFor(1.0);
    EXPECT_NE(w.harness().find<TitleScene>(), nullptr);
}

// Two failures that must not end the story: a bonus start whose file is missing, and a file that
// exists but does not compile.
TEST(StoryScene, MissingOrBrokenFilesAreLoggedAndThePlayerStays) {
    StoryPlayerWorld w;
    // A bonus start runs the path as built: a missing file is only logged.
    StoryScene* player = w.start(CHARA_ID_VAREN, MODE_TYPE_MAIN, EVENT_ID_MAIN, 2, 4, 2);
    EXPECT_TRUE(w.log().contains("cannot find en/lua/varen/main/2/4/sorelune_story_2label1.lua"));
    EXPECT_FALSE(player->isStoryEnded());

    w.file(kVaren11, 1, "label1", "this is not lua");
    player = w.start(CHARA_ID_VAREN, MODE_TYPE_MAIN, EVENT_ID_MAIN, 1, 1, 1);
    EXPECT_TRUE(w.log().contains("en/lua/varen/main/1/1/sorelune_story_1label1.lua failed"));
    // Runs on for a while to show that the player does not leave later either.
    w.harness().runFor(0.5);
    EXPECT_EQ(StoryScene::getRunningStoryScene(), player);
}

// The set-up script returns the width it was designed for, and the scale is 640 over it: 640 gives
// 1 and 320 gives 2. Text, nil, zero, negative numbers and a script error all leave the scale at
// 1.
TEST(StoryScene, SetupResultSetsTheScale) {
    struct Case {
        const char* result;
        float scale;
        bool error;
    };
    const std::vector<Case> cases = {{"640", 1.0f, false},
                                     {"320", 2.0f, false},
                                     {"'320'", 1.0f, false},
                                     {"nil", 1.0f, false},
                                     {"0", 1.0f, false},
                                     {"-640", 1.0f, false},
                                     {"error('broken set-up')", 1.0f, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.result);
        StoryPlayerWorld w;
        // Wraps the recording set-up instead of replacing it, so the message window is still
        // created. The local keeps the old function; calling it by its global name would make the
        // wrapper call itself.
        w.writeSetup(std::string(kRecordingSetup) +
                     "local base = storySetupEx\nfunction storySetupEx(...) base(...) return " + c.result +
                     " end\n");
        w.file(kVaren11, 1, "label1", "MessageAnimationStart(20, 'Hello', 100, 200, 10, 20, 30)");
        StoryScene* player = w.start(CHARA_ID_VAREN, MODE_TYPE_MAIN, EVENT_ID_MAIN, 1, 1, 1);
        EXPECT_FLOAT_EQ(StoryScene::scale, c.scale);
        EXPECT_EQ(w.log().contains("error="), c.error);
        if (c.error) {
            continue;
        }
        // Tag 20 is the window made by the set-up script, and tag 3 is the label that
        // MessageAnimationStart puts into it.
        auto* label = dynamic_cast<LabelAttributedTTF*>(player->getChildByTag(20)->getChildByTag(3));
        ASSERT_NE(label, nullptr);
        // Font size and position both follow the scale: at 2 the size is 48 and the position is
        // (200, 400). The anchor is the top left corner, and the colour is passed through as
        // given.
        EXPECT_FLOAT_EQ(label->getFontSize(), 24 * c.scale);
        EXPECT_FLOAT_EQ(label->getPositionX(), 100 * c.scale);
        EXPECT_FLOAT_EQ(label->getPositionY(), 200 * c.scale);
        EXPECT_EQ(label->getAnchorPoint(), korrin2d::Vec2(0, 1));
        EXPECT_EQ(label->getColor(), korrin2d::Color3B(10, 20, 30));
    }
}

// The natives count their arguments back from the last one. Too few arguments or a wrong type
// raise a Lua error, while extra ones at the front are ignored.
TEST(StoryScene, NativeArgumentsAreCheckedFromTheTop) {
    StoryPlayerWorld w;
    w.file(kVaren11, 1, "label1", "");
    StoryScene* player = w.start(CHARA_ID_VAREN, MODE_TYPE_MAIN, EVENT_ID_MAIN, 1, 1, 1);
    ASSERT_FALSE(player->isStoryEnded());
    struct Case {
        const char* call;
        const char* error;  // "" when the call must succeed
    };
    // MessageAnimationStart takes seven values: tag, text, x, y, red, green and blue. The surplus
    // row passes fourteen, so the last seven apply, from tag 20 to blue 9, and the leading tag 99
    // has no effect.
    const std::vector<Case> cases = {
        {"EndScript('label1', 0)", "bad argument"},
        {"EndScript('label1', 'x', 'f')", "bad argument"},
        {"MessageAnimationStart(20, 'a', 1, 2, 3, 4)", "bad argument"},
        {"MessageAnimationStart(20, 'a', 1, 2, 3, 4, {})", "bad argument"},
        {"MessageAnimationSkip()", "bad argument"},
        {"PlaySound()", "bad argument"},
        // Surplus arguments: the last ones count (tag 99 has no window, 20 has).
        {"MessageAnimationStart(99, 'x', 0, 0, 0, 0, 0, 20, 'surplus', 5, 6, 7, 8, 9)", ""},
        {"MessageAnimationStart(99, 'no window', 0, 0, 0, 0, 0)", ""},
        {"StopSound(); StartAutoTouch(); StopAutoTouch()", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        // Cleared for each row, or the "bad argument" of an earlier row would satisfy a later
        // check.
        w.harness().log().clear();
        // An error stops the chunk before its last statement, so `ok` remains false. This shows
        // that the native raised the error and did not merely log it.
        const bool ok = w.run(std::string("ok = false; ") + c.call + "; ok = true");
        if (*c.error) {
            EXPECT_FALSE(ok);
            EXPECT_EQ(w.global("ok"), "false");
            EXPECT_TRUE(w.log().contains(c.error));
        } else {
            EXPECT_TRUE(ok);
        }
    }
    // The rows share one player, so this label comes from the surplus row. The later call for tag
    // 99 found no window and changed nothing.
    auto* label = dynamic_cast<LabelAttributedTTF*>(player->getChildByTag(20)->getChildByTag(3));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getFullText(), "surplus");
    EXPECT_FLOAT_EQ(label->getPositionX(), 5);
    EXPECT_EQ(label->getColor(), korrin2d::Color3B(7, 8, 9));
    EXPECT_FALSE(player->isStoryEnded());
}

// The natives look for the player in the running scene. Here the world still holds a reference to
// the old player, so it is alive but no longer running, and the calls must neither fail nor write
// to the store.
TEST(StoryScene, NativesDoNothingWithoutARunningPlayer) {
    StoryPlayerWorld w;
    w.file(kVaren11, 1, "label1", "");
    w.start(CHARA_ID_VAREN, MODE_TYPE_MAIN, EVENT_ID_MAIN, 1, 1, 1);
    korrin2d::Director::getInstance()->replaceScene(TitleScene::scene(false));
    // The replacement takes effect at the scene switch, so the natives are called only after
    // frames have passed.
    w.harness().step(2);
    w.store()->setStringForKey("story_flag", "before");
    EXPECT_TRUE(
        w.run("EndScript('label1', 0, 'after'); MessageAnimationStart(20, 'x', 0, 0, 0, 0, 0); "
              "MessageAnimationSkip(20); PlaySound('Sound/voice_varen_01.mp3'); StopSound()"));
    EXPECT_EQ(w.store()->getStringForKey("story_flag"), "before");
    EXPECT_EQ(w.store()->getIntegerForKey("story_varen_1_1_1"), 0);
}

// Follows one message window through typing, replacement by a second message, and skipping.
TEST(StoryScene, MessagesTypeReplaceAndSkip) {
    StoryPlayerWorld w;
    w.file(kVaren11, 1, "label1", "MessageAnimationStart(20, 'première étape', 0, 0, 255, 255, 255)");
    StoryScene* player = w.start(CHARA_ID_VAREN, MODE_TYPE_MAIN, EVENT_ID_MAIN, 1, 1, 1);
    korrin2d::Node* window = player->getChildByTag(20);
    auto* first = dynamic_cast<LabelAttributedTTF*>(window->getChildByTag(3));
    ASSERT_NE(first, nullptr);
    // Two characters every second frame at 60 frames a second, counted in whole UTF-8 characters.
    const unsigned start = first->getDispIndex();
    // Counted from the index found after start, because the label may have begun typing by then.
    w.harness().step(2);
    EXPECT_EQ(first->getDispIndex(), start + 2);
    w.harness().step(2);
    EXPECT_EQ(first->getDispIndex(), start + 4);
    // The accented letters take two bytes each in UTF-8, so a count in bytes could cut a letter in
    // half.
    EXPECT_EQ(first->getShownText(),
              getFrontMuitiByteStringTTF("première étape", static_cast<int>(start + 4)));

    // A second message replaces the unfinished first one, whose end never fires.
    first->retain();
    // The extra reference taken above keeps the first label usable after its removal, so that its
    // completion can still be tried out below.
    ASSERT_TRUE(w.run("MessageAnimationStart(20, 'second', 0, 0, 255, 255, 255)"));
    EXPECT_EQ(first->getParent(), nullptr);
    auto* second = dynamic_cast<LabelAttributedTTF*>(window->getChildByTag(3));
    ASSERT_NE(second, first);
    // Completing the removed label must not call messageAnimationEnd, or the script would take the
    // second message as finished while it is still typing.
    first->dispAllCharacters();
    first->release();
    EXPECT_EQ(w.global("calls").find("end;"), std::string::npos);

    // Skip shows the whole text and fires the end once; a second skip fires nothing.
    ASSERT_TRUE(w.run("MessageAnimationSkip(20); MessageAnimationSkip(20); MessageAnimationSkip(77)"));
    EXPECT_EQ(second->getString(), "second");
    w.harness().runFor(1.0);
    const std::string calls = w.global("calls");
    // The first and last positions agree only if "end;" occurs at most once. The next check rules
    // out that it is missing.
    EXPECT_EQ(calls.find("end;"), calls.rfind("end;")) << calls;
    EXPECT_NE(calls.find("end;"), std::string::npos);
}

// The script does not learn where the screen was touched. Two distant points both arrive as the
// texts "300" and "300", and the type is recorded in front of each value to prove that they are
// strings.
TEST(StoryScene, TouchesReachTheScriptAsTwoTexts) {
    StoryPlayerWorld w;
    w.file(kVaren11, 1, "label1", "MessageAnimationStart(20, 'a long message still typing', 0, 0, 1, 1, 1)");
    w.start(CHARA_ID_VAREN, MODE_TYPE_MAIN, EVENT_ID_MAIN, 1, 1, 1);
    w.harness().tapAt(korrin2d::Vec2(10, 900));
    w.harness().tapAt(korrin2d::Vec2(600, 20));
    const std::string calls = w.global("calls");
    EXPECT_NE(calls.find("touch:string300,string300;touch:string300,string300;"), std::string::npos) << calls;
}

// The skip button lies above the touch area of the script. A tap on it opens the skip popup and
// must not also reach forceTouchBegan.
TEST(StoryScene, PrologueSkipButtonTakesTheTouch) {
    StoryPlayerWorld w;
    testing_support::Harness& h = w.harness();
    h.writeResource("res/Common/sorelune_btn_skip.png", "");
    picture_files::writePng(h.resourceRoot() + "res/Common/sorelune_btn_skip.png", 120, 48);
    w.file("prologue/main/1/1", 1, "label1", "");
    StoryScene* player = w.start(CHARA_ID_PROLOGUE, MODE_TYPE_PROLOGUE, EVENT_ID_MAIN, 1, 1, 1);
    korrin2d::Node* skip = h.findSprite("Common/sorelune_btn_skip.png");
    ASSERT_NE(skip, nullptr) << h.dumpTree();
    const korrin2d::Size win = player->winSize;
    // The picture is 120 by 48, so its centre lies half of that, 60 and 24, plus margins of 5 and
    // 105 from the right and top edges.
    EXPECT_FLOAT_EQ(skip->getParent()->getPositionX(), win.width - 60 - 5);
    EXPECT_FLOAT_EQ(skip->getParent()->getPositionY(), win.height - 24 - 105);
    EXPECT_EQ(skip->getParent()->getLocalZOrder(), StoryScene::SKIP_MENU_Z);
    ASSERT_TRUE(h.tap(skip));
    h.step();
    EXPECT_EQ(w.global("calls").find("touch:"), std::string::npos);
    EXPECT_NE(h.findByClassName("PrologueSkipPopup"), nullptr);
}

// The mode picks the music, and both prologues share one tune. The footer banner is hidden in each
// row, the header banner only for the prologues.
TEST(StoryScene, MusicAndBannersByCharacterAndMode) {
    struct Case {
        _e_chara_id chara;
        _e_mode_type mode;
        _e_event_id event;
        int bgm;
        bool headerHidden;
    };
    const std::vector<Case> cases = {
        {CHARA_ID_VAREN, MODE_TYPE_MAIN, EVENT_ID_MAIN, BGM_STORY_MAIN, false},
        {CHARA_ID_VAREN, MODE_TYPE_EVENT, EVENT_ID_2001, BGM_STORY_EVENT, false},
        {CHARA_ID_PROLOGUE, MODE_TYPE_PROLOGUE, EVENT_ID_MAIN, BGM_PROLOGUE, true},
        {CHARA_ID_PROLOGUE, MODE_TYPE_PROLOGUE, EVENT_ID_2001, BGM_PROLOGUE, true}};
    for (const Case& c : cases) {
        StoryPlayerWorld w;
        // The folder is built from the same name table and story type function as the player uses,
        // so each row's file lies where the player looks for it.
        w.file(std::string(g_character_names[c.chara]) + "/" + StoryScene::makeStoryType(c.mode, c.event) +
                   "/1/1",
               1, "label1", "");
        w.start(c.chara, c.mode, c.event, 1, 1, 1);
        EXPECT_EQ(AudioManager::getInstance()->getBGM(), c.bgm);
        EXPECT_EQ(w.log().contains("AdManager::hideAdmobHeader"), c.headerHidden);
        EXPECT_TRUE(w.log().contains("AdManager::hideAdmobFooter"));
    }
}

// The natives are called while the player is itself calling into Lua, so each of them must cope
// with the label, menu item or scene below it being removed before it returns.
TEST(StoryScene, ReentrantCallsFromInsideScriptCallbacks) {
    StoryPlayerWorld w;
    testing_support::Harness& h = w.harness();
    picture_files::writePng(h.resourceRoot() + "res/Story/choice.png", 200, 60);
    // The end of a message starts the next message from inside the end call, twice; the third message's end
    // ends the scene from inside the end call; the next scene offers a choice under the content node whose
    // callback ends the scene (removing the content, and so the item, while the callback runs); the last
    // scene ends the story from a touch.
    w.file(kVaren11, 1, "label1", R"(
        local n = 0
        onMessageEnd = function()
            n = n + 1
            if n < 3 then MessageAnimationStart(20, 'message ' .. n, 0, 0, 1, 1, 1)
            else onMessageEnd = nil; EndScript('label1', 0, 'a') end
        end
        MessageAnimationStart(20, 'message 0', 0, 0, 1, 1, 1)
    )");
    // The content node gets tag 10000, under which the player finds and removes it when the scene
    // ends. 'after choice' is recorded after EndScript, which proves that the callback runs to its
    // end although its menu item is gone.
    w.file(kVaren11, 2, "label1", R"(
        local content = korrin2d.Node()
        player:addChild(content, 10, 10000)
        local item = korrin2d.MenuItemSprite('Story/choice.png', nil, function(taken)
            record('chosen'); EndScript('label1', 0, 'b'); record('after choice')
        end)
        content:addChild(korrin2d.Menu({ item }))
    )");
    // The handler clears itself before ending the scene, so a further touch cannot call EndScript
    // again. There is no scene 4, so the story ends here.
    w.file(kVaren11, 3, "label1", "onTouch = function() onTouch = nil; EndScript('label1', 0, 'c') end");
    StoryScene* player = w.start(CHARA_ID_VAREN, MODE_TYPE_MAIN, EVENT_ID_MAIN, 1, 1, 1);
    // Waits for three messages. Their ends raise n to 1, 2 and 3: the first two start another
    // message, and the third moves on to scene 2.
    ASSERT_TRUE(h.runUntil([&] { return player->scene_num == 2; }, 5.0)) << w.global("calls");
    h.step();
    ASSERT_TRUE(h.tap(h.findSprite("Story/choice.png"))) << h.dumpTree();
    h.step();
    EXPECT_EQ(player->scene_num, 3);
    EXPECT_EQ(player->getChildByTag(StoryScene::CONTENT_TAG), nullptr);
    h.tapAt(korrin2d::Vec2(100, 100));
    EXPECT_TRUE(player->isStoryEnded());
    EXPECT_EQ(w.store()->getStringForKey("story_flag"), "c");
    const std::string calls = w.global("calls");
    EXPECT_NE(calls.find("chosen;after choice;"), std::string::npos) << calls;
    h.runFor(1.0);
    EXPECT_NE(h.find<TitleScene>(), nullptr);
    EXPECT_FALSE(w.log().contains("error="));
}

// Each file starts the next from inside its own EndScript call. Without a bound on the nesting,
// 300 files would pile up on the stack, so the player has to spread the chain over several frames.
TEST(StoryScene, LongChainOfSceneFilesReadsInOrder) {
    StoryPlayerWorld w;
    constexpr int kFiles = 300;
    for (int i = 1; i <= kFiles; ++i) {
        // File i raises the counter and expects to find i: after six files the seventh must see 7.
        // A file that is skipped, repeated or run early raises an error, which the log check below
        // detects.
        w.file(kVaren11, i, "label1",
               "order = (order or 0) + 1\nif order ~= " + std::to_string(i) +
                   " then error('out of order') end\nEndScript('label1', 0, 'f')\n");
    }
    StoryScene* player = w.start(CHARA_ID_VAREN, MODE_TYPE_MAIN, EVENT_ID_MAIN, 1, 1, 1);
    int maxDepth = 0;
    ASSERT_TRUE(w.harness().runUntil(
        [&] {
            maxDepth = std::max(maxDepth, player->getRunDepth());
            return player->isStoryEnded();
        },
        30.0));
    EXPECT_EQ(w.global("order"), std::to_string(kFiles));
    EXPECT_FALSE(w.log().contains("stack overflow"));
    EXPECT_FALSE(w.log().contains("error"));
    EXPECT_EQ(w.store()->getIntegerForKey("story_varen_1_1_1"), 2);
}

// A restart must give a new Lua state. Globals left by the first process would otherwise reach the
// next reader's scripts.
TEST(StoryScene, RestartGivesTheNextPlayerAFreshScriptState) {
    StoryPlayerWorld w;
    w.file(kVaren11, 1, "label1", "survivor = 'first process'");
    w.start(CHARA_ID_VAREN, MODE_TYPE_MAIN, EVENT_ID_MAIN, 1, 1, 1);
    EXPECT_EQ(w.global("survivor"), "first process");
    EXPECT_EQ(w.global("setupCount"), "1");
    // The references are given back before the process goes down, and the list is emptied so that
    // the world's destructor does not release the same players again.
    for (StoryScene* player : w.kept) {
        player->release();
    }
    w.kept.clear();
    ASSERT_TRUE(w.harness().restart());
    w.writeSetup(kRecordingSetup);
    w.file(kVaren11, 1, "label1", "record(survivor or 'none'); EndScript('label1', 0, 'f')");
    StoryScene* player = w.start(CHARA_ID_VAREN, MODE_TYPE_MAIN, EVENT_ID_MAIN, 1, 1, 1);
    // The set-up script adds 1 to whatever it finds, so a surviving Lua state would show 2 here.
    EXPECT_EQ(w.global("setupCount"), "1");
    EXPECT_NE(w.global("calls").find("none;"), std::string::npos);
    EXPECT_TRUE(player->isStoryEnded());
}

// A file posted for the next frame must check that its player is still the running one. Otherwise
// a replaced story would go on reading behind the title scene.
TEST(StoryScene, DeferredFileIsDroppedOnceThePlayerIsGone) {
    StoryPlayerWorld w;
    for (int i = 1; i <= 40; ++i) {
        w.file(kVaren11, i, "label1", "order = (order or 0) + 1\nEndScript('label1', 0, 'f')\n");
    }
    // Scene 1 stops the chain at the bound: the file beyond it is posted for the next frame.
    StoryScene* player = w.start(CHARA_ID_VAREN, MODE_TYPE_MAIN, EVENT_ID_MAIN, 1, 1, 1);
    // The chain pauses only after a full run of kMaxNestedRuns files, so the count is a multiple
    // of it, however many frames start has used.
    EXPECT_EQ(std::stoi(w.global("order")) % StoryScene::kMaxNestedRuns, 0);
    // The replacement takes effect at the next frame's scene switch; from then on nothing more runs.
    korrin2d::Director::getInstance()->replaceScene(TitleScene::scene(false));
    w.harness().step(2);
    const std::string switched = w.global("order");
    // Forty files are enough that the chain is still unfinished at the switch; if it had run out
    // by itself, the next check would prove nothing.
    EXPECT_LT(std::stoi(switched), 40);
    w.harness().runFor(0.5);
    // The count stands still although the following files exist and the world's reference keeps
    // the player alive.
    EXPECT_EQ(w.global("order"), switched);
    EXPECT_NE(w.harness().find<TitleScene>(), nullptr);
    EXPECT_FALSE(player->isStoryEnded());
    EXPECT_TRUE(w.log().contains("StoryScene::startScript"));
}

// On the first start the natives are registered after the set-up script has run, so it sees
// EndScript as nil. The second start uses the same Lua state, where they are already in place.
// `seen` therefore collects "nil," and then "function,".
TEST(StoryScene, SetupRunsBeforeTheNativesOnTheFirstEntryOnly) {
    StoryPlayerWorld w;
    w.writeSetup(std::string("seen = (seen or '') .. type(EndScript) .. ','\n") + kRecordingSetup);
    w.file(kVaren11, 1, "label1", "");
    w.start(CHARA_ID_VAREN, MODE_TYPE_MAIN, EVENT_ID_MAIN, 1, 1, 1);
    w.start(CHARA_ID_VAREN, MODE_TYPE_MAIN, EVENT_ID_MAIN, 1, 1, 1);
    EXPECT_EQ(w.global("seen"), "nil,function,");
    // Shows the order of the set-up arguments after the layer: last name, first name, love, flag
    // and language. With nothing stored, both names arrive as "--", and love is the 0 that start
    // passes by default.
    EXPECT_NE(w.global("calls").find("setup:--:--:0::en;"), std::string::npos) << w.global("calls");
}
