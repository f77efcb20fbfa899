// The album: building the character album on its still tab for a character with 133 stories (the status
// keys, the still lookups and their log lines) in a store of 3,000 keys, and saving a 3 MB still (read
// whole and written whole, on the frame). Goals: under 3 ms to build, under 20 ms to save.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "HostSettings.h"
#include "album/AlbumScene.h"
#include "album/AlbumStillDetailScene.h"
#include "core/AudioManager.h"
#include "core/LanguageManager.h"
#include "harness/Harness.h"
#include "java/JavaHost.h"
#include "korrin2d/base/AutoreleasePool.h"
#include "korrin2d/base/Log.h"
#include "korrin2d/director/Director.h"
#include "korrin2d/director/GLView.h"
#include "korrin2d/platform/JavaBridge.h"
#include "korrin2d/scene/Scene.h"
#include "korrin2d/storage/UserDefault.h"

namespace {

// Both benchmarks follow one order: make a harness, copy its writable path into a global, preset
// the store, then boot, which runs launch. Launch takes no arguments, so the settings and the path
// reach it through these two globals; a path set after the boot would come too late for the Java
// host. Each benchmark uninstalls that host while its harness still exists.
host::HostSettings settings;
std::string writable;

bool launch() {
    korrin2d::Director* director = korrin2d::Director::getInstance();
    testing_support::Harness::setSystemDesign();
    korrin2d::JavaBridge::getInstance()->reset();
    javahost::JavaHost::getInstance()->install(settings, writable);
    LanguageManager::getInstance();
    AudioManager::getInstance();
    director->runWithScene(korrin2d::Scene::create());
    return true;
}

void presetStore(korrin2d::UserDefault* store) {
    store->setIntegerForKey("install_state", 1);
    store->setIntegerForKey("selected_language", 0);
    store->setIntegerForKey("album_old_tab", 1);
    for (int i = 0; i < 3000; ++i)
        store->setIntegerForKey(("filler_key_" + std::to_string(i)).c_str(), i);
    // 19 times 7 gives the 133 stories, from story_ondrel_1_1_1 to story_ondrel_19_1_7, each
    // stored as 2.
    for (int c = 1; c <= 19; ++c)
        for (int s = 1; s <= 7; ++s)
            store->setIntegerForKey(korrin2d::StringUtils::format("story_ondrel_%d_1_%d", c, s).c_str(), 2);
}

void BuildStillTab(benchmark::State& state) {
    testing_support::Harness harness(testing_support::Harness::launching(launch));
    writable = harness.writablePath();
    presetStore(harness.store());
    harness.boot();
    harness.step();
    for (auto _ : state) {
        korrin2d::Scene* scene = AlbumScene::scene(MODE_TYPE_MAIN, EVENT_ID_MAIN, CHARA_ID_ONDREL);
        benchmark::DoNotOptimize(scene);
        state.PauseTiming();
        // The retain and release cancel out; clearing the pool is what drops the reference left
        // from creation. Doing it in the pause keeps the teardown out of the build time and stops
        // unused scenes from piling up between iterations.
        scene->retain();
        scene->release();
        korrin2d::AutoreleasePool::getInstance()->clear();
        state.ResumeTiming();
    }
    javahost::JavaHost::getInstance()->uninstall();
}
BENCHMARK(BuildStillTab)->Unit(benchmark::kMillisecond);

void SaveStill(benchmark::State& state) {
    testing_support::Harness harness(testing_support::Harness::launching(launch));
    writable = harness.writablePath();
    presetStore(harness.store());
    harness.boot();
    const std::string source = writable + "dlinfiles/en/hd/Album/Main/Still/sorelune_varen_1.jpg";
    std::filesystem::create_directories(std::filesystem::path(source).parent_path());
    // The stream is a temporary, closed at the end of this statement, so all 3,145,728 bytes are
    // written out before the scene is made. The bytes are plain filler, not a picture.
    std::ofstream(source, std::ios::binary) << std::string(3 * 1024 * 1024, '\x5A');
    korrin2d::Scene* scene = AlbumStillDetailScene::scene(MODE_TYPE_MAIN, EVENT_ID_MAIN, CHARA_ID_VAREN, 1);
    korrin2d::Director::getInstance()->replaceScene(scene);
    harness.step(2);
    auto* detail =
        static_cast<AlbumStillDetailScene*>(scene->getChildByTag(AlbumStillDetailScene::LAYER_TAG));
    for (auto _ : state) {
        detail->onBtnSave(nullptr);
        // The flag is static and outlives a single save, so it is cleared to start every pass from
        // the same state.
        AlbumStillDetailScene::isShowPopup = false;
    }
    javahost::JavaHost::getInstance()->uninstall();
}
BENCHMARK(SaveStill)->Unit(benchmark::kMillisecond);

}  // namespace
