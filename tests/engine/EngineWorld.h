// A small running world for the engine's own tests: a 640x960 view showing a 640x960 design, a director
// running an empty scene, and frames stepped by hand with an exact dt. Torn down (director reset, pool
// drained) when it goes out of scope. Engine log lines are captured while it lives.
#pragma once

#include <string>

#include "korrin2d/base/AutoreleasePool.h"
#include "korrin2d/director/Director.h"
#include "korrin2d/director/GLView.h"
#include "korrin2d/events/EventDispatcher.h"
#include "korrin2d/scene/Scene.h"
#include "harness/Harness.h"

namespace engine_test {

constexpr float kFrame = 1.0f / 60;

class EngineWorld {
public:
    explicit EngineWorld(bool runScene = true) {
        korrin2d::GLView* view =
            korrin2d::GLView::createWithFrameSize("engine-test", korrin2d::Size(640, 960));
        view->setDesignResolutionSize(640, 960, korrin2d::ResolutionPolicy::SHOW_ALL);
        director()->setOpenGLView(view);
        if (runScene) {
            scene = korrin2d::Scene::create();
            director()->runWithScene(scene);
            step();
        }
    }
    ~EngineWorld() {
        korrin2d::Director::reset();
        korrin2d::AutoreleasePool::getInstance()->clear();
    }
    EngineWorld(const EngineWorld&) = delete;
    EngineWorld& operator=(const EngineWorld&) = delete;

    static korrin2d::Director* director() { return korrin2d::Director::getInstance(); }
    void step(int frames = 1, float dt = kFrame) {
        for (int i = 0; i < frames; ++i)
            director()->mainLoop(dt);
    }
    void touch(korrin2d::EventTouch::EventCode code, korrin2d::Vec2 at, int id = 0) {
        director()->getEventDispatcher()->dispatchTouch(code, at, id);
    }
    void tap(korrin2d::Vec2 at) {
        touch(korrin2d::EventTouch::EventCode::BEGAN, at);
        touch(korrin2d::EventTouch::EventCode::ENDED, at);
    }

    testing_support::LogCapture log;
    korrin2d::Scene* scene = nullptr;
};

}  // namespace engine_test
