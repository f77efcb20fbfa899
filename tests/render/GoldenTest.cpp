// The screens that exist, drawn and compared with their golden pictures (tests/render/goldens/, tolerance in
// RenderSupport.h; scripts/record-goldens re-records them), and a check that the comparison fails beyond the
// tolerance.
#include <gtest/gtest.h>

#include <filesystem>

#include "korrin2d/director/Director.h"
#include "korrin2d/director/Transition.h"
#include "korrin2d/render/Renderer.h"
#include "korrin2d/scene/Scene.h"
#include "render/RenderSupport.h"
#include "simulator/DemoApp.h"

namespace {

using namespace korrin2d;
using testing_support::Harness;

// Boots the demo in a 540 x 960 view with the sample resources. The boot check is an EXPECT
// because gtest's ASSERT macros need a function returning void; the harness is therefore returned
// even after a failed boot.
std::unique_ptr<Harness> bootDemo() {
    testing_support::HarnessOptions options;
    options.frameSize = Size(540, 960);
    options.sampleResources = true;
    auto harness = std::make_unique<Harness>(
        [] { return std::unique_ptr<Application>(new simulator::DemoApp("")); }, options);
    EXPECT_TRUE(harness->boot());
    return harness;
}

// True once the running scene is an ordinary one that has finished its transition and holds the
// layer with this tag. During a change the running scene is the transition itself, which the cast
// rules out; with no running scene the answer is false.
bool settledOn(int layerTag) {
    Scene* running = Director::getInstance()->getRunningScene();
    return running && !dynamic_cast<TransitionScene*>(running) && running->isTransitionFinished() &&
           running->getChildByTag(layerTag);
}

TEST(Golden, DemoScreens) {
    auto harness = bootDemo();
    render::Renderer renderer;
    harness->step(40);
    ASSERT_TRUE(renderer.drawRunningScene());
    EXPECT_TRUE(render_test::matchesGolden(renderer.frame(), "demo-first-page"));

    ASSERT_TRUE(harness->tap(harness->findByTag(simulator::DemoLayer::kButtonTag)));
    // A quarter of the way through the half-second fade: the first page half covered in black.
    harness->step(8);
    // Guards the fade picture: if the tap had started no fade, or the fade were already over, the
    // test stops here instead of comparing the wrong moment.
    ASSERT_NE(dynamic_cast<TransitionFade*>(Director::getInstance()->getRunningScene()), nullptr);
    renderer.drawRunningScene();
    EXPECT_TRUE(render_test::matchesGolden(renderer.frame(), "demo-fade"));

    ASSERT_TRUE(harness->runUntil([] { return settledOn(simulator::DemoPageLayer::kTag); }, 5));
    renderer.drawRunningScene();
    EXPECT_TRUE(render_test::matchesGolden(renderer.frame(), "demo-second-page"));

    // The way back has no golden; it is enough that the first page settles again.
    harness->pressBack();
    EXPECT_TRUE(harness->runUntil([] { return settledOn(simulator::DemoLayer::kTag); }, 5));
}

// Alters copies of a real golden by known amounts and tries both sides of each limit, then checks
// the pictures and the message that a mismatch leaves behind.
TEST(GoldenComparison, FailsBeyondTheToleranceAndWritesTheFailurePictures) {
    // While recording, the matchesGolden call below would write the altered picture over the
    // golden. Any value of the variable skips the test, although recording itself needs "1".
    if (std::getenv("SORELUNE_RECORD_GOLDENS"))
        GTEST_SKIP() << "recording";
    render::Frame golden;
    ASSERT_TRUE(render::readPicture(render_test::goldenPath("demo-second-page"), &golden));
    const long total = static_cast<long>(golden.width()) * golden.height();

    // Returns a copy with `pixels` pixels changed by exactly `by` in green. The prime step 7919
    // spreads them out and hits no pixel twice as long as it does not divide the total: in a 540 x
    // 960 picture i = 1 lands on row 14, column 359.
    auto changed = [&](long pixels, int by) {
        render::Frame copy = golden;
        for (long i = 0; i < pixels; ++i) {
            unsigned char* p = copy.data() + (i * 7919 % total) * 4;
            // Moves the value towards the far end of the range so it cannot wrap for a `by` up to
            // 128: 200 becomes 100 and 50 becomes 150 for a change of 100.
            p[1] = static_cast<unsigned char>(p[1] > 127 ? p[1] - by : p[1] + by);
        }
        return copy;
    };
    // Truncated the same way as in Comparison::matches. For 540 x 960, 518400 * 0.002 = 1036.8
    // gives 1036, so 1036 changed pixels pass and 1037 fail.
    const long allowed = static_cast<long>(total * render_test::kShareTolerance);
    EXPECT_TRUE(render_test::compare(changed(allowed, 100), golden).matches()) << "at the share tolerance";
    EXPECT_TRUE(render_test::compare(changed(total, render_test::kChannelTolerance), golden).matches())
        << "every pixel at the channel tolerance";
    EXPECT_FALSE(render_test::compare(changed(allowed + 1, 100), golden).matches()) << "one pixel more";
    EXPECT_FALSE(render_test::compare(changed(total, render_test::kChannelTolerance + 1), golden).matches());
    render::Frame smaller;
    smaller.resize(golden.width() - 1, golden.height());
    EXPECT_FALSE(render_test::compare(smaller, golden).matches()) << "another size";

    namespace fs = std::filesystem;
    const fs::path folder = fs::path(SORELUNE_BUILD_DIR) / "render-failures";
    // Pictures left from an earlier run would satisfy the exists checks below, so they go first.
    fs::remove(folder / "demo-second-page-actual.png");
    fs::remove(folder / "demo-second-page-diff.png");
    ::testing::AssertionResult result =
        render_test::matchesGolden(changed(allowed * 3, 100), "demo-second-page");
    EXPECT_FALSE(result);
    EXPECT_NE(std::string(result.message()).find((folder / "demo-second-page-diff.png").string()),
              std::string::npos)
        << result.message();
    EXPECT_TRUE(fs::exists(folder / "demo-second-page-actual.png"));
    EXPECT_TRUE(fs::exists(folder / "demo-second-page-diff.png"));
    // This mismatch was intended, so its pictures do not stay among those of real failures.
    fs::remove(folder / "demo-second-page-actual.png");
    fs::remove(folder / "demo-second-page-diff.png");
}

}  // namespace
