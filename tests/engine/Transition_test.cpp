/*
 * Checks in which frame and order a fade between two scenes calls the lifecycle callbacks, that
 * touches are off during it, and what happens when another replacement comes midway. Watched nodes
 * write their callbacks into a vector owned by the test; the tests advance the world frame by
 * frame and compare that vector with the expected order. The vector is declared before the world
 * wherever a test has both, so it outlives the world and a late callback still finds it.
 */
#include "korrin2d/director/Transition.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineWorld.h"
#include "korrin2d/events/EventListener.h"

namespace {

using namespace korrin2d;
using engine_test::EngineWorld;
using Code = EventTouch::EventCode;

// Logs every lifecycle callback with its name.
class Watched : public Node {
public:
    // The node is autoreleased, so it lives on only through the parent it is added to; log is not
    // owned and must outlive the node.
    static Watched* create(std::vector<std::string>* log, const std::string& name) {
        auto* n = new Watched();
        n->_log = log;
        n->_name = name;
        n->autorelease();
        return n;
    }
    // Node's own handling runs first in each override, so an entry means that the base step is
    // already done.
    void onEnter() override {
        Node::onEnter();
        _log->push_back(_name + ":enter");
    }
    void onEnterTransitionDidFinish() override {
        Node::onEnterTransitionDidFinish();
        _log->push_back(_name + ":enterDone");
    }
    void onExitTransitionDidStart() override {
        Node::onExitTransitionDidStart();
        _log->push_back(_name + ":exitStart");
    }
    void onExit() override {
        Node::onExit();
        _log->push_back(_name + ":exit");
    }

private:
    std::vector<std::string>* _log = nullptr;
    std::string _name;
};

Scene* sceneWith(Node* child) {
    Scene* scene = Scene::create();
    scene->addChild(child);
    return scene;
}

// A 0.5 s fade at 1/60 s: the callbacks of the start in the frame after replaceScene, those of the end 30
// frames later; the running scene is the transition meanwhile.
TEST(TransitionFade, CallsBothScenesAtTheStartAndWhenItsTimeHasPassed) {
    // Frames are the duration times 60: 0.5 gives 30 and 0.3 gives 18. A zero duration still takes
    // 1 frame after the start.
    struct Case {
        float duration;
        int frames;
    } cases[] = {{0.5f, 30}, {0.3f, 18}, {0.0f, 1}};
    for (const Case& c : cases) {
        std::vector<std::string> log;
        EngineWorld world(false);
        Director* director = Director::getInstance();
        director->runWithScene(sceneWith(Watched::create(&log, "old")));
        world.step();
        log.clear();
        Scene* next = sceneWith(Watched::create(&log, "new"));
        director->replaceScene(TransitionFade::create(c.duration, next));
        // replaceScene only notes the change; no callback runs before the next step.
        EXPECT_TRUE(log.empty());
        world.step();
        EXPECT_EQ(log, (std::vector<std::string>{"old:exitStart", "new:enter"})) << c.duration;
        EXPECT_NE(dynamic_cast<TransitionFade*>(director->getRunningScene()), nullptr);
        log.clear();
        // Stops one frame short of the end: 29 steps for 0.5 s, and none for the zero duration,
        // whose end comes in the very next step.
        world.step(c.frames - 1);
        EXPECT_TRUE(log.empty()) << c.duration;
        world.step();
        EXPECT_EQ(log, (std::vector<std::string>{"old:exit", "new:enterDone"})) << c.duration;
        EXPECT_EQ(director->getRunningScene(), next);
        EXPECT_TRUE(next->isTransitionFinished());
    }
}

TEST(TransitionFade, NodesAddedDuringTheFadeHearOfItsEndAndLaterOnesAtOnce) {
    std::vector<std::string> log;
    EngineWorld world;
    Director* director = Director::getInstance();
    Scene* next = Scene::create();
    director->replaceScene(TransitionFade::create(0.5f, next));
    world.step();
    // next has already entered, so the child enters at once, but its enterDone waits for the end
    // of the fade.
    next->addChild(Watched::create(&log, "early"));
    EXPECT_EQ(log, std::vector<std::string>{"early:enter"});
    world.step(30);
    EXPECT_EQ(log, (std::vector<std::string>{"early:enter", "early:enterDone"}));

    log.clear();
    Node* holder = Node::create();
    next->addChild(holder);
    holder->addChild(Watched::create(&log, "late"));
    EXPECT_EQ(log, (std::vector<std::string>{"late:enter", "late:enterDone"}));
}

TEST(TransitionFade, TouchesAreOffWhileItRuns) {
    EngineWorld world;
    int began = 0;
    auto* listener = EventListenerTouchOneByOne::create();
    // The counter is raised before the comparison, so the listener accepts each touch and counts
    // it as well.
    listener->onTouchBegan = [&](Touch*, Event*) { return ++began > 0; };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(listener, 1);
    Director::getInstance()->replaceScene(TransitionFade::create(0.5f, Scene::create()));
    world.step();
    world.tap(Vec2(10, 10));
    EXPECT_EQ(began, 0);
    world.step(30);
    world.tap(Vec2(10, 10));
    EXPECT_EQ(began, 1);
}

TEST(TransitionFade, ReplacementDuringAFadeFinishesItFirst) {
    std::vector<std::string> log;
    EngineWorld world(false);
    Director* director = Director::getInstance();
    director->runWithScene(sceneWith(Watched::create(&log, "a")));
    director->replaceScene(TransitionFade::create(0.5f, sceneWith(Watched::create(&log, "b"))));
    world.step(10);
    log.clear();
    Scene* c = sceneWith(Watched::create(&log, "c"));
    director->replaceScene(TransitionFade::create(0.5f, c));
    world.step();
    // The cut-off fade first delivers the callbacks it still owed to a and b; only then does the
    // new fade start, with b leaving and c entering, all in one step.
    EXPECT_EQ(log, (std::vector<std::string>{"a:exit", "b:enterDone", "b:exitStart", "c:enter"}));
    world.step(30);
    EXPECT_EQ(director->getRunningScene(), c);
    EXPECT_EQ(log.back(), "c:enterDone");
}

TEST(TransitionFade, NeedsAScene) {
    EngineWorld world;
    EXPECT_EQ(TransitionFade::create(0.5f, nullptr), nullptr);
    EXPECT_TRUE(world.log.contains("TransitionScene::initWithDuration scene is null"));
    TransitionFade* white = TransitionFade::create(0.5f, Scene::create(), Color3B::WHITE);
    ASSERT_NE(white, nullptr);
    EXPECT_EQ(white->getFadeColor(), Color3B::WHITE);
    EXPECT_EQ(white->getDuration(), 0.5f);
}

}  // namespace
