// A booted process for story tests that need the frame loop, HTTP answers or a process restart: the harness
// with a bare application, a 640-unit-wide design on a 1080 x 1920 frame, the language and audio managers
// and an empty running scene. Every
// singleton starts afresh with every world and at every restart (the harness's process reset).
#pragma once

#include <gtest/gtest.h>

#include "core/AudioManager.h"
#include "core/LanguageManager.h"
#include "core/TimeManager.h"
#include "korrin2d/director/Director.h"
#include "korrin2d/director/GLView.h"
#include "korrin2d/scene/Scene.h"
#include "story/EventManager.h"
#include "story/SideStoryPickupManager.h"
#include "story/TicketManager.h"
#include "story/TicketPieceManager.h"
#include "harness/Harness.h"

class StoryWorld {
public:
    explicit StoryWorld(bool sampleResources = false)
        : harness(testing_support::Harness::launching(launch), options(sampleResources)) {
        EXPECT_TRUE(harness.boot());
    }

    ~StoryWorld() { harness.shutdown(); }

    StoryWorld(const StoryWorld&) = delete;
    StoryWorld& operator=(const StoryWorld&) = delete;

    korrin2d::Scene* scene() const { return harness.runningScene(); }

    testing_support::Harness harness;

private:
    static testing_support::HarnessOptions options(bool sampleResources) {
        testing_support::HarnessOptions out;
        out.sampleResources = sampleResources;
        return out;
    }

    static bool launch() {
        testing_support::Harness::bareLaunch();
        return true;
    }
};
