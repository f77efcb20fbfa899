// The software renderer drawing one frame of a home-like scene at 1080 x 1920 (a 640-unit-wide design): a
// full-screen picture, 150 sprites, 40 labels and a table of 12 cells with a label each, on one thread and
// in four bands on four threads. Goal: under 8 ms a frame.
#include <benchmark/benchmark.h>

#include "harness/Harness.h"
#include "korrin2d/director/Director.h"
#include "korrin2d/director/GLView.h"
#include "korrin2d/render/Renderer.h"
#include "render/HomeLikeScene.h"

using namespace korrin2d;

namespace {

void BM_RenderHomeLikeFrame(benchmark::State& state) {
    render_test::HomeLikeTable table;
    testing_support::HarnessOptions options;
    options.frameSize = Size(1080, 1920);
    testing_support::Harness harness(testing_support::Harness::launching([&] {
                                         Director* director = Director::getInstance();
                                         director->getOpenGLView()->setDesignResolutionSize(
                                             640, 1138, ResolutionPolicy::SHOW_ALL);
                                         Scene* scene = Scene::create();
                                         render_test::buildHomeLikeScene(scene, &table);
                                         director->runWithScene(scene);
                                         return true;
                                     }),
                                     options);
    if (!harness.boot()) {
        state.SkipWithError("boot failed");
        return;
    }
    harness.step(1);
    render::Renderer renderer;
    renderer.setThreads(static_cast<int>(state.range(0)));
    renderer.drawRunningScene();
    for (auto _ : state) {
        renderer.drawRunningScene();
        benchmark::DoNotOptimize(renderer.frame().data());
    }
}
// The argument is the number of threads drawing bands of the frame.
BENCHMARK(BM_RenderHomeLikeFrame)->Arg(1)->Arg(4)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
