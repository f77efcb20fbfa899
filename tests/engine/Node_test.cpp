/*
 * Checks how nodes behave in a tree: when their scheduled work runs, how lifecycle calls spread,
 * how children are ordered and refused, and how transforms, opacity and colour combine. Each test
 * builds its own EngineWorld, adds nodes to its scene where it needs them running, and steps
 * frames by hand so that counts are exact. Work set up on a node is held until the node is running
 * and not paused, and several tests probe that rule from different sides.
 */
#include "korrin2d/scene/Node.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineWorld.h"
#include "korrin2d/actions/Actions.h"
#include "korrin2d/events/EventListener.h"
#include "korrin2d/scene/Layer.h"
#include "korrin2d/scheduler/Scheduler.h"

namespace {

using namespace korrin2d;
using engine_test::EngineWorld;

// Counts what the scheduler and the action manager did to it.
class Busy : public Node {
public:
    CREATE_FUNC(Busy)
    void update(float) override { ++updates; }
    void tick(float) { ++ticks; }
    void once(float) { ++onces; }
    // Asks for an update, a timer every frame, a one-shot after 0.1 s and a 1 s move of 60 units.
    void startEverything() {
        scheduleUpdate();
        schedule(schedule_selector(Busy::tick));
        // At 60 frames a second the delay is about 6 frames, well inside the 60-frame run that
        // expects exactly one call.
        scheduleOnce(schedule_selector(Busy::once), 0.1f);
        runAction(MoveBy::create(1.0f, Vec2(60, 0)));
    }
    // At 60 frames a second the move covers one unit a frame, so position and counters can be
    // compared with the same frame count.
    int updates = 0, ticks = 0, onces = 0;
};

TEST(Node, UpdatesTimersAndActionsRunOnlyWhileRunning) {
    EngineWorld world;
    struct Case {
        const char* what;
        bool inScene;
        bool markRunning;
        bool ran;
    } cases[] = {
        {"in the running scene", true, false, true},
        {"in no scene", false, false, false},
        {"in no scene, marked running", false, true, true},
    };
    for (const Case& c : cases) {
        Busy* node = Busy::create();
        // Outside a scene no parent owns the node, so the test holds its own reference while
        // frames run.
        node->retain();
        if (c.inScene)
            world.scene->addChild(node);
        if (c.markRunning)
            node->onEnter();
        // Work is requested after the node has or has not entered, so the table tests the running
        // state alone: 60 frames give 60 updates, 60 ticks, one one-shot and 60 units, or nothing
        // at all.
        node->startEverything();
        world.step(60);
        EXPECT_EQ(node->isRunning(), c.ran) << c.what;
        EXPECT_EQ(node->updates, c.ran ? 60 : 0) << c.what;
        EXPECT_EQ(node->ticks, c.ran ? 60 : 0) << c.what;
        EXPECT_EQ(node->onces, c.ran ? 1 : 0) << c.what;
        EXPECT_FLOAT_EQ(node->getPositionX(), c.ran ? 60 : 0) << c.what;
        node->removeFromParent();
        // Removal has already made the first case exit. The case marked running by hand has no
        // parent to do so, and its onEnter must be matched by an onExit before the release.
        if (node->isRunning())
            node->onExit();
        node->release();
    }
}

TEST(Node, WorkWaitsWhileOutOfTheSceneAndGoesOnWhenBack) {
    EngineWorld world;
    Busy* node = Busy::create();
    world.scene->addChild(node);
    node->startEverything();
    world.step(30);
    // Removal drops the scene's reference, so the test holds one until the scene owns the node
    // again.
    node->retain();
    node->removeFromParentAndCleanup(false);  // kept: its work waits
    world.step(30);
    EXPECT_EQ(node->updates, 30);
    EXPECT_FLOAT_EQ(node->getPositionX(), 30);
    // The 30 frames spent outside are not made up for: the move goes on from 30 and reaches 60
    // after 30 more frames.
    world.scene->addChild(node);
    node->release();
    world.step(30);
    EXPECT_EQ(node->updates, 60);
    EXPECT_FLOAT_EQ(node->getPositionX(), 60);

    // Removal with cleanup stops it for good, even when the node comes back.
    node->retain();
    // Called without an argument, removal also cleans up, dropping the update and the actions. The
    // count therefore stays at 60 after the node returns and 30 more frames pass.
    node->removeFromParent();
    EXPECT_FALSE(node->isScheduledUpdate());
    EXPECT_EQ(node->getNumberOfRunningActions(), 0);
    world.scene->addChild(node);
    node->release();
    world.step(30);
    EXPECT_EQ(node->updates, 60);
}

// A pause holds for work scheduled after it, until resume().
TEST(Node, PauseHoldsWorkScheduledLater) {
    EngineWorld world;
    Busy* node = Busy::create();
    world.scene->addChild(node);
    // Pausing comes before any work exists, so the node itself must remember the pause and apply
    // it to what is scheduled or attached later.
    node->pause();
    node->startEverything();
    int touches = 0;
    auto* listener = EventListenerTouchOneByOne::create();
    // Counts the touch and claims it in one expression, since the incremented count is above zero.
    listener->onTouchBegan = [&](Touch*, Event*) { return ++touches > 0; };
    // The listener is tied to the node, which is what makes the node's pause and resume cover it
    // as well.
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, node);
    world.step(30);
    world.tap(Vec2(1, 1));
    EXPECT_TRUE(node->isPaused());
    // None of the counters can go below zero, so a sum of 0 means that each of them is 0.
    EXPECT_EQ(node->updates + node->ticks + node->onces + touches, 0);
    EXPECT_EQ(node->getPositionX(), 0);
    node->resume();
    world.step(30);
    world.tap(Vec2(1, 1));
    EXPECT_EQ(node->updates, 30);
    EXPECT_FLOAT_EQ(node->getPositionX(), 30);
    EXPECT_EQ(touches, 1);
}

