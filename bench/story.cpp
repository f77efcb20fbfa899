// The story player with the sample set-up script: one frame of Director::mainLoop at dt 1/60 while a
// 400-character French message is typed (goal: under 50 µs a frame); a tap that completes a message
// (forceTouchBegan -> MessageAnimationSkip -> messageAnimationEnd); one EndScript scene change (resolving
// and running the next file); and the first-scene scan over 100 missing scene numbers (with the story end
// it leads to).
#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>
#include <string>

#include "core/AudioManager.h"
#include "core/LabelAttributedTTF.h"
#include "core/LanguageManager.h"
#include "harness/Harness.h"
#include "korrin2d/base/ProcessState.h"
#include "korrin2d/director/Director.h"
#include "korrin2d/director/GLView.h"
#include "korrin2d/scene/Scene.h"
#include "korrin2d/script/LuaEngine.h"
#include "korrin2d/storage/UserDefault.h"
#include "story/StoryScene.h"

namespace {

std::string sampleSetup() {
    std::ifstream file(std::string(SORELUNE_SOURCE_DIR) + "/resources/lua/story_setup.lua");
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

std::string frenchMessage() {
    const std::string sentence = "Le phare clignote au-dessus des toits, lent et patient. ";
    std::string text;
    while (getMuitiByteStringLengthTTF(text.c_str()) < 400) {
        text += sentence;
    }
    return getFrontMuitiByteStringTTF(text.c_str(), 400);
}

bool launch() {
    testing_support::Harness::bareLaunch();
    return true;
}

// A booted process with the sample set-up and a player whose first file has run.
class PlayerProcess {
public:
    explicit PlayerProcess(const std::string& firstFile)
        : harness(testing_support::Harness::launching(launch)) {
        harness.writeResource("lua/story_setup.lua", sampleSetup());
        harness.writeResource("en/lua/varen/main/1/1/sorelune_story_1label1.lua", firstFile);
        harness.writeResource("en/lua/varen/main/1/1/sorelune_story_1label2.lua",
                              "storyLines({ { 'Varen', 'Encore.' } }, function() end)\n");
        harness.boot();
        korrin2d::Scene* scene = StoryScene::scene(CHARA_ID_VAREN, MODE_TYPE_MAIN, EVENT_ID_MAIN, 1, 1, 1, 1,
                                                   0, false, CHARA_ID_VAREN);
        player = static_cast<StoryScene*>(scene->getChildByTag(StoryScene::LAYER_TAG));
        player->retain();
        korrin2d::Director::getInstance()->replaceScene(scene);
        for (int i = 0; i < 10 && !player->isScriptStarted; ++i) {
            harness.step();
        }
    }
    ~PlayerProcess() {
        player->release();
        harness.shutdown();
        korrin2d::ProcessState::reset();
    }
    void run(const std::string& code) { korrin2d::LuaEngine::getInstance()->executeString(code); }

    testing_support::Harness harness;
    StoryScene* player = nullptr;
};

void BM_FrameWhileTyping(benchmark::State& state) {
    const std::string message = frenchMessage();
    PlayerProcess process("storyLines({ { 'Varen', [[" + message + "]] } }, function() end)\n");
    korrin2d::Director* director = korrin2d::Director::getInstance();
    int frames = 0;
    for (auto _ : state) {
        director->mainLoop(1.0f / 60);
        if (++frames == 380) {  // restart the message before it is complete
            state.PauseTiming();
            process.run("storyLines({ { 'Varen', [[" + message + "]] } }, function() end)");
            frames = 0;
            state.ResumeTiming();
        }
    }
    // How far the message had been typed when the run stopped (characters), to show it was typing.
    korrin2d::Node* window = process.player->getChildByTag(20);
    auto* label =
        window ? dynamic_cast<LabelAttributedTTF*>(window->getChildByTag(StoryScene::MESSAGE_LABEL_TAG))
               : nullptr;
    state.counters["typed"] = label ? static_cast<double>(label->getDispIndex()) : -1;
}
BENCHMARK(BM_FrameWhileTyping)->Unit(benchmark::kMicrosecond);

void BM_TapCompletesAMessage(benchmark::State& state) {
    const std::string message = frenchMessage();
    PlayerProcess process("storyLines({ { 'Varen', [[" + message + "]] } }, function() end)\n");
    for (auto _ : state) {
        state.PauseTiming();
        process.run("storyLines({ { 'Varen', [[" + message + "]] } }, function() end)");
        state.ResumeTiming();
        process.player->forceTouch();
    }
}
BENCHMARK(BM_TapCompletesAMessage)->Unit(benchmark::kMicrosecond);

void BM_EndScriptSceneChange(benchmark::State& state) {
    PlayerProcess process("storyLines({ { 'Varen', 'Bonjour.' } }, function() end)\n");
    for (auto _ : state) {
        process.run("EndScript('label2', 0, 'f')");
    }
}
BENCHMARK(BM_EndScriptSceneChange)->Unit(benchmark::kMicrosecond);

void BM_ScanOverMissingScenes(benchmark::State& state) {
    PlayerProcess process("");
    for (auto _ : state) {
        process.player->scene_num = 1;
        process.player->story_num = 9;  // no file of story 9 exists
        process.player->startScript("label1", 1);
    }
}
BENCHMARK(BM_ScanOverMissingScenes)->Unit(benchmark::kMicrosecond);

}  // namespace
