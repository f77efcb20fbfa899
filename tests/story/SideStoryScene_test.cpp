/*
 * Runs side-story parts from small Lua files written by each test and checks what the player does
 * with them. startSide() puts a player on screen, its scripts call natives such as EndScript, and
 * EndScript either runs the next scene file or ends the part and leads to the part-selection grid.
 * Scripts report through record(), whose text the tests read back from the Lua global "calls";
 * other checks use the log, the key-value store and the player's fields. The Lua state outlives a
 * single player, so the order in which players are started matters in some tests.
 */
#include "story/SideStoryScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "StoryPlayerWorld.h"
#include "core/AudioManager.h"
#include "core/LabelAttributedTTF.h"
#include "core/LanguageManager.h"
#include "korrin2d/audio/AudioEngine.h"
#include "korrin2d/platform/JavaBridge.h"
#include "korrin2d/scene/Scene.h"
#include "stubs/SideStoryAlbumStorySelectScene.h"

namespace {

// The last two numbers are episode and part; the language folder in front and the scene file name
// behind are not part of this path.
const char* kVarenSide11 = "varen/side3001/1/1";

// The voices played since the last call.
std::vector<std::string> voicesPlayed() {
    std::vector<std::string> out;
    for (const auto& e : korrin2d::AudioEngine::getInstance()->getEvents())
        if (e.kind == korrin2d::AudioEngine::Event::Kind::PlayEffect &&
            e.path.find("voice") != std::string::npos)
            out.push_back(e.path);
    // Clearing the events makes the next call start from here, so a call whose result is ignored
    // works as a reset. Events of other kinds are dropped as well.
    korrin2d::AudioEngine::getInstance()->clearEvents();
    return out;
}

// Builds a script that records its own name first, so the record shows the file ran even when
// endCall starts another file.
std::string recordAndEnd(const std::string& name, const std::string& endCall) {
    return "record('" + name + "')\n" + endCall + "\n";
}

// The story player's world with side-story parts: the player is kept alive for the test's checks.
class SidePlayerWorld : public StoryPlayerWorld {
public:
    using StoryPlayerWorld::StoryPlayerWorld;
    // Gives back the references taken in startSide(). This runs before the base class is torn
    // down, so the players are released while its world still exists.
    ~SidePlayerWorld() {
        for (SideStoryScene* player : sideKept)
            player->release();
    }
    SideStoryScene* startSide(_e_chara_id chara, int episode, int part, bool isPrologue = false,
                              _e_side_story_comefrom_mode from = COMEFROM_CHARA_LIST, int scene = 1) {
        korrin2d::Scene* next =
            SideStoryScene::scene(chara, SIDE_STORY_ID_0, episode, part, scene, isPrologue, from);
        auto* player = static_cast<SideStoryScene*>(next->getChildByTag(SideStoryScene::LAYER_TAG));
        // The extra reference lets a test read the player's fields after the grid or another scene
        // has replaced it.
        player->retain();
        sideKept.push_back(player);
        korrin2d::Director::getInstance()->replaceScene(next);
        // Steps at most ten frames and stops as soon as the script has started. The player is
        // returned either way, so a test that depends on the start has to check its effects.
        for (int i = 0; i < 10 && !player->isScriptStarted; ++i)
            world.harness.step();
        return player;
    }
    SideStoryAlbumStorySelectScene* grid() {
        // Not the incoming scene of a transition: the grid once it runs.
        korrin2d::Scene* running = korrin2d::Director::getInstance()->getRunningScene();
        // Gives null when no scene is running, when the layer has no such tag, or when the tagged
        // layer is of another type, so callers can poll it.
        return running ? dynamic_cast<SideStoryAlbumStorySelectScene*>(
                             running->getChildByTag(SideStoryAlbumStorySelectScene::LAYER_TAG))
                       : nullptr;
    }
    std::vector<SideStoryScene*> sideKept;
};

}  // namespace