TEST(Node, SchedulingDirectlyAsNotPausedRunsOutsideAnyScene) {
    EngineWorld world;
    Busy* node = Busy::create();
    node->retain();
    // The last argument is the paused flag. Node::scheduleUpdate would hold the work back for a
    // node that is not running; passing false here bypasses that.
    Director::getInstance()->getScheduler()->scheduleUpdate(node, 0, false);
    world.step(5);
    EXPECT_EQ(node->updates, 5);
    // No scene removal will clean up this node, so its entry is taken out of the scheduler by hand
    // before the test gives up its reference.
    Director::getInstance()->getScheduler()->unscheduleAllForTarget(node);
    node->release();
}

TEST(Node, LifecycleReachesTheWholeSubtreeInOrder) {
    // Declared before the world, so it is destroyed after it and the nodes' pointers to it stay
    // valid while the world is torn down.
    std::vector<std::string> log;
    struct Logged : Node {
        std::vector<std::string>* log;
        std::string name;
        // Each override logs before calling the base, because the base passes the call on to the
        // children. Logging afterwards would put the child ahead of its parent.
        void onEnter() override {
            log->push_back(name + ":enter");
            Node::onEnter();
        }
        void onEnterTransitionDidFinish() override {
            log->push_back(name + ":enterDone");
            Node::onEnterTransitionDidFinish();
        }
        void onExitTransitionDidStart() override {
            log->push_back(name + ":exitStart");
            Node::onExitTransitionDidStart();
        }
        void onExit() override {
            log->push_back(name + ":exit");
            Node::onExit();
        }
    };
    auto make = [&](const char* name) {
        auto* n = new Logged();
        n->log = &log;
        n->name = name;
        n->autorelease();
        return n;
    };
    EngineWorld world;
    Node* parent = make("parent");
    parent->addChild(make("child"));
    // The scene is already running, so adding the subtree sends both enter phases at once. The
    // first phase covers the whole subtree before the second begins, and the same holds for the
    // two exit phases.
    world.scene->addChild(parent);
    EXPECT_EQ(log, (std::vector<std::string>{"parent:enter", "child:enter", "parent:enterDone",
                                             "child:enterDone"}));
    log.clear();
    parent->removeFromParent();
    EXPECT_EQ(log,
              (std::vector<std::string>{"parent:exitStart", "child:exitStart", "parent:exit", "child:exit"}));
}

