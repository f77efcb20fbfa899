// The launch: from the start-up hook to the splash's first frame (the application object made, its context
// attributes asked, the launch callback run, one frame), each after a process reset, so that the store of
// 3,000 keys is opened, the splash picture decoded and the HTTP client started afresh; the Java part
// installed and the time service on 127.0.0.1. Goal: under 30 ms.
#include <benchmark/benchmark.h>

#include <memory>

#include "core/StartupWorld.h"
#include "korrin2d/base/AutoreleasePool.h"
#include "korrin2d/base/Log.h"
#include "korrin2d/director/Director.h"
#include "korrin2d/director/GLView.h"
#include "korrin2d/files/FileUtils.h"
#include "korrin2d/storage/UserDefault.h"
#include "scenes/SplashScene.h"

namespace {

constexpr int kStoreKeys = 3000;

void BM_LaunchToSplashFrame(benchmark::State& state) {
    StartupWorld world;
    korrin2d::UserDefault* store = world.store();
    for (int i = 0; i < kStoreKeys; ++i) {
        store->setStringForKey(korrin2d::StringUtils::format("bench_key_%04d", i),
                               "a stored value of some length");
    }
    store->setIntegerForKey("selected_language", 0);
    world.installJava();
    std::unique_ptr<korrin2d::Application> app;
    for (auto _ : state) {
        state.PauseTiming();
        korrin2d::Director::reset();
        app.reset();
        StartupWorld::resetProcess();
        korrin2d::UserDefault::destroyInstance();
        korrin2d::AutoreleasePool::getInstance()->clear();
        korrin2d::FileUtils* files = korrin2d::FileUtils::getInstance();
        files->setResourceRoot(world.harness.resourceRoot());
        files->setWritablePath(world.harness.writablePath());
        world.putDeviceAt(world.epochSeconds(), 9 * 3600);
        world.installJava();
        korrin2d::Director::getInstance()->setOpenGLView(
            korrin2d::GLView::createWithFrameSize("Velnari Game", korrin2d::Size(1080, 1920)));
        state.ResumeTiming();

        app = korrin2d::makeSystemApplication();
        app->initGLContextAttrs();
        app->applicationDidFinishLaunching();
        korrin2d::Director::getInstance()->mainLoop(1.0f / 60);
    }
    korrin2d::Director::reset();
    app.reset();
    if (korrin2d::UserDefault::getInstance()->getStringForKey("bench_key_2999", "").empty()) {
        state.SkipWithError("the store lost its keys");
    }
}
BENCHMARK(BM_LaunchToSplashFrame)->Unit(benchmark::kMillisecond);

}  // namespace