TEST(SideStoryScenePaths, FilesOfEveryCharacterLanguageAndPrologue) {
    struct Case {
        _e_chara_id chara;
        bool isPrologue;
        int episode, part, scene;
        const char* label;
        int language;  // selected_language
        const char* file;
    };
    // Either the prologue flag or CHARA_ID_PROLOGUE selects the "prologue" folder in place of the
    // character's name. Scene and label come from the arguments of scenePath(): scene 4 with
    // "label2" gives "sorelune_story_4label2.lua", although every player here is created for scene
    // 1.
    const std::vector<Case> cases = {
        {CHARA_ID_VAREN, false, 1, 2, 1, "label1", 0, "en/lua/varen/side3001/1/2/sorelune_story_1label1.lua"},
        {CHARA_ID_VAREN, true, 1, 1, 1, "label1", 3,
         "fr/lua/prologue/side3001/1/1/sorelune_story_1label1.lua"},
        {static_cast<_e_chara_id>(3), false, 2, 5, 4, "label2", 4,
         "de/lua/ondrel/side3001/2/5/sorelune_story_4label2.lua"},
        {static_cast<_e_chara_id>(7), true, 1, 3, 12, "label1", 0,
         "en/lua/prologue/side3001/1/3/sorelune_story_12label1.lua"},
        {CHARA_ID_PROLOGUE, false, 1, 1, 2, "label3", 3,
         "fr/lua/prologue/side3001/1/1/sorelune_story_2label3.lua"},
    };
    StoryWorld world;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        ASSERT_TRUE(LanguageManager::getInstance()->setSelectedLanguage(c.language));
        korrin2d::Scene* scene = SideStoryScene::scene(c.chara, SIDE_STORY_ID_0, c.episode, c.part, 1,
                                                       c.isPrologue, COMEFROM_SIDE_LIST);
        auto* player = static_cast<SideStoryScene*>(scene->getChildByTag(SideStoryScene::LAYER_TAG));
        EXPECT_EQ(player->story_type, "side3001");
        EXPECT_EQ(player->scenePath(c.scene, c.label), c.file);
    }
}

TEST(SideStoryScene, EnteringPlaysItsMusicHidesTheFooterAndSetsTheScriptsUp) {
    struct Case {
        _e_chara_id chara;
        bool isPrologue;
        int bgm;
    };
    const std::vector<Case> cases = {
        {CHARA_ID_VAREN, false, BGM_STORY_SIDE},
        {static_cast<_e_chara_id>(5), false, BGM_STORY_SIDE},
        {static_cast<_e_chara_id>(5), true, BGM_PROLOGUE},
        {CHARA_ID_PROLOGUE, false, BGM_PROLOGUE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.chara << (c.isPrologue ? " prologue" : ""));
        // A new world for each case keeps the store, the log and the Lua globals of one case out
        // of the next.
        SidePlayerWorld w;
        // Both flags are filled with different texts so that the expected "f7" below proves that
        // the setup receives the album flag and not the main story's.
        w.store()->setStringForKey("album_story_flag", "f7");
        w.store()->setStringForKey("story_flag", "main flag");
        w.store()->setStringForKey("first_name", "Mina");
        // Wraps the recording setup to note, at the moment the setup runs, which natives exist.
        // The five script functions must already be registered, while PlaySound and StopSound must
        // be nil.
        w.writeSetup(std::string(kRecordingSetup) + R"(
            local base = storySetupEx
            function storySetupEx(...)
                local r = base(...)
                record('natives:' .. type(EndScript) .. type(MessageAnimationStart) .. type(MessageAnimationSkip) ..
                       type(StartAutoTouch) .. type(StopAutoTouch) .. ':' .. type(PlaySound) .. type(StopSound))
                return r
            end)");
        const std::string folder = c.isPrologue || c.chara == CHARA_ID_PROLOGUE
                                       ? "prologue/side3001/1/1"
                                       : g_character_names[c.chara] + "/side3001/1/1";
        w.file(folder, 1, "label1", "record('first')");
        w.startSide(c.chara, 1, 1, c.isPrologue);
        EXPECT_EQ(AudioManager::getInstance()->getBGM(), c.bgm);
        EXPECT_TRUE(w.log().contains("AdManager::hideAdmobFooter"));
        EXPECT_FALSE(w.log().contains("AdManager::hideAdmobHeader"));
        EXPECT_FALSE(w.log().contains("AdManager::showAdmobHeader"));
        const std::string calls = w.global("calls");
        // One search for the joined text also checks the order: the setup call, the natives seen
        // from it, then the first scene file.
        EXPECT_NE(
            calls.find("setup:--:Mina:100:f7:en;natives:functionfunctionfunctionfunctionfunction:nilnil;"
                       "first;"),
            std::string::npos)
            << calls;
        EXPECT_EQ(w.harness().findSprite("Common/sorelune_btn_skip.png"), nullptr);
    }
}

