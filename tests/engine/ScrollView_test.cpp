/*
 * Sends synthetic touches through the Director's event dispatcher to a ScrollView on a running
 * scene and checks the container offset that results. The fixture builds the window and scene for
 * each test, and makeView places a 200x300 view whose container can be larger or smaller. Offsets
 * are the container's position inside the view, so showing the top of tall content takes a
 * negative y. Each test leaves its nodes to TearDown, which resets the Director.
 */
#include <gtest/gtest.h>

#include "korrin2d/base/AutoreleasePool.h"
#include "korrin2d/director/Director.h"
#include "korrin2d/director/GLView.h"
#include "korrin2d/events/EventDispatcher.h"
#include "korrin2d/scene/Layer.h"
#include "korrin2d/scene/Scene.h"
#include "korrin2d/scene/ScrollView.h"

namespace {

using namespace korrin2d;
using Code = EventTouch::EventCode;

// The fixture hides the engine class of the same name inside this namespace, which is why the
// engine's type is written korrin2d::ScrollView throughout.
class ScrollView : public ::testing::Test {
protected:
    void SetUp() override {
        GLView* view = GLView::createWithFrameSize("scroll-test", Size(640, 960));
        // The design size equals the frame size, so touch points and node positions share one
        // scale and the numbers in the tests need no conversion.
        view->setDesignResolutionSize(640, 960, ResolutionPolicy::SHOW_ALL);
        Director::getInstance()->setOpenGLView(view);
        scene = Scene::create();
        Director::getInstance()->runWithScene(scene);
        // One frame is run so that the tests begin with the scene already handled by the main
        // loop.
        step();
    }
    void TearDown() override {
        Director::reset();
        AutoreleasePool::getInstance()->clear();
    }
    void step() { Director::getInstance()->mainLoop(1.0f / 60); }
    void touch(Code code, Vec2 at) { Director::getInstance()->getEventDispatcher()->dispatchTouch(code, at); }
    // The first move passes the slop and does not scroll, so a drag scrolls by half of (to - from).
    void drag(Vec2 from, Vec2 to) {
        touch(Code::BEGAN, from);
        touch(Code::MOVED, from + (to - from) * 0.5f);
        touch(Code::MOVED, to);
        touch(Code::ENDED, to);
    }

    // A 200x300 view at (100, 100) over a container of `content`.
    korrin2d::ScrollView* makeView(Size content) {
        Layer* container = LayerColor::create(Color4B(0, 0, 0, 0), content.width, content.height);
        korrin2d::ScrollView* view = korrin2d::ScrollView::create(Size(200, 300), container);
        view->setPosition(Vec2(100, 100));
        scene->addChild(view);
        return view;
    }