TEST(Node, ChildrenKeepZOrderThenArrivalAndAreFoundByTagAndName) {
    EngineWorld world;
    Node* root = Node::create();
    Node* a = Node::create();
    Node* b = Node::create();
    Node* c = Node::create();
    Node* d = Node::create();
    root->addChild(a, 1, 10);
    root->addChild(b, 0, 11);
    root->addChild(c, 1, 12);
    root->addChild(d, -1, "d");
    std::vector<Node*> order(root->getChildren().begin(), root->getChildren().end());
    // Sorted by z-order: d at -1, b at 0, then a and c at 1 in the order they were added.
    EXPECT_EQ(order, (std::vector<Node*>{d, b, a, c}));
    b->setLocalZOrder(1);  // goes last among its new equals
    order.assign(root->getChildren().begin(), root->getChildren().end());
    EXPECT_EQ(order, (std::vector<Node*>{d, a, c, b}));
    EXPECT_EQ(root->getChildByTag(12), c);
    EXPECT_EQ(root->getChildByName("d"), d);
    Node* deep = Node::create();
    c->addChild(deep, 0, 99);
    // getChildByTag looks at direct children alone, and deep sits one level further down, under c.
    // The descendant search does find it.
    EXPECT_EQ(root->getChildByTag(99), nullptr);
    EXPECT_EQ(root->findDescendantByTag(99), deep);
    // Takes out c along with deep below it, leaving d, a and b.
    root->removeChildByTag(12);
    EXPECT_EQ(c->getParent(), nullptr);
    EXPECT_EQ(root->getChildrenCount(), 3);
}

TEST(Node, RefusesChildrenThatWouldBreakTheTree) {
    EngineWorld world;
    Node* parent = Node::create();
    Node* child = Node::create();
    parent->addChild(child);
    // Each row is one refused call and the log line it must produce. In the last row parent has no
    // parent of its own, so the check for an existing parent cannot catch it and the ancestor
    // check has to.
    struct Case {
        const char* what;
        Node* to;
        Node* child;
        const char* line;
    } cases[] = {
        {"null", parent, nullptr, "Node::addChild child is null"},
        {"itself", parent, parent, "Node::addChild child already has a parent"},
        {"twice", Node::create(), child, "Node::addChild child already has a parent"},
        {"its own ancestor", child, parent, "Node::addChild child is an ancestor"},
    };
    for (const Case& c : cases) {
        // Two rows expect the same line, so without clearing, the earlier one could satisfy the
        // later.
        world.log.clear();
        c.to->addChild(c.child, 0, 1);
        EXPECT_TRUE(world.log.contains(c.line)) << c.what;
    }
    // A refusal must leave the tree as it was: child stays under parent, and parent stays a root.
    EXPECT_EQ(child->getParent(), parent);
    EXPECT_EQ(parent->getParent(), nullptr);
}