TEST(SideStoryScene, EndScriptRunsTheNextFileOrEndsThePart) {
    struct Case {
        int scene;
        const char* label;
        int skip;
        const char* next;  // file run next, "" for the end of the part
    };
    // With skip 0, "label1" moves on to the next scene (3 to 4) while another label stays in the
    // current one (3label2). A skip other than 0 names the scene directly, so 7 gives 7label1 or
    // 7label2. The last two cases end the part because neither 5label1 nor 3label9 exists.
    const std::vector<Case> cases = {
        {3, "label1", 0, "4label1"}, {3, "label2", 0, "3label2"}, {3, "label1", 7, "7label1"},
        {3, "label2", 7, "7label2"}, {4, "label1", 0, ""},        {3, "label9", 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.scene << c.label << c.skip);
        SidePlayerWorld w;
        // The first character is the scene and the rest the label: "3label2" is written as scene
        // 3, "label2". This works for one-digit scenes only.
        for (const char* name : {"3label1", "4label1", "3label2", "7label1", "7label2"})
            w.file(kVarenSide11, name[0] - '0', name + 1, recordAndEnd(name, ""));
        // The first file does nothing and does not call EndScript, so the part stays open until
        // the test calls it.
        w.file(kVarenSide11, 1, "label1", "");
        SideStoryScene* player = w.startSide(CHARA_ID_VAREN, 1, 1);
        // Sets the current scene by hand, so the case needs no chain of files leading up to it.
        player->scene_num = c.scene;
        w.run("calls = ''");
        ASSERT_TRUE(
            w.run(std::string("EndScript('") + c.label + "', " + std::to_string(c.skip) + ", 'flag')"));
        if (*c.next) {
            EXPECT_EQ(w.global("calls"), std::string(c.next) + ";");
            EXPECT_FALSE(player->isPartEnded());
            EXPECT_EQ(w.store()->getStringForKey("album_story_flag"), "flag");
        } else {
            EXPECT_EQ(w.global("calls"), "");
            EXPECT_TRUE(player->isPartEnded());
        }
    }
}

TEST(SideStoryScene, TheEndOfAPartReturnsToThePartGridAndWritesOnlyItsKeys) {
    SidePlayerWorld w;
    w.store()->setStringForKey("album_story_flag", "old");
    w.store()->setIntegerForKey("album_old_tab", 2);
    // Scene 2 has no file, so the first EndScript ends the part. It returns to the script all the
    // same, which is why "went on" is recorded and the second call arrives after the end, where it
    // is ignored and logged.
    w.file("prologue/side3001/2/3", 1, "label1",
           "EndScript('label1', 0, 'done'); record('went on'); "
           "EndScript('label1', 0, 'again')");
    // Taken after the test's own keys are set and before the player starts, so the comparison
    // below shows just what playing the part wrote.
    const auto before = w.harness().storeDump();
    SideStoryScene* player = w.startSide(static_cast<_e_chara_id>(4), 2, 3, true, COMEFROM_CHARA_LIST);
    EXPECT_TRUE(player->isPartEnded());
    EXPECT_FALSE(player->isAutoTouch);
    EXPECT_NE(w.global("calls").find("went on;"), std::string::npos);
    EXPECT_TRUE(w.log().contains("after the part ended: ignored"));

    std::map<std::string, std::string> was(before.begin(), before.end());
    std::set<std::string> changed;
    // Finds keys that were added or given a new value; a key that was removed would not show up
    // here.
    for (const auto& [key, value] : w.harness().storeDump())
        if (was.count(key) == 0 || was[key] != value)
            changed.insert(key);
    EXPECT_EQ(changed, (std::set<std::string>{"album_story_flag", "album_old_tab", "is_ad_movie_show"}));
    // The default "x" would come back if the key were missing, so this shows that the key is
    // present with its text cleared. The -1 below does the same for the tab.
    EXPECT_EQ(w.store()->getStringForKey("album_story_flag", "x"), "");
    EXPECT_EQ(w.store()->getIntegerForKey("album_old_tab", -1), 0);

    w.harness().runFor(0.3);
    // The grid does not appear at once: it is still absent after 0.3 seconds and has to be running
    // within the next 0.5.
    EXPECT_EQ(w.grid(), nullptr);
    ASSERT_TRUE(w.harness().runUntil([&] { return w.grid() != nullptr; }, 0.5));
    SideStoryAlbumStorySelectScene* grid = w.grid();
    EXPECT_EQ(grid->side, SIDE_STORY_ID_0);
    EXPECT_EQ(grid->chara, 4);
    EXPECT_EQ(grid->episode, 2);
    EXPECT_TRUE(grid->isPrologue);
    EXPECT_EQ(grid->comefrom, COMEFROM_CHARA_LIST);
    // The script state outlives the part: a late EndScript finds no side-story player.
    EXPECT_TRUE(w.run("EndScript('label1', 0, 'late')"));
    EXPECT_EQ(w.store()->getStringForKey("album_story_flag", "x"), "");
}

