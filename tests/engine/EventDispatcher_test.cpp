/*
 * Sends touches and key events through the director's dispatcher and checks who hears them, in
 * which order, and who is left out. Listeners are tied either to a node, where the drawing order
 * decides, or to a fixed number. A touch listener's answer to the began phase settles whether it
 * gets the later phases, and its swallow setting whether listeners behind it hear a claimed touch.
 * Most handlers only append a name and a phase to a list, so each expected list shows both order
 * and absence.
 */
#include "korrin2d/events/EventDispatcher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineWorld.h"
#include "korrin2d/events/EventListener.h"
#include "korrin2d/scene/Layer.h"

namespace {

using namespace korrin2d;
using engine_test::EngineWorld;
using Code = EventTouch::EventCode;

// The dispatcher is asked for on each use and not stored, because every EngineWorld resets the
// director when it ends.
EventDispatcher* dispatcher() {
    return Director::getInstance()->getEventDispatcher();
}

// A touch listener that logs "<name>:<phase>" and claims the touch when told to.
EventListenerTouchOneByOne* touchLogger(std::vector<std::string>* log, const std::string& name, bool claim,
                                        bool swallow) {
    auto* l = EventListenerTouchOneByOne::create();
    l->setSwallowTouches(swallow);
    // The handlers copy the name, the flag and the list pointer, so they stay valid after this
    // function returns; the list itself must outlive every event sent. The value returned here is
    // the claim.
    l->onTouchBegan = [=](Touch*, Event*) {
        log->push_back(name + ":began");
        return claim;
    };
    l->onTouchMoved = [=](Touch*, Event*) { log->push_back(name + ":moved"); };
    l->onTouchEnded = [=](Touch*, Event*) { log->push_back(name + ":ended"); };
    l->onTouchCancelled = [=](Touch*, Event*) { log->push_back(name + ":cancelled"); };
    return l;
}

Node* nodeWithLogger(std::vector<std::string>* log, const std::string& name, bool claim = false,
                     bool swallow = false) {
    Node* node = Node::create();
    // The node has no parent yet at this point. That works because its place in the drawing order
    // matters when a touch is sent, not when the listener is added.
    dispatcher()->addEventListenerWithSceneGraphPriority(touchLogger(log, name, claim, swallow), node);
    return node;
}

// The node drawn on top hears a touch first: a higher global z, then a later place in the draw order
// (higher local z, later sibling, children above their parent, negative-z children below it); the
// fixed-priority listeners follow, lower value first.
TEST(EventDispatcher, TouchesGoTopmostFirstThenFixedPriorities) {
    std::vector<std::string> log;
    EngineWorld world;
    Node* top = nodeWithLogger(&log, "top5");
    Node* a = nodeWithLogger(&log, "a");
    Node* b = nodeWithLogger(&log, "b");
    world.scene->addChild(top, 5);
    world.scene->addChild(a, 0);
    world.scene->addChild(b, 0);
    a->addChild(nodeWithLogger(&log, "a.below"), -1);
    a->addChild(nodeWithLogger(&log, "a.above"), 1);
    Node* global = nodeWithLogger(&log, "a.global");
    // The global value outranks the local one: this node is added below its parent with local z -2
    // and is still the first to hear the touch.
    global->setGlobalZOrder(10);
    a->addChild(global, -2);
    dispatcher()->addEventListenerWithFixedPriority(touchLogger(&log, "fixed3", false, false), 3);
    dispatcher()->addEventListenerWithFixedPriority(touchLogger(&log, "fixed-5", false, false), -5);

    // Nobody claims the touch, so it travels through the whole list. Without the global node,
    // drawing runs a.below, a, a.above, b, top5, and the touch visits them in reverse.
    world.touch(Code::BEGAN, Vec2(10, 10));
    EXPECT_EQ(log, (std::vector<std::string>{"a.global:began", "top5:began", "b:began", "a.above:began",
                                             "a:began", "a.below:began", "fixed-5:began", "fixed3:began"}));
}

TEST(EventDispatcher, AClaimedSwallowedTouchGoesNoFurther) {
    struct Case {
        const char* what;
        bool swallow;
        std::vector<std::string> expected;
    } cases[] = {
        {"swallowed", true, {"upper:began", "upper:moved", "upper:ended"}},
        {"claimed, not swallowed",
         false,
         {"upper:began", "lower:began", "upper:moved", "lower:moved", "upper:ended", "lower:ended"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> log;
        EngineWorld world;
        world.scene->addChild(nodeWithLogger(&log, "lower", true, c.swallow));
        // Both siblings have the same z, so the one added later lies on top and is asked first.
        // When it swallows the touch, the lower one doesn't even hear the began phase.
        world.scene->addChild(nodeWithLogger(&log, "upper", true, c.swallow));
        world.touch(Code::BEGAN, Vec2(1, 1));
        world.touch(Code::MOVED, Vec2(2, 2));
        world.touch(Code::ENDED, Vec2(2, 2));
        EXPECT_EQ(log, c.expected) << c.what;
    }
}

TEST(EventDispatcher, UnclaimedTouchesGetNoMovesOrEnds) {
    std::vector<std::string> log;
    EngineWorld world;
    // The listener answers false to the began phase, so the move and the end that follow pass it
    // by.
    world.scene->addChild(nodeWithLogger(&log, "n", false));
    world.touch(Code::BEGAN, Vec2(1, 1));
    world.touch(Code::MOVED, Vec2(2, 2));
    world.touch(Code::ENDED, Vec2(2, 2));
    EXPECT_EQ(log, std::vector<std::string>{"n:began"});
}

TEST(EventDispatcher, SkipsListenersOfHiddenIdleOrPausedNodes) {
    std::vector<std::string> log;
    EngineWorld world;
    Node* hiddenParent = Node::create();
    hiddenParent->setVisible(false);
    // The node itself is visible; hiding its parent is enough to silence it.
    hiddenParent->addChild(nodeWithLogger(&log, "hidden", true, true));
    world.scene->addChild(hiddenParent);
    Node* paused = nodeWithLogger(&log, "paused", true, true);
    world.scene->addChild(paused);
    paused->pause();
    Node* outside = nodeWithLogger(&log, "outside", true, true);  // in no scene
    // No parent holds this node, so the test keeps a reference until its last line.
    outside->retain();
    auto* disabled = touchLogger(&log, "disabled", true, true);
    disabled->setEnabled(false);
    dispatcher()->addEventListenerWithFixedPriority(disabled, 0);
    // Added last, this node is on top and hears the touch first. It doesn't claim it, so its entry
    // proves that the touch was sent and that the others were passed over rather than blocked.
    world.scene->addChild(nodeWithLogger(&log, "shown", false));

    world.tap(Vec2(1, 1));
    EXPECT_EQ(log, std::vector<std::string>{"shown:began"});
    paused->resume();
    log.clear();
    world.tap(Vec2(1, 1));
    // Once resumed, the node below gets the touch that "shown" let through, claims it and so hears
    // the end too.
    EXPECT_EQ(log, (std::vector<std::string>{"shown:began", "paused:began", "paused:ended"}));
    outside->release();
}

TEST(EventDispatcher, OneTouchAtATime) {
    std::vector<std::string> log;
    EngineWorld world;
    world.scene->addChild(nodeWithLogger(&log, "n", true, true));
    world.touch(Code::BEGAN, Vec2(1, 1), 0);
    // The listener is still busy with touch 0, so this one is never offered to it, and its later
    // phases are dropped as well. The end of touch 0 must still arrive afterwards.
    world.touch(Code::BEGAN, Vec2(5, 5), 1);  // a second finger
    world.touch(Code::MOVED, Vec2(6, 6), 1);
    world.touch(Code::ENDED, Vec2(6, 6), 1);
    world.touch(Code::ENDED, Vec2(2, 2), 0);
    EXPECT_EQ(log, (std::vector<std::string>{"n:began", "n:ended"}));
}

TEST(EventDispatcher, TouchKeepsItsStartPreviousAndCurrentPoints) {
    EngineWorld world;
    std::vector<Vec2> starts, previous, current;
    auto* l = EventListenerTouchOneByOne::create();
    l->onTouchBegan = [](Touch*, Event*) { return true; };
    l->onTouchMoved = [&](Touch* t, Event*) {
        starts.push_back(t->getStartLocation());
        previous.push_back(t->getPreviousLocation());
        current.push_back(t->getLocation());
    };
    dispatcher()->addEventListenerWithFixedPriority(l, 1);
    world.touch(Code::BEGAN, Vec2(1, 1));
    world.touch(Code::MOVED, Vec2(4, 5));
    world.touch(Code::MOVED, Vec2(9, 9));
    EXPECT_EQ(starts, (std::vector<Vec2>{{1, 1}, {1, 1}}));
    // On the first move the previous point is the start, (1, 1); on the second it is where the
    // first move ended, (4, 5). The start stays the same throughout.
    EXPECT_EQ(previous, (std::vector<Vec2>{{1, 1}, {4, 5}}));
    EXPECT_EQ(current, (std::vector<Vec2>{{4, 5}, {9, 9}}));
}

// A handler may remove listeners and nodes, its own included, while a touch is delivered.
TEST(EventDispatcher, HandlersMayRemoveListenersAndNodes) {
    std::vector<std::string> log;
    EngineWorld world;
    Node* lower = nodeWithLogger(&log, "lower", false);
    world.scene->addChild(lower);
    Node* upper = Node::create();
    auto* l = EventListenerTouchOneByOne::create();
    l->onTouchBegan = [&](Touch*, Event*) {
        log.push_back("upper:began");
        // The lower node would be next for this same touch, as the upper listener claims without
        // swallowing. It must be dropped from the delivery already under way, so no "lower:began"
        // appears.
        lower->removeFromParent();
        return true;
    };
    l->onTouchEnded = [&](Touch*, Event*) {
        log.push_back("upper:ended");
        upper->removeFromParent();  // frees the node and its listener
    };
    dispatcher()->addEventListenerWithSceneGraphPriority(l, upper);
    world.scene->addChild(upper);
    world.tap(Vec2(1, 1));
    // Both nodes are gone by now, so the second tap adds nothing to the list.
    world.tap(Vec2(1, 1));
    EXPECT_EQ(log, (std::vector<std::string>{"upper:began", "upper:ended"}));
    EXPECT_EQ(world.scene->getChildrenCount(), 0);
}

TEST(EventDispatcher, KeyReleaseReachesKeyListenersWithTheBackKeyAsSix) {
    EngineWorld world;
    std::vector<std::string> log;
    EXPECT_EQ(static_cast<int>(EventKeyboard::KeyCode::KEY_BACK), 6);
    auto listen = [&](const std::string& name, Node* node) {
        auto* l = EventListenerKeyboard::create();
        // The name is copied because the parameter ends with the call to listen, while the log is
        // a local of the test and can be held by reference.
        l->onKeyReleased = [&log, name](EventKeyboard::KeyCode code, Event*) {
            log.push_back(name + ":" + std::to_string(static_cast<int>(code)));
        };
        if (node)
            dispatcher()->addEventListenerWithSceneGraphPriority(l, node);
        else
            dispatcher()->addEventListenerWithFixedPriority(l, 1);
    };
    Node* a = Node::create();
    Node* b = Node::create();
    world.scene->addChild(a);
    world.scene->addChild(b);
    listen("a", a);
    listen("b", b);
    listen("fixed", nullptr);
    Node* outside = Node::create();
    outside->retain();
    listen("outside", outside);
    dispatcher()->dispatchKey(EventKeyboard::KeyCode::KEY_BACK, true);  // pressed: nobody listens
    dispatcher()->dispatchKey(EventKeyboard::KeyCode::KEY_BACK, false);
    // Keys follow the same order as touches: b, the later sibling, comes before a, and the fixed
    // listener last. There is no claiming, so each of them hears the key, but the node outside any
    // scene does not.
    EXPECT_EQ(log, (std::vector<std::string>{"b:6", "a:6", "fixed:6"}));
    outside->release();
}

TEST(EventDispatcher, RefusesBadRegistrationsWithALogLine) {
    EngineWorld world;
    auto* l = EventListenerTouchOneByOne::create();
    dispatcher()->addEventListenerWithSceneGraphPriority(l, nullptr);
    EXPECT_TRUE(world.log.contains("EventDispatcher::addEventListenerWithSceneGraphPriority needs"));
    // The refused call left the listener unregistered, so it can still be added here. The second
    // attempt is turned down and the first registration stays, which keeps the count at 1.
    dispatcher()->addEventListenerWithFixedPriority(l, 1);
    dispatcher()->addEventListenerWithFixedPriority(l, 2);
    EXPECT_TRUE(world.log.contains("listener already registered"));
    EXPECT_EQ(dispatcher()->listenerCount(), 1u);
    dispatcher()->removeEventListener(l);
    EXPECT_EQ(dispatcher()->listenerCount(), 0u);
}

}  // namespace