    Scene* scene = nullptr;
};

struct CountingDelegate : ScrollViewDelegate {
    int scrolls = 0;
    void scrollViewDidScroll(korrin2d::ScrollView*) override { ++scrolls; }
};

// The lower bound is view size minus container size on each axis: 200 - 500 = -300 and 300 - 1000
// = -700.
TEST_F(ScrollView, OffsetRunsFromViewMinusContainerToZero) {
    korrin2d::ScrollView* view = makeView(Size(500, 1000));
    EXPECT_EQ(view->getContentSize(), Size(500, 1000));
    EXPECT_EQ(view->getViewSize(), Size(200, 300));
    EXPECT_EQ(view->minContainerOffset(), Vec2(-300, -700));
    EXPECT_EQ(view->maxContainerOffset(), Vec2(0, 0));
    // The start of a text at the top of the box.
    view->setContentOffset(Vec2(0, 300 - 1000));
    EXPECT_EQ(view->getContentOffset(), Vec2(0, -700));
    EXPECT_EQ(view->getContainer()->getPosition(), Vec2(0, -700));
}

TEST_F(ScrollView, DraggingMovesAlongTheDirectionAndReleaseClamps) {
    korrin2d::ScrollView* view = makeView(Size(500, 1000));
    CountingDelegate delegate;
    view->setDelegate(&delegate);
    view->setDirection(korrin2d::ScrollView::Direction::VERTICAL);
    view->setContentOffset(Vec2(0, -700));
    // Taken after setContentOffset, so that a notification caused by the setup cannot satisfy the
    // check on the drag.
    int before = delegate.scrolls;

    // 100 up and 50 right: the slop's first step is not applied, the rest moves y only.
    drag(Vec2(200, 200), Vec2(250, 300));
    // The drag covers (50, 100) and half of it counts, so y goes from -700 to -650; x stays 0
    // because the direction is vertical.
    EXPECT_EQ(view->getContentOffset(), Vec2(0, -650));
    EXPECT_GT(delegate.scrolls, before);

    view->setDirection(korrin2d::ScrollView::Direction::BOTH);
    drag(Vec2(200, 150), Vec2(150, 390));
    // Half of (-50, 240) is (-25, 120), which gives x -25 and y -650 + 120 = -530.
    EXPECT_EQ(view->getContentOffset(), Vec2(-25, -530));

    // Past the ends: released back into the range.
    drag(Vec2(110, 110), Vec2(290, 390));
    // Half of (180, 280) is (90, 140). That takes x from -25 to 65, which is clamped to 0, while y
    // reaches -390 and is still in range.
    EXPECT_EQ(view->getContentOffset(), Vec2(0, -390));
    for (int i = 0; i < 3; ++i)
        drag(Vec2(110, 110), Vec2(290, 390));
    // Three more drags add 140 each, and -390 + 420 = 30 lies past the upper end, so y settles at
    // 0.
    EXPECT_EQ(view->getContentOffset(), Vec2(0, 0));
}

TEST_F(ScrollView, SmallMovesAndDisabledTouchesDoNotScroll) {
    korrin2d::ScrollView* view = makeView(Size(500, 1000));
    view->setContentOffset(Vec2(-100, -300));
    // The finger travels 5 units in all, by 3 and 4 along the axes.
    drag(Vec2(200, 200), Vec2(203, 204));  // inside the slop
    EXPECT_EQ(view->getContentOffset(), Vec2(-100, -300));

    view->setDirection(korrin2d::ScrollView::Direction::NONE);
    drag(Vec2(200, 200), Vec2(250, 300));
    EXPECT_EQ(view->getContentOffset(), Vec2(-100, -300));

    view->setDirection(korrin2d::ScrollView::Direction::BOTH);
    view->setTouchEnabled(false);
    drag(Vec2(200, 200), Vec2(250, 300));
    EXPECT_EQ(view->getContentOffset(), Vec2(-100, -300));

    // Outside the view nothing is claimed.
    view->setTouchEnabled(true);
    // The later moves, at (135, 160) and (250, 300), lie inside the view. Only the starting point
    // decides whether the touch is claimed.
    drag(Vec2(20, 20), Vec2(250, 300));
    EXPECT_EQ(view->getContentOffset(), Vec2(-100, -300));
}

// Content smaller than the view has no room to scroll, so its resting place is x 0 and y 300 - 120
// = 180. The drag would shift it by (30, -30), and release brings it back.
TEST_F(ScrollView, ShortContentRestsAtTheTopLeft) {
    korrin2d::ScrollView* view = makeView(Size(100, 120));
    view->setContentOffset(Vec2(0, 300 - 120));  // the first line at the top
    drag(Vec2(200, 200), Vec2(260, 140));
    EXPECT_EQ(view->getContentOffset(), Vec2(0, 180));
}

// Both addChild forms hand the node to the container, so it moves with the content; code that
// looks for the view's children has to ask getContainer.
TEST_F(ScrollView, ChildrenGoIntoTheContainer) {
    korrin2d::ScrollView* view = makeView(Size(500, 1000));
    Node* child = Node::create();
    view->addChild(child, 3, 100);
    EXPECT_EQ(child->getParent(), view->getContainer());
    EXPECT_EQ(view->getContainer()->getChildByTag(100), child);
    Node* plain = Node::create();
    view->addChild(plain);
    EXPECT_EQ(plain->getParent(), view->getContainer());
}

TEST_F(ScrollView, AnimatedOffsetArrivesOverFrames) {
    korrin2d::ScrollView* view = makeView(Size(500, 1000));
    CountingDelegate delegate;
    view->setDelegate(&delegate);
    // The call only starts the movement, so the offset is still zero right after it. A duration of
    // 0.1 s is 6 frames of 1/60 s, and the 10 steps leave some margin.
    view->setContentOffsetInDuration(Vec2(0, -600), 0.1f);
    EXPECT_EQ(view->getContentOffset(), Vec2(0, 0));
    for (int i = 0; i < 10; ++i)
        step();
    EXPECT_EQ(view->getContentOffset(), Vec2(0, -600));
    // At least two notifications mean the offset passed through an intermediate value instead of
    // jumping on the last frame.
    EXPECT_GE(delegate.scrolls, 2);
}

}  // namespace