TEST(SideStoryScene, AutoTouchOnlyMarksThePlayerAndTapsReachTheScript) {
    SidePlayerWorld w;
    w.file(kVarenSide11, 1, "label1", "StartAutoTouch(); record('auto')");
    // Cleared before the player starts, so the empty list checked later covers the start of the
    // script and all three auto-touch calls.
    korrin2d::JavaBridge::getInstance()->clearRecordedCalls();
    SideStoryScene* player = w.startSide(CHARA_ID_VAREN, 1, 1);
    EXPECT_TRUE(player->isAutoTouch);
    ASSERT_TRUE(w.run("StopAutoTouch()"));
    EXPECT_FALSE(player->isAutoTouch);
    EXPECT_TRUE(w.run("StartAutoTouch()"));
    EXPECT_TRUE(korrin2d::JavaBridge::getInstance()->recordedCalls().empty());
    w.harness().runFor(0.2);
    // The tap and forceTouch() must each reach the script once. Both leave the same text, so the
    // position of the tap is not what the script is given.
    w.harness().tapAt(korrin2d::Vec2(100, 700));
    player->forceTouch();
    const std::string calls = w.global("calls");
    EXPECT_NE(calls.find("touch:string300,string300;touch:string300,string300;"), std::string::npos) << calls;
}

TEST(SideStoryScene, VoicesPlayInTheStoryAndDoNothingInASidePart) {
    SidePlayerWorld w;
    w.file("varen/main/1/1", 1, "label1", "PlaySound('Sound/voice_varen_01.mp3')");
    w.file(kVarenSide11, 1, "label1", "PlaySound('Sound/voice_varen_01.mp3'); record('side went on')");
    voicesPlayed();
    // The main story comes first on purpose: it registers PlaySound in the Lua state that the side
    // part then uses. In the side part the function can still be called and the script goes on,
    // but no voice is played.
    w.start(CHARA_ID_VAREN, MODE_TYPE_MAIN, EVENT_ID_MAIN, 1, 1, 1);
    EXPECT_EQ(voicesPlayed(), std::vector<std::string>{"Sound/voice_varen_01.mp3"});
    w.startSide(CHARA_ID_VAREN, 1, 1);
    EXPECT_NE(w.global("calls").find("side went on;"), std::string::npos);
    EXPECT_TRUE(voicesPlayed().empty());
    // The story player registers its own natives again: voices play again, EndScript is its own.
    w.file("varen/main/1/1", 1, "label1", "PlaySound('Sound/voice_varen_02.mp3')");
    StoryScene* story = w.start(CHARA_ID_VAREN, MODE_TYPE_MAIN, EVENT_ID_MAIN, 1, 1, 1);
    EXPECT_EQ(voicesPlayed(), std::vector<std::string>{"Sound/voice_varen_02.mp3"});
    // The main story's player is on screen again, so this call has to end that story and not be
    // taken by the side-story version registered in between.
    ASSERT_TRUE(w.run("EndScript('label1', 0, 'story end')"));
    EXPECT_TRUE(story->isStoryEnded());
}

