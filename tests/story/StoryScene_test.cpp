#include "story/StoryScene.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "StoryPlayerWorld.h"
#include "core/LabelAttributedTTF.h"
#include "core/LanguageManager.h"
#include "korrin2d/scene/Scene.h"
#include "story/PrologueEndPopup.h"
#include "story/ScenarioEndModalLayer.h"
#include "stubs/AlbumStorySelectScene.h"
#include "stubs/TitleScene.h"

namespace {

const char* kVaren11 = "varen/main/1/1";

// A scene file that records its name and then makes the given EndScript call.
std::string recordAndEnd(const std::string& name, const std::string& endCall) {
    return "record('" + name + "')\n" + endCall + "\n";
}

}  // namespace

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

TEST(StoryScene, EndScriptRunsTheNextFileOrEndsTheStory) {
    struct Case {
        int scene;
        const char* label;
        int skip;
        const char* next;  // name of the file run next, or "" for the end of the story
    };
    const std::vector<Case> cases = {
        {3, "label1", 0, "4label1"}, {3, "label2", 0, "3label2"}, {3, "label1", 7, "7label1"},
        {3, "label2", 7, "7label2"}, {4, "label1", 0, ""},        {3, "label9", 0, ""},
    };
    for (const Case& c : cases) {
        StoryPlayerWorld w;
        for (const char* name : {"3label1", "4label1", "3label2", "7label1", "7label2"}) {
            std::string scene(name, 1);
            w.file(kVaren11, std::stoi(scene), name + 1, recordAndEnd(name, ""));
        }
        // The first file (found by the scan at 3) makes the call under test.
        w.file(kVaren11, 3, "label1",
               recordAndEnd("3label1", "EndScript('" + std::string(c.label) + "', " + std::to_string(c.skip) +
                                           ", 'f" + std::to_string(c.scene) + "')"));
        if (c.scene == 4) {
            w.file(kVaren11, 3, "label1", recordAndEnd("3label1", "EndScript('label1', 0, 'x')"));
            w.file(kVaren11, 4, "label1", recordAndEnd("4label1", "EndScript('label1', 0, 'f4')"));
        }
        StoryScene* player = w.start(CHARA_ID_VAREN, MODE_TYPE_MAIN, EVENT_ID_MAIN, 1, 1, 1);
        ASSERT_NE(player, nullptr);
        const std::string calls = w.global("calls");
        SCOPED_TRACE(std::to_string(c.scene) + c.label + std::to_string(c.skip));
        EXPECT_EQ(w.store()->getStringForKey("story_flag"), "f" + std::to_string(c.scene));
        if (*c.next) {
            EXPECT_NE(calls.find(std::string(c.next) + ";"), std::string::npos) << calls;
            EXPECT_FALSE(player->isStoryEnded());
        } else {
            EXPECT_TRUE(player->isStoryEnded()) << calls;
            EXPECT_EQ(w.store()->getIntegerForKey("story_varen_1_1_1"), 2);
        }
    }
}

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
    EXPECT_EQ(w.global("calls").find("b1;"), std::string::npos);
}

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

TEST(StoryScene, MissingOrBrokenFilesAreLoggedAndThePlayerStays) {
    StoryPlayerWorld w;
    // A bonus start runs the path as built: a missing file is only logged.
    StoryScene* player = w.start(CHARA_ID_VAREN, MODE_TYPE_MAIN, EVENT_ID_MAIN, 2, 4, 2);
    EXPECT_TRUE(w.log().contains("cannot find en/lua/varen/main/2/4/sorelune_story_2label1.lua"));
    EXPECT_FALSE(player->isStoryEnded());

    w.file(kVaren11, 1, "label1", "this is not lua");
    player = w.start(CHARA_ID_VAREN, MODE_TYPE_MAIN, EVENT_ID_MAIN, 1, 1, 1);
    EXPECT_TRUE(w.log().contains("en/lua/varen/main/1/1/sorelune_story_1label1.lua failed"));
    w.harness().runFor(0.5);
    EXPECT_EQ(StoryScene::getRunningStoryScene(), player);
}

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
        auto* label = dynamic_cast<LabelAttributedTTF*>(player->getChildByTag(20)->getChildByTag(3));
        ASSERT_NE(label, nullptr);
        EXPECT_FLOAT_EQ(label->getFontSize(), 24 * c.scale);
        EXPECT_FLOAT_EQ(label->getPositionX(), 100 * c.scale);
        EXPECT_FLOAT_EQ(label->getPositionY(), 200 * c.scale);
        EXPECT_EQ(label->getAnchorPoint(), korrin2d::Vec2(0, 1));
        EXPECT_EQ(label->getColor(), korrin2d::Color3B(10, 20, 30));
    }
}
