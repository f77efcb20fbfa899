/*
 * Opens the ad debug screen in a simulated app, taps its buttons by their captions and compares
 * the native calls that JavaBridge recorded. The activity's own state is checked too, and finally
 * the way back to the debug screen.
 */
#include "Debug/DebugAdScene.h"

#include <gtest/gtest.h>

#include "core/AppConfigUtils.h"
#include "korrin2d/platform/JavaBridge.h"
#include "korrin2d/scene/Label.h"
#include "scenes/ScenesWorld.h"

namespace {
// The label only carries the caption; its parent is the node to tap. Gives null when no label has
// the text.
korrin2d::Node* button(ScenesWorld& world, const char* text) {
    korrin2d::Label* label = world.harness.findLabel(text);
    return label ? label->getParent() : nullptr;
}
}  // namespace

// Straight to the activity: each show sets the rectangle up again first.
TEST(DebugAdScene, ShowAndHideGoToTheActivityAndBackReturnsToTheDebugScreen) {
    ScenesWorld world;
    ASSERT_TRUE(world.boot());
    world.loadSampleConfig();
    world.show(DebugAdScene::scene());
    ASSERT_NE(world.screen("DebugAdScene"), nullptr);
    EXPECT_EQ(world.screen("DebugAdScene")->getTag(), 99999);
    EXPECT_TRUE(world.harness.log().contains("[onEnter()] (DebugAdScene.cpp:"));
    korrin2d::JavaBridge* bridge = korrin2d::JavaBridge::getInstance();
    // Drops the calls made while booting, so the list below starts with the first tap.
    bridge->clearRecordedCalls();

    for (int i = 0; i < 2; ++i)
        ASSERT_TRUE(world.harness.tap(button(world, "Admob\nRect\nshow")));
    ASSERT_TRUE(world.harness.tap(button(world, "Admob\nRect\nhide")));
    const std::vector<std::string> expected = {"initAdmobNativeAd", "showAdmobNativeAd", "initAdmobNativeAd",
                                               "showAdmobNativeAd", "hideAdmobNativeAd"};
    // Other native calls may come in between; only the ad calls and their order matter.
    std::vector<std::string> adCalls;
    for (const auto& call : bridge->recordedCalls())
        if (call.method.find("AdmobNativeAd") != std::string::npos)
            adCalls.push_back(call.method);
    EXPECT_EQ(adCalls, expected);
    EXPECT_EQ(world.java().activity().state().admobNativeId, AppConfigUtils::getIdAdmobOrAdxRectangle());

    ASSERT_TRUE(world.harness.tap(button(world, "戻る")));
    // The change of screen is timed: not there after 0.4 seconds, but there within 0.3 more.
    world.harness.runFor(0.4);
    EXPECT_EQ(world.screen("DebugScene"), nullptr);
    EXPECT_TRUE(world.waitForScreen("DebugScene", 0.3));
    EXPECT_TRUE(world.harness.log().contains("onExit()**"));
}
