// Director::mainLoop of one frame on a running scene of 2,000 nodes (40 groups of 49 leaves under the
// scene), 500 of which run actions of the kinds the screens use: a forever wobble of rotations and delays,
// a forever jump, a forever fade out and in, and an eased move back and forth. A few layers also take a
// per-frame update and a timer, as screens do. Goal: under 0.5 ms a frame.
#include <benchmark/benchmark.h>

#include "korrin2d/actions/ActionManager.h"
#include "korrin2d/actions/Actions.h"
#include "korrin2d/director/Director.h"
#include "korrin2d/director/GLView.h"
#include "korrin2d/scene/Layer.h"
#include "korrin2d/scene/Scene.h"

using namespace korrin2d;

namespace {

constexpr int kGroups = 40;
constexpr int kLeavesPerGroup = 49;  // 40 groups + 1,960 leaves = 2,000 nodes under the scene
constexpr int kAnimated = 500;
constexpr float kFrame = 1.0f / 60;

class TickingLayer : public Layer {
public:
    CREATE_FUNC(TickingLayer)
    void update(float dt) override { _elapsed += dt; }
    void tick(float) { ++_ticks; }

private:
    double _elapsed = 0;
    int _ticks = 0;
};

ActionInterval* actionOfKind(int kind) {
    switch (kind % 4) {
        case 0:
            return RepeatForever::create(Sequence::create(
                RotateBy::create(0.1f, 15), RotateBy::create(0.2f, -30), RotateBy::create(0.2f, 30),
                RotateBy::create(0.1f, -15), DelayTime::create(2.0f), nullptr));
        case 1:
            return RepeatForever::create(
                Sequence::create(JumpBy::create(0.75f, Vec2::ZERO, 10, 3), DelayTime::create(2.0f), nullptr));
        case 2:
            return RepeatForever::create(
                Sequence::create(DelayTime::create(0.5f), FadeOut::create(0.5f), FadeIn::create(0), nullptr));
        default:
            return RepeatForever::create(
                Sequence::create(EaseOut::create(MoveBy::create(0.3f, Vec2(0, 208)), 1.2f),
                                 EaseBounceOut::create(MoveBy::create(0.5f, Vec2(0, -208))), nullptr));
    }
}

// A director with a view and the scene running; torn down again when done.
class BusyScene {
public:
    BusyScene() {
        Director* director = Director::getInstance();
        director->setOpenGLView(GLView::createWithFrameSize("bench", Size(1080, 1920)));
        director->getOpenGLView()->setDesignResolutionSize(640, 1137.7778f, ResolutionPolicy::SHOW_ALL);
        Scene* scene = Scene::create();
        int animated = 0;
        for (int g = 0; g < kGroups; ++g) {
            Node* group;
            if (g % 10 == 0) {
                auto* layer = TickingLayer::create();
                layer->scheduleUpdate();
                layer->schedule(schedule_selector(TickingLayer::tick), 1.0f);
                group = layer;
            } else {
                group = Node::create();
            }
            scene->addChild(group, g % 3, g);
            for (int i = 0; i < kLeavesPerGroup; ++i) {
                Node* leaf = Node::create();
                leaf->setContentSize(Size(40, 40));
                leaf->setPosition(Vec2(static_cast<float>(i * 13 % 640), static_cast<float>(g * 28)));
                group->addChild(leaf, i % 5, i);
                // Spread the animated nodes evenly over the tree.
                if (animated < kAnimated && (g * kLeavesPerGroup + i) % 3 == 0) {
                    leaf->runAction(actionOfKind(animated));
                    ++animated;
                }
            }
        }
        director->runWithScene(scene);
        director->mainLoop(kFrame);  // drains the pool of the set-up
        actions = director->getActionManager()->getNumberOfRunningActions();
    }
    ~BusyScene() { Director::reset(); }

    ssize_t actions = 0;
};

void BM_MainLoopFrame(benchmark::State& state) {
    BusyScene busy;
    if (busy.actions != kAnimated)
        state.SkipWithError("the scene does not run the planned actions");
    Director* director = Director::getInstance();
    for (auto _ : state)
        director->mainLoop(kFrame);
    state.counters["nodes"] = kGroups * (kLeavesPerGroup + 1);
    state.counters["actions"] = static_cast<double>(busy.actions);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MainLoopFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
