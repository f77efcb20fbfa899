/*
 * Checks that a page message sent through the support driver goes to the newest visible web view,
 * so its effect changes as screens open. The test boots the app world, points it at the local
 * static file host, starts the driver and sends one message per stage. Before relying on a view it
 * lets HTTP work finish and steps a few frames.
 */
#include "simulator/SupportDriver.h"

#include <gtest/gtest.h>

#include <sstream>

#include "core/AppConfig.h"
#include "korrin2d/network/HttpClient.h"
#include "korrin2d/platform/WebViewOverlay.h"
#include "scenes/ScenesWorld.h"
#include "support/OptoutConfirmPopup.h"

namespace {
bool hasOpenedTheBrowser(ScenesWorld& world) {
    return !world.java().activity().state().openedUrls.empty();
}
}  // namespace

TEST(SupportDriver, PageSendsToTheNewestVisibleWebView) {
    // Overlay views are reached through static calls, so one left by an earlier test could
    // otherwise count as the newest.
    korrin2d::WebViewOverlay::resetAll();
    ScenesWorld world;
    ASSERT_TRUE(world.boot([&] { world.store()->setIntegerForKey("selected_language", 0); }));
    AppConfig::setHostUrl(world.system.peers().staticFileHost().baseUrl());
    std::ostringstream out;
    simulator::SupportDriver driver("support", out);
    EXPECT_FALSE(driver.sendPageMessage("korrin2dx:show_optout_confirm")) << "nothing is shown yet";
    driver.start();
    ASSERT_TRUE(world.waitForScreen("ContactScene", 1.0));
    world.harness.runUntil([] { return !korrin2d::HttpClient::hasPendingWork(); }, 5.0);
    world.harness.runFor(0.2);

    // Both link views are visible engine views; the contact-notice view is the newer one.
    EXPECT_TRUE(driver.sendPageMessage("korrin2dx:show_contact_notice"));
    world.harness.runFor(0.4);
    EXPECT_NE(world.harness.findByClassName("ContactNoticePopup"), nullptr);
    world.harness.runUntil([] { return !korrin2d::HttpClient::hasPendingWork(); }, 5.0);
    world.harness.runFor(0.1);
    // Now the notice's overlay view is the newest visible one.
    EXPECT_TRUE(driver.sendPageMessage("korrin2dx:https://www.velnari.example/x"));
    world.harness.runFor(0.1);
    EXPECT_TRUE(hasOpenedTheBrowser(world));
    korrin2d::HttpClient::destroyInstance();
}