// Bounding boxes and conversions share one y-up space: a point inside the box converts to a node point
// inside the content, whatever the parent's transform.
TEST(Node, BoundingBoxAndConversionsAgree) {
    EngineWorld world;
    Node* parent = Node::create();
    parent->setPosition(100, 200);
    parent->setScale(2);
    world.scene->addChild(parent);
    Node* node = Node::create();
    node->setContentSize(Size(40, 20));
    node->setAnchorPoint(Vec2(0.5f, 0.5f));
    node->setPosition(50, 50);
    parent->addChild(node);

    // The box is in the parent's space: position 50, 50 less half of 40x20 gives the origin 30,
    // 40. The world point adds the parent's scale and position: 100 + 2 * 30 = 160 and 200 + 2 *
    // 40 = 280.
    EXPECT_EQ(node->getBoundingBox(), Rect(30, 40, 40, 20));
    EXPECT_EQ(node->convertToWorldSpace(Vec2::ZERO), Vec2(160, 280));
    EXPECT_EQ(node->convertToNodeSpace(Vec2(160, 280)), Vec2::ZERO);
    // The AR variants measure from the anchor point instead of the lower-left corner, so zero maps
    // to the node's position: 100 + 2 * 50 = 200 and 200 + 2 * 50 = 300.
    EXPECT_EQ(node->convertToWorldSpaceAR(Vec2::ZERO), Vec2(200, 300));
    EXPECT_EQ(node->convertToNodeSpaceAR(Vec2(200, 300)), Vec2::ZERO);

    node->setScale(0.5f);
    // Scaling works about the anchor, so the box shrinks to 20x10 around the unchanged centre 50,
    // 50.
    EXPECT_EQ(node->getBoundingBox(), Rect(40, 45, 20, 10));
    node->setRotation(90);  // clockwise: the box turns on its side
    Rect turned = node->getBoundingBox();
    EXPECT_NEAR(turned.size.width, 10, 1e-4);
    EXPECT_NEAR(turned.size.height, 20, 1e-4);
    // From the anchor this corner is (20, -10), scaled to (10, -5) and turned clockwise to (-5,
    // -10). That is (45, 40) in the parent and (190, 280) in the world.
    Vec2 corner = node->convertToWorldSpace(Vec2(40, 0));  // the lower-right corner turns to the lower left
    EXPECT_NEAR(corner.x, 190, 1e-3);
    EXPECT_NEAR(corner.y, 280, 1e-3);

    // Layers and scenes are placed by their lower-left corner whatever their anchor.
    LayerColor* layer = LayerColor::create(Color4B(0, 0, 0, 128), 100, 50);
    layer->setPosition(10, 20);
    EXPECT_EQ(layer->getBoundingBox(), Rect(10, 20, 100, 50));
}

TEST(Node, OpacityAndColourCascadeWhenAsked) {
    EngineWorld world;
    Node* parent = Node::create();
    Node* child = Node::create();
    parent->addChild(child);
    // Cascading is off at first, so the parent's opacity does not touch the child. Switching it on
    // must update the child at once, without another setOpacity.
    parent->setOpacity(128);
    EXPECT_EQ(child->getDisplayedOpacity(), 255);
    parent->setCascadeOpacityEnabled(true);
    EXPECT_EQ(child->getDisplayedOpacity(), 128);
    child->setOpacity(128);
    // The displayed value multiplies both opacities: 128 * 128 / 255 is about 64. The child's own
    // value stays 128, so it can be restored when cascading ends.
    EXPECT_EQ(child->getDisplayedOpacity(), 64);
    EXPECT_EQ(child->getOpacity(), 128);
    parent->setCascadeColorEnabled(true);
    parent->setColor(Color3B(255, 0, 128));
    EXPECT_EQ(child->getDisplayedColor(), Color3B(255, 0, 128));
    parent->setCascadeOpacityEnabled(false);
    EXPECT_EQ(child->getDisplayedOpacity(), 128);

    // Hiding the parent leaves the child's own flag alone; isVisibleInTree takes the ancestors
    // into account.
    parent->setVisible(false);
    EXPECT_TRUE(child->isVisible());
    EXPECT_FALSE(child->isVisibleInTree());
}

TEST(Node, CallbacksMayChangeTheTreeWhileItIsWalked) {
    EngineWorld world;
    struct Remover : Node {
        Node* victim = nullptr;
        // Runs while the parent is still walking its children, and removes a sibling that the walk
        // has not reached yet.
        void onEnter() override {
            Node::onEnter();
            if (victim)
                victim->removeFromParent();
        }
    };
    Node* parent = Node::create();
    auto* first = new Remover();
    first->autorelease();
    Node* second = Node::create();
    first->victim = second;
    parent->addChild(first);
    parent->addChild(second);
    world.scene->addChild(parent);
    // The removed sibling must be gone from the list and must not have been entered by the rest of
    // the walk. The final step then runs a frame over the changed tree.
    EXPECT_EQ(parent->getChildrenCount(), 1);
    EXPECT_FALSE(second->isRunning());
    world.step();
}

}  // namespace