TEST(SideStoryScene, NoVoiceFunctionsInAFreshProcess) {
    SidePlayerWorld w;
    w.file(kVarenSide11, 1, "label1", "PlaySound('Sound/voice_varen_01.mp3'); record('not reached')");
    SideStoryScene* player = w.startSide(CHARA_ID_VAREN, 1, 1);
    // No main story has run in this world, so PlaySound does not exist and the script stops at
    // that call. The error is logged, but the part is not ended and the same player is still
    // running half a second later.
    EXPECT_EQ(w.global("calls").find("not reached"), std::string::npos);
    EXPECT_TRUE(w.log().contains("PlaySound"));
    w.harness().runFor(0.5);
    EXPECT_EQ(SideStoryScene::getRunningSideStoryScene(), player);
}

TEST(SideStoryScene, NoFirstSceneFileEndsThePartAtTheBound) {
    SidePlayerWorld w;
    // Part 2 has no files at all. The search for a first scene counts up from 1, gives up at the
    // bound and ends the part, leaving scene_num at the last number tried, 100 in the logged path.
    SideStoryScene* player = w.startSide(CHARA_ID_VAREN, 1, 2);
    EXPECT_TRUE(player->isPartEnded());
    EXPECT_EQ(player->scene_num, StoryScene::kMaxSceneScan);
    EXPECT_TRUE(
        w.log().contains("no first scene file up to en/lua/varen/side3001/1/2/sorelune_story_100label1.lua"));
    ASSERT_TRUE(w.harness().runUntil([&] { return w.grid() != nullptr; }, 1.0));
}

TEST(SideStoryScene, LongChainOfSceneFilesReadsInOrder) {
    SidePlayerWorld w;
    constexpr int kFiles = 300;
    for (int i = 1; i <= kFiles; ++i) {
        // Each file adds one to a shared counter and raises an error unless the result is its own
        // number, so a file that is skipped, repeated or run early shows up at once. File 300
        // finds no scene 301 and ends the part.
        w.file(kVarenSide11, i, "label1",
               "order = (order or 0) + 1\nif order ~= " + std::to_string(i) +
                   " then error('out of order') end\nEndScript('label1', 0, 'f')\n");
    }
    SideStoryScene* player = w.startSide(CHARA_ID_VAREN, 1, 1);
    int maxDepth = 0;
    // The chain is spread over several frames, since only a limited number of files may run nested
    // inside each other. The deepest nesting seen is noted each time the condition is tested.
    ASSERT_TRUE(w.harness().runUntil(
        [&] {
            maxDepth = std::max(maxDepth, player->getRunDepth());
            return player->isPartEnded();
        },
        30.0));
    EXPECT_EQ(w.global("order"), std::to_string(kFiles));
    EXPECT_LE(maxDepth, StoryScene::kMaxNestedRuns);
    EXPECT_FALSE(w.log().contains("error"));
    ASSERT_TRUE(w.harness().runUntil([&] { return w.grid() != nullptr; }, 1.0));
}

TEST(SideStoryScene, ADeferredFileIsDroppedOnceThePlayerIsGone) {
    SidePlayerWorld w;
    for (int i = 1; i <= 40; ++i)
        w.file(kVarenSide11, i, "label1", "order = (order or 0) + 1\nEndScript('label1', 0, 'f')\n");
    // Scene 1 stops the chain at the bound: the file beyond it is posted for the next frame.
    SideStoryScene* player = w.startSide(CHARA_ID_VAREN, 1, 1);
    // The chain pauses only after a full run of nested files, so the count is a multiple of the
    // bound whenever control is back in the test.
    EXPECT_EQ(std::stoi(w.global("order")) % StoryScene::kMaxNestedRuns, 0);
    // The replacement takes effect at the next frame's scene switch; from then on nothing more runs.
    korrin2d::Director::getInstance()->replaceScene(korrin2d::Scene::create());
    w.harness().step(2);
    const std::string switched = w.global("order");
    // Fewer than 40 files have run, which proves that the chain was cut off and had not simply
    // finished before the switch.
    EXPECT_LT(std::stoi(switched), 40);
    w.harness().runFor(0.5);
    EXPECT_EQ(w.global("order"), switched);
    // The player object can still be read because the world holds a reference; it is gone from the
    // screen, not from memory. Its part stays unfinished, and the log names the dropped
    // startScript call.
    EXPECT_FALSE(player->isPartEnded());
    EXPECT_TRUE(w.log().contains("SideStoryScene::startScript"));
}

