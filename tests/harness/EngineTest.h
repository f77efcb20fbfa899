// A fixture for engine tests: the harness booted with a 640 x 1136 frame, the design resolution the same
// size (SHOW_ALL, so design and pixels agree but for the y flip) and an empty running scene.
#pragma once

#include <gtest/gtest.h>

#include "korrin2d/director/Director.h"
#include "korrin2d/director/GLView.h"
#include "korrin2d/scene/Scene.h"
#include "harness/Harness.h"

namespace testing_support {

class EngineTest : public ::testing::Test {
protected:
    static HarnessOptions options() {
        HarnessOptions o;
        o.frameSize = korrin2d::Size(640, 1136);
        return o;
    }

    EngineTest()
        : harness(Harness::launching([] {
                      auto* director = korrin2d::Director::getInstance();
                      director->getOpenGLView()->setDesignResolutionSize(
                          640, 1136, korrin2d::ResolutionPolicy::SHOW_ALL);
                      director->runWithScene(korrin2d::Scene::create());
                      return true;
                  }),
                  options()) {}

    void SetUp() override {
        ASSERT_TRUE(harness.boot());
        scene = korrin2d::Director::getInstance()->getRunningScene();
        ASSERT_NE(scene, nullptr);
    }

    Harness harness;
    korrin2d::Scene* scene = nullptr;
};

}  // namespace testing_support
