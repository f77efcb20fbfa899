// The splash drawn and compared with its golden pictures, at both picture heights.
#include <gtest/gtest.h>

#include "core/StartupWorld.h"
#include "korrin2d/render/Renderer.h"
#include "render/RenderSupport.h"
#include "scenes/SplashScene.h"

// Boots a StartupWorld with a frame 640 wide and 960 or 1136 high, steps two frames, makes sure
// the SplashScene is there, so that another screen is not reported as a picture mismatch, and
// compares the drawn frame with that height's golden picture.
TEST(Golden, SplashAtBothPictureHeights) {
    const struct {
        float height;
        const char* golden;
    } cases[] = {{960, "splash-960"}, {1136, "splash-1136"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.golden);
        StartupWorld::Options options;
        options.frameSize = korrin2d::Size(640, c.height);
        StartupWorld world(options);
        ASSERT_TRUE(world.boot());
        world.harness.step(2);
        ASSERT_NE(world.harness.find<SplashScene>(), nullptr);
        korrin2d::render::Renderer renderer;
        ASSERT_TRUE(renderer.drawRunningScene());
        EXPECT_TRUE(render_test::matchesGolden(renderer.frame(), c.golden));
    }
}