TEST(SideStoryScene, SetupResultSetsTheScale) {
    struct Case {
        const char* result;
        float scale;
    };
    // The scale is 640 divided by the number the setup returns, so 320 gives 2. Zero, a negative
    // number and a string all give 1. As scale is static, the case after 320 also shows that an
    // unusable result does not leave the earlier 2 in place.
    const std::vector<Case> cases = {
        {"640", 1.0f}, {"320", 2.0f}, {"0", 1.0f}, {"-320", 1.0f}, {"'320'", 1.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.result);
        SidePlayerWorld w;
        // The wrapped setup still runs for its side effects, but its own result is replaced by the
        // one under test.
        w.writeSetup(std::string(kRecordingSetup) +
                     "local base = storySetupEx\nfunction storySetupEx(...) base(...) return " + c.result +
                     " end\n");
        w.file(kVarenSide11, 1, "label1", "MessageAnimationStart(20, 'Hello', 100, 200, 10, 20, 30)");
        SideStoryScene* player = w.startSide(CHARA_ID_VAREN, 1, 1);
        EXPECT_FLOAT_EQ(SideStoryScene::scale, c.scale);
        // Tag 20 is the first argument of MessageAnimationStart, and the text label is the child
        // with tag 3 inside that node. With scale 2 its font size is 48 and its x position 200;
        // the colour is taken from the last three arguments.
        auto* label = dynamic_cast<LabelAttributedTTF*>(player->getChildByTag(20)->getChildByTag(3));
        ASSERT_NE(label, nullptr);
        EXPECT_FLOAT_EQ(label->getFontSize(), 24 * c.scale);
        EXPECT_FLOAT_EQ(label->getPositionX(), 100 * c.scale);
        EXPECT_EQ(label->getColor(), korrin2d::Color3B(10, 20, 30));
    }
}

TEST(SideStoryScene, ReentrantEndsFromTheMessageEndAndFromATouch) {
    SidePlayerWorld w;
    testing_support::Harness& h = w.harness();
    // The end of a message ends scene 1 from inside the end call; scene 2 ends the part from a touch, deep
    // inside nested calls.
    w.file(kVarenSide11, 1, "label1", R"(
        onMessageEnd = function() onMessageEnd = nil; EndScript('label1', 0, 'a') end
        MessageAnimationStart(20, 'message', 0, 0, 1, 1, 1)
    )");
    // The touch runs 2label2 from inside the handler, and that file asks for the missing 2label3,
    // which ends the part. Control then comes back through both calls, and "after touch" shows
    // that the handler finished normally.
    w.file(kVarenSide11, 2, "label1", R"(
        onTouch = function() onTouch = nil; EndScript('label2', 0, 'b'); record('after touch') end
    )");
    w.file(kVarenSide11, 2, "label2", "EndScript('label3', 0, 'c')");
    SideStoryScene* player = w.startSide(CHARA_ID_VAREN, 1, 1);
    // Scene 2 is reached only once the message has played to its end, so this waits up to five
    // seconds instead of a fixed number of frames.
    ASSERT_TRUE(h.runUntil([&] { return player->scene_num == 2; }, 5.0)) << w.global("calls");
    h.runFor(0.2);
    h.tapAt(korrin2d::Vec2(100, 100));
    EXPECT_TRUE(player->isPartEnded());
    EXPECT_NE(w.global("calls").find("after touch;"), std::string::npos);
    // A second tap lands after the part has ended and before the grid is up; it must raise no
    // script error and must not keep the grid from appearing.
    h.tapAt(korrin2d::Vec2(100, 100));
    ASSERT_TRUE(h.runUntil([&] { return w.grid() != nullptr; }, 1.0));
    EXPECT_FALSE(w.log().contains("error="));
}
