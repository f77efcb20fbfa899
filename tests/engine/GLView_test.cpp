/*
 * Checks how a view fits a design size into a frame, converts between screen pixels and design
 * points, passes platform touches on, and refuses bad sizes. A view gets its frame at creation and
 * its design size afterwards; scale, viewport and conversions follow from the two. For touches the
 * view is also handed to the Director, whose dispatcher holds the listener that records the
 * converted positions.
 */
#include "korrin2d/director/GLView.h"

#include <gtest/gtest.h>

#include <vector>

#include "EngineWorld.h"
#include "korrin2d/events/EventListener.h"

namespace {

using namespace korrin2d;
using engine_test::EngineWorld;

// The launch's own design size: 640 wide, 640 × (H ÷ W) high, H ÷ W in single precision.
float designHeight(float w, float h) {
    // The ratio is rounded to float before the multiplication: 1920 / 1080 gives about 1.7777778,
    // and times 640 that is 1137.7778.
    float ratio = h / w;
    return 640 * ratio;
}

TEST(GLView, ShowAllKeepsTheWholeDesignVisibleAndCentred) {
    struct Case {
        Size frame;
        Size design;
        float scale;
        Rect viewPort;
    } cases[] = {
        // The design follows the screen's aspect: it fills the frame exactly.
        {{1080, 1920}, {640, designHeight(1080, 1920)}, 1.6875f, {0, 0, 1080, 1920}},
        {{1536, 2048}, {640, designHeight(1536, 2048)}, 2.4f, {0, 0, 1536, 2048}},
        // A fixed design on a taller screen: bands above and below.
        {{1080, 1920}, {640, 960}, 1.6875f, {0, 150, 1080, 1620}},
        // On a wider screen: bands left and right.
        {{1200, 960}, {640, 960}, 1.0f, {280, 0, 640, 960}},
    };
    // The smaller of the two ratios becomes the scale for both axes. For 640 x 960 in 1080 x 1920
    // these are 1.6875 and 2, so the height is 960 * 1.6875 = 1620 and the remaining 300 pixels
    // split into bands of 150. In 1200 x 960 they are 1.875 and 1, leaving (1200 - 640) / 2 = 280
    // at each side.
    for (const Case& c : cases) {
        GLView* view = GLView::createWithFrameSize("view", c.frame);
        ASSERT_NE(view, nullptr);
        view->setDesignResolutionSize(c.design.width, c.design.height, ResolutionPolicy::SHOW_ALL);
        EXPECT_EQ(view->getFrameSize(), c.frame);
        EXPECT_EQ(view->getDesignResolutionSize(), c.design);
        EXPECT_FLOAT_EQ(view->getScaleX(), c.scale) << c.frame.width << "x" << c.frame.height;
        EXPECT_FLOAT_EQ(view->getScaleY(), c.scale);
        Rect vp = view->getViewPortRect();
        EXPECT_NEAR(vp.origin.x, c.viewPort.origin.x, 1e-3);
        EXPECT_NEAR(vp.origin.y, c.viewPort.origin.y, 1e-3);
        EXPECT_NEAR(vp.size.width, c.viewPort.size.width, 1e-2);
        EXPECT_NEAR(vp.size.height, c.viewPort.size.height, 1e-2);
        // Nothing is cropped under SHOW_ALL, so the visible area is the whole design and starts at
        // zero.
        EXPECT_EQ(view->getVisibleSize(), c.design);
        EXPECT_EQ(view->getVisibleOrigin(), Vec2::ZERO);
    }
    EXPECT_FLOAT_EQ(designHeight(1080, 1920), 1137.7778f);
    EXPECT_FLOAT_EQ(designHeight(1536, 2048), 853.33337f);
}

// Screen pixels count from the top-left corner, y down; the design space from the lower-left, y up.
TEST(GLView, ScreenPixelsAndDesignPointsConvertBothWays) {
    GLView* view = GLView::createWithFrameSize("view", Size(1080, 1920));
    view->setDesignResolutionSize(640, 960, ResolutionPolicy::SHOW_ALL);
    struct Case {
        Vec2 screen, design;
    } cases[] = {
        {{0, 150}, {0, 960}},                // the design's top-left corner
        {{1080, 1770}, {640, 0}},            // its lower-right corner
        {{540, 960}, {320, 480}},            // the centre
        {{0, 0}, {0, 960 + 150 / 1.6875f}},  // above the design, in the band
    };
    // Worked for the centre: 960 - 150 = 810 pixels below the band, 810 / 1.6875 = 480 points
    // down, so y is 960 - 480 = 480. Points inside a band are not clamped.
    for (const Case& c : cases) {
        Vec2 d = view->screenToDesign(c.screen);
        EXPECT_NEAR(d.x, c.design.x, 1e-3);
        EXPECT_NEAR(d.y, c.design.y, 1e-3);
        Vec2 s = view->designToScreen(c.design);
        EXPECT_NEAR(s.x, c.screen.x, 1e-2);
        EXPECT_NEAR(s.y, c.screen.y, 1e-2);
    }
}

TEST(GLView, PlatformTouchesArriveInDesignPoints) {
    EngineWorld world;
    GLView* view = GLView::createWithFrameSize("view", Size(1080, 1920));
    view->setDesignResolutionSize(640, 960, ResolutionPolicy::SHOW_ALL);
    Director::getInstance()->setOpenGLView(view);
    std::vector<Vec2> seen;
    auto* listener = EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [&](Touch* touch, Event*) {
        seen.push_back(touch->getLocation());
        EXPECT_EQ(touch->getLocationInView(), touch->getLocation());
        // Claims the touch, so that its end is delivered to this listener as well.
        return true;
    };
    listener->onTouchEnded = [&](Touch* touch, Event*) { seen.push_back(touch->getLocation()); };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(listener, 1);
    // Raw screen pixels go in; these are the centre and the lower-right corner from the conversion
    // test.
    view->handleTouchBegan(540, 960);
    view->handleTouchEnded(1080, 1770);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_NEAR(seen[0].x, 320, 1e-3);
    EXPECT_NEAR(seen[0].y, 480, 1e-3);
    EXPECT_NEAR(seen[1].x, 640, 1e-3);
    EXPECT_NEAR(seen[1].y, 0, 1e-3);
}

TEST(GLView, BadSizesAreRefusedWithALogLine) {
    testing_support::LogCapture log;
    EXPECT_EQ(GLView::createWithFrameSize("view", Size(0, 1920)), nullptr);
    EXPECT_TRUE(log.contains("GLView::initWithRect bad frame size"));
    GLView* view = GLView::createWithFrameSize("view", Size(1080, 1920));
    // A good size is set first, so the last check can show that the refused call leaves it in
    // place.
    view->setDesignResolutionSize(640, 960, ResolutionPolicy::SHOW_ALL);
    view->setDesignResolutionSize(0, -1, ResolutionPolicy::SHOW_ALL);
    EXPECT_TRUE(log.contains("GLView::setDesignResolutionSize bad size"));
    EXPECT_EQ(view->getDesignResolutionSize(), Size(640, 960));
}

}  // namespace
