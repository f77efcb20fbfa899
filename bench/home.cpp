// The home screen: building it (TitleScene::scene(false) through the end of init), and the per-frame cost
// of a running one with every looping action (recommend button, both balloons, the video button's enabled
// look, the flashes), with and without its 0.5 s refresh frame. Goals: under 2 ms to build, under 50 µs a
// frame.
#include <benchmark/benchmark.h>

#include "ad/RewardedVideoButton.h"
#include "core/AudioManager.h"
#include "core/LanguageManager.h"
#include "harness/Harness.h"
#include "korrin2d/base/AutoreleasePool.h"
#include "korrin2d/director/Director.h"
#include "korrin2d/director/GLView.h"
#include "korrin2d/scene/Scene.h"
#include "korrin2d/storage/UserDefault.h"
#include "scenes/TitleScene.h"

namespace {

bool launch() {
    korrin2d::Director* director = korrin2d::Director::getInstance();
    testing_support::Harness::setSystemDesign();
    LanguageManager::getInstance();
    AudioManager::getInstance();
    director->runWithScene(korrin2d::Scene::create());
    return true;
}

testing_support::HarnessOptions sample() {
    testing_support::HarnessOptions options;
    options.sampleResources = true;
    return options;
}

// Both balloons, the refill flash, the partner-choice flash and the story button's flash.
void presetBusyHome(korrin2d::UserDefault* store) {
    store->setIntegerForKey("install_state", 1);
    store->setIntegerForKey("selected_language", 0);
    store->setIntegerForKey("heart_stock_num", 0);
    store->setIntegerForKey("ticket_num", 2);
    store->setIntegerForKey("is_recovery_time_notify", 1);
    store->setStringForKey("story_progress_0", "3,1,2");
}

void BuildHomeScreen(benchmark::State& state) {
    testing_support::Harness harness(testing_support::Harness::launching(launch), sample());
    presetBusyHome(harness.store());
    harness.boot();
    harness.step();
    for (auto _ : state) {
        korrin2d::Scene* scene = TitleScene::scene(false);
        benchmark::DoNotOptimize(scene);
        state.PauseTiming();
        scene->retain();
        scene->release();
        korrin2d::AutoreleasePool::getInstance()->clear();
        state.ResumeTiming();
    }
}
BENCHMARK(BuildHomeScreen)->Unit(benchmark::kMicrosecond);

void RunningHomeFrame(benchmark::State& state) {
    const bool withRefresh = state.range(0) != 0;
    testing_support::Harness harness(testing_support::Harness::launching(launch), sample());
    presetBusyHome(harness.store());
    harness.boot();
    korrin2d::Director::getInstance()->replaceScene(TitleScene::scene(false));
    harness.runFor(1.0);
    TitleScene* home = harness.find<TitleScene>();
    home->video_button->updateView(3, Ad::Ready, true);
    for (auto _ : state) {
        // 0.4 s has passed since the last refresh: this frame refreshes, or it does not.
        home->refresh_elapsed = withRefresh ? 0.49f : 0.0f;
        korrin2d::Director::getInstance()->mainLoop(1.0f / 60);
    }
}
BENCHMARK(RunningHomeFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
