// The process of one core test, booted through the harness: a fresh writable path and store, a resource
// root (an empty folder of its own, or the shipped sample resources), a 640-unit-wide design on a
// 1080 × 1920 frame (or the one given), and a bare running scene to put widgets in. Frames are exact 1/60 s
// steps; touches go through the engine's real dispatch. Every singleton starts afresh with every world (the
// harness's process reset).
#pragma once

#include <gtest/gtest.h>

#include "core/AppConfig.h"
#include "core/AudioManager.h"
#include "core/DataTable.h"
#include "core/LanguageManager.h"
#include "core/NewAppTitleManager.h"
#include "core/ReviewMsgManager.h"
#include "core/TimeManager.h"
#include "korrin2d/director/Director.h"
#include "korrin2d/director/GLView.h"
#include "korrin2d/events/EventDispatcher.h"
#include "korrin2d/files/FileUtils.h"
#include "korrin2d/platform/Device.h"
#include "korrin2d/scene/Scene.h"
#include "harness/Harness.h"

class CoreTestWorld {
public:
    enum class Resources { Own, Sample };

    explicit CoreTestWorld(Resources resources = Resources::Own, korrin2d::Size frame = {1080, 1920})
        : harness(testing_support::Harness::launching(launch), options(resources, frame)) {
        EXPECT_TRUE(harness.boot());
        scene = harness.runningScene();
    }

    ~CoreTestWorld() { harness.shutdown(); }

    void step(int frames = 1) { harness.step(frames); }

    void touch(korrin2d::EventTouch::EventCode code, const korrin2d::Vec2& at) {
        korrin2d::Director::getInstance()->getEventDispatcher()->dispatchTouch(code, at);
    }
    void tap(const korrin2d::Vec2& at) { harness.tapAt(at); }

    bool logged(const std::string& text) const { return harness.log().contains(text); }

    CoreTestWorld(const CoreTestWorld&) = delete;
    CoreTestWorld& operator=(const CoreTestWorld&) = delete;

    testing_support::Harness harness;
    korrin2d::Scene* scene = nullptr;

private:
    static testing_support::HarnessOptions options(Resources resources, korrin2d::Size frame) {
        testing_support::HarnessOptions out;
        out.sampleResources = resources == Resources::Sample;
        out.frameSize = frame;
        return out;
    }

    // The design of the launch callback: 640 wide, the height following the frame's aspect ratio.
    static bool launch() {
        korrin2d::Director* director = korrin2d::Director::getInstance();
        testing_support::Harness::setSystemDesign();
        director->runWithScene(korrin2d::Scene::create());
        director->mainLoop(1.0f / 60);
        return true;
    }
};
