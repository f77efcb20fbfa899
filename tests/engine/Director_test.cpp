/*
 * Steps the director by hand with chosen frame times and checks what a frame runs and in which
 * order, what stopping and pausing hold back, and when a scene change takes effect. Recorder
 * layers and small lambdas append to vectors, and the asserts compare these with the exact
 * expected sequence. EngineWorld supplies the view and, unless told not to, a running scene that
 * has already had one frame; its destructor resets the director and drains the pool, which is what
 * the last test observes.
 */
#include "korrin2d/director/Director.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "EngineWorld.h"
#include "korrin2d/actions/Actions.h"
#include "korrin2d/director/GLView.h"
#include "korrin2d/director/Transition.h"
#include "korrin2d/network/HttpClient.h"
#include "korrin2d/network/HttpRequest.h"
#include "korrin2d/network/HttpResponse.h"
#include "korrin2d/platform/Exit.h"
#include "korrin2d/scene/Layer.h"
#include "korrin2d/scheduler/Scheduler.h"
#include "peers/HttpPeer.h"

namespace {

using namespace korrin2d;
using engine_test::EngineWorld;
using engine_test::kFrame;

// Writes its lifecycle and update calls into a shared list, and its destruction.
class Recorder : public Layer {
public:
    // Gives back an autoreleased layer: until a parent takes a reference, only the pool keeps it
    // alive. The frame test uses this for its "pooled" entry, which has no parent and is freed
    // when the pool is drained.
    static Recorder* create(std::vector<std::string>* log, const std::string& name) {
        auto* r = new Recorder();
        r->init();
        r->_log = log;
        r->_name = name;
        r->autorelease();
        return r;
    }
    ~Recorder() override {
        // The list is attached after construction, so the pointer can still be null here if the
        // object dies early.
        if (_log)
            _log->push_back(_name + ":freed");
    }
    void onEnter() override {
        // The base class runs first, so the entry is written once the layer's own enter work is
        // done; onExit follows the same pattern.
        Layer::onEnter();
        _log->push_back(_name + ":enter");
    }
    void onExit() override {
        Layer::onExit();
        _log->push_back(_name + ":exit");
    }
    void update(float) override { _log->push_back(_name + ":update"); }

private:
    std::vector<std::string>* _log = nullptr;
    std::string _name;
};

// The scene holds a reference to the child, so the child lives as long as the scene does and its
// ":freed" entry also tells when the scene died.
Scene* sceneWith(Node* child) {
    Scene* scene = Scene::create();
    scene->addChild(child);
    return scene;
}

// One frame holds every kind of work; the frame in which the HTTP answer is delivered shows the order of
// all six steps. The answer's completion asks for a new scene, which enters at step 5 of that same frame,
// and autoreleases an object, which is freed at step 6.
TEST(Director, FrameRunsQueueHttpSchedulerActionsSceneChangeAndPoolInThatOrder) {
    std::vector<std::string> log;  // outlives the world: recorders write into it when freed
    EngineWorld world;
    peers::HttpPeer peer;
    ASSERT_GT(peer.start(), 0);
    peers::PeerResponse ok;
    ok.body = "ok";
    peer.setRoute("GET", "/frame", ok);

    Scheduler* scheduler = Director::getInstance()->getScheduler();
    auto* layer = Recorder::create(&log, "layer");
    world.scene->addChild(layer);
    layer->scheduleUpdate();
    layer->schedule([&](float) { log.push_back("timer"); }, "timer");
    // The expected lists hold a single "action" for each frame, so the endless repeat may go round
    // only once in a step even though both of its parts take no time.
    layer->runAction(RepeatForever::create(
        Sequence::create(CallFunc::create([&] { log.push_back("action"); }), DelayTime::create(0), nullptr)));
    // The function captures itself by reference in order to queue itself again, so this variable
    // must stay alive while frames are stepped. If the queue ran newly added work in the same
    // frame, this task would never let the frame end.
    std::function<void()> task = [&] {
        log.push_back("task");
        scheduler->performFunctionInMainThread(task);  // runs again on the next frame, not this one
    };
    scheduler->performFunctionInMainThread(task);

    bool answered = false;
    auto* request = HttpRequest::create();
    request->setUrl(peer.baseUrl() + "/frame");
    request->setResponseCallback([&](HttpClient*, HttpResponse* response) {
        answered = true;
        log.push_back("http");
        // Only a request is made here: the old layer still gets its update, timer and action in
        // this frame before it leaves.
        Director::getInstance()->replaceScene(sceneWith(Recorder::create(&log, "next")));
        Recorder::create(&log, "pooled");  // autoreleased only
    });
    HttpClient::getInstance()->send(request);

    std::vector<std::string> frame;
    // The answer arrives at a moment the test can't choose, so frames are stepped until it does.
    // With a sleep of at least 1 ms after each empty frame, 5000 rounds allow roughly five seconds
    // or more before the test gives up.
    for (int i = 0; i < 5000 && !answered; ++i) {
        // Clearing before each step leaves the entries of a single frame in the list, so the copy
        // taken afterwards is that frame's record.
        log.clear();
        world.step();
        frame = log;
        if (!answered) {
            // Without an answer, every frame has the queue, then updates, timers and actions.
            ASSERT_EQ(frame, (std::vector<std::string>{"task", "layer:update", "timer", "action"}));
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    ASSERT_TRUE(answered);
    // The old scene is left and freed before the new one enters, and the object without a parent
    // goes last, when the pool is drained.
    EXPECT_EQ(frame, (std::vector<std::string>{"task", "http", "layer:update", "timer", "action",
                                               "layer:exit", "layer:freed", "next:enter", "pooled:freed"}));
    HttpClient::destroyInstance();
    peer.stop();
}

TEST(Director, StoppedLoopRunsNoFrameAndTheFirstFrameAfterItGetsOneSixtieth) {
    EngineWorld world;
    Director* director = Director::getInstance();
    std::vector<float> dts;
    int tasks = 0;
    auto* node = Node::create();
    world.scene->addChild(node);
    node->schedule([&](float dt) { dts.push_back(dt); }, "dt");

    world.step(1, 0.02f);
    // The count is read rather than assumed, because setting up the world has already run a frame.
    const unsigned int frames = director->getTotalFrames();
    const double time = director->getTotalTime();
    director->stopAnimation();
    EXPECT_FALSE(director->isAnimating());
    // Work queued while the loop is stopped is kept, not lost: the counter stays 0 here and
    // reaches 1 after the restart.
    director->getScheduler()->performFunctionInMainThread([&] { ++tasks; });
    for (int i = 0; i < 10; ++i)
        director->mainLoop(3.0f);  // a long time in the background
    EXPECT_EQ(director->getTotalFrames(), frames);
    EXPECT_EQ(director->getTotalTime(), time);
    EXPECT_EQ(tasks, 0) << "nothing runs while the loop is stopped";

    director->startAnimation();
    // Without the replacement of this value, timers and actions would leap 30 seconds ahead on the
    // first frame after a stop.
    director->mainLoop(30.0f);  // the platform's clock says 30 s passed
    director->mainLoop(0.02f);
    // The three entries are the frame before the stop, the replaced 30 s and an ordinary frame
    // whose time is passed on unchanged.
    EXPECT_EQ(dts, (std::vector<float>{0.02f, 1.0f / 60, 0.02f}));
    EXPECT_EQ(tasks, 1);
    EXPECT_EQ(director->getTotalFrames(), frames + 2);
}

TEST(Director, BadFrameTimesCountAsNoTime) {
    EngineWorld world;
    std::vector<float> dts;
    auto* node = Node::create();
    world.scene->addChild(node);
    node->schedule([&](float dt) { dts.push_back(dt); }, "dt");
    // This timer writes -1 as a marker. It shows whether a bad value has got into the time it adds
    // up: a NaN there would keep it from coming due, and an infinity would make it fire at once.
    node->schedule([&](float) { dts.push_back(-1); }, 0.5f, "half");
    for (float bad : {-0.5f, std::nanf(""), std::numeric_limits<float>::infinity()})
        world.step(1, bad);
    // The frame itself still runs for each bad value, with a dt of zero, and the half-second timer
    // has not fired.
    EXPECT_EQ(dts, (std::vector<float>{0, 0, 0}));
    EXPECT_EQ(world.log.count("Director::mainLoop bad frame time"), 3u);
    // 30 frames of 1/60 s make up the half second, and the marker comes after the last frame's dt
    // entry.
    world.step(30);
    EXPECT_EQ(dts.back(), -1) << "the timers still keep time";
}

TEST(Director, PauseHoldsUpdatesAndActionsButNotTheQueue) {
    EngineWorld world;
    Director* director = Director::getInstance();
    int updates = 0, tasks = 0;
    auto* node = Node::create();
    world.scene->addChild(node);
    node->schedule([&](float) { ++updates; }, "u");
    node->runAction(MoveBy::create(1.0f, Vec2(60, 0)));
    director->pause();
    director->getScheduler()->performFunctionInMainThread([&] { ++tasks; });
    // These 30 paused frames must not count towards the action either: after the resume, 30
    // further frames cover half of its second, so the node stands at 30 of 60 and not at the end.
    world.step(30);
    EXPECT_EQ(updates, 0);
    EXPECT_EQ(node->getPositionX(), 0);
    EXPECT_EQ(tasks, 1);
    director->resume();
    world.step(30);
    EXPECT_EQ(updates, 30);
    EXPECT_FLOAT_EQ(node->getPositionX(), 30);
}

TEST(Director, ReplacedSceneChangesAtTheEndOfTheNextFrame) {
    std::vector<std::string> log;
    EngineWorld world;
    Director* director = Director::getInstance();
    Scene* first = director->getRunningScene();
    Scene* second = sceneWith(Recorder::create(&log, "second"));
    director->replaceScene(second);
    EXPECT_EQ(director->getRunningScene(), first) << "not before the frame";
    EXPECT_TRUE(log.empty());
    world.step();
    EXPECT_EQ(director->getRunningScene(), second);
    EXPECT_TRUE(second->isRunning());
    // A plain replacement has no animated phase, so the scene counts as finished in the very frame
    // it enters.
    EXPECT_TRUE(second->isTransitionFinished());
    EXPECT_EQ(log, std::vector<std::string>{"second:enter"});

    // The last of two replacements asked for in one frame wins; the first never runs.
    Scene* third = sceneWith(Recorder::create(&log, "third"));
    Scene* fourth = sceneWith(Recorder::create(&log, "fourth"));
    director->replaceScene(third);
    director->replaceScene(fourth);
    log.clear();
    world.step();
    EXPECT_EQ(director->getRunningScene(), fourth);
    // The third scene has neither an enter nor an exit entry. After the fourth took its place only
    // the pool still held it, so it is freed at the end of the frame, after the fourth has
    // entered.
    EXPECT_EQ(log, (std::vector<std::string>{"second:exit", "second:freed", "fourth:enter", "third:freed"}));
}

TEST(Director, NullScenesAreRefusedWithALogLine) {
    // No scene is started, so a refused null leaves the running scene null, and the later
    // replacement meets an empty director.
    EngineWorld world(false);
    Director* director = Director::getInstance();
    director->runWithScene(nullptr);
    director->replaceScene(nullptr);
    EXPECT_EQ(director->getRunningScene(), nullptr);
    EXPECT_TRUE(world.log.contains("Director::runWithScene scene is null"));
    EXPECT_TRUE(world.log.contains("Director::replaceScene scene is null"));
    // Replacing with nothing running runs the scene at once.
    Scene* scene = Scene::create();
    director->replaceScene(scene);
    EXPECT_EQ(director->getRunningScene(), scene);
    EXPECT_TRUE(scene->isRunning());
}

TEST(Director, SizesFollowTheViewAndSettingsAreKept) {
    EngineWorld world(false);
    Director* director = Director::getInstance();
    GLView* view = GLView::createWithFrameSize("sizes", Size(1080, 1920));
    director->setOpenGLView(view);
    // 640 * 16 / 9 is about 1137.8, the same shape as the 1080x1920 frame. SHOW_ALL then leaves no
    // borders, so the visible area equals the design size and starts at zero.
    float height = 640 * (1920.0f / 1080.0f);
    view->setDesignResolutionSize(640, height, ResolutionPolicy::SHOW_ALL);
    EXPECT_EQ(director->getWinSize(), Size(640, height));
    EXPECT_EQ(director->getVisibleSize(), Size(640, height));
    EXPECT_EQ(director->getVisibleOrigin(), Vec2::ZERO);
    // New scenes and layers take their size from the director at creation, so the design
    // resolution has to be set before them.
    EXPECT_EQ(Scene::create()->getContentSize(), Size(640, height));
    EXPECT_EQ(Layer::create()->getContentSize(), Size(640, height));

    director->setContentScaleFactor(640 / director->getWinSize().width);
    EXPECT_EQ(director->getContentScaleFactor(), 1.0f);
    director->setAnimationInterval(1.0 / 60);
    EXPECT_EQ(director->getAnimationInterval(), 1.0 / 60);
    director->setProjection(Director::Projection::_2D);
    EXPECT_EQ(director->getProjection(), Director::Projection::_2D);
}

TEST(Director, EndGoesThroughTheExitHook) {
    EngineWorld world;
    std::vector<platform::ExitKind> seen;
    platform::setExitObserver([&](platform::ExitKind kind, int) { seen.push_back(kind); });
    Director::getInstance()->end();
    EXPECT_TRUE(Director::getInstance()->isEndRequested());
    EXPECT_EQ(seen, std::vector<platform::ExitKind>{platform::ExitKind::EndRequested});
    EXPECT_TRUE(world.log.contains("Director::end"));
    // The observer writes into a local vector, so it is taken off before the test returns; the end
    // request is cleared as well, so that it doesn't carry over.
    platform::setExitObserver({});
    platform::clearEndRequest();
    EXPECT_FALSE(Director::getInstance()->isEndRequested());
}

TEST(Director, ResetTakesTheRunningSceneDown) {
    std::vector<std::string> log;
    {
        // The inner block ends the world before the last check. The layer must be told to exit
        // before it is freed, and must get no further update.
        EngineWorld world;
        auto* layer = Recorder::create(&log, "layer");
        world.scene->addChild(layer);
        layer->scheduleUpdate();
        world.step();
        ASSERT_EQ(log, (std::vector<std::string>{"layer:enter", "layer:update"}));
    }
    EXPECT_EQ(log, (std::vector<std::string>{"layer:enter", "layer:update", "layer:exit", "layer:freed"}));
}

}  // namespace
