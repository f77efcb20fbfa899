// The support roads as a player walks them from the home screen.
#include <gtest/gtest.h>

#include "SupportWorld.h"
#include "scenes/MenuPopup.h"
#include "scenes/TitleScene.h"
#include "support/ContactGuidancePopup.h"
#include "support/ContactNoticePopup.h"
#include "support/ReviewManager.h"
#include "support/ReviewPopup.h"

namespace {

// Passes its preferences to the boot as the step bootEnglish runs after picking language 0, so
// they are stored before the title scene is shown. The review state is reset there too, leaving
// loginDays as the one input that differs between callers. The scene is shown whatever the boot
// answered, so callers must assert the result.
bool bootHome(SupportWorld& world, int loginDays) {
    const bool ok = world.bootEnglish([&] {
        world.store()->setIntegerForKey("install_state", 1);
        world.store()->setIntegerForKey("continue_login_days", loginDays);
        world.store()->setIntegerForKey("heart_stock_num", 0);
        ReviewManager::resetReview();
    });
    world.show(TitleScene::scene(false));
    world.harness.runFor(0.5);
    return ok;
}

}  // namespace

TEST(SupportFlows, HomeMenuSupportNoticeGuidanceAndBackToBothLinks) {
    SupportWorld world;
    ASSERT_TRUE(bootHome(world, 1));
    // One login day opens no review popup, while the other test gets one at two days with the same
    // setup.
    ASSERT_EQ(world.harness.find<ReviewPopup>(), nullptr) << "not due on the first day";
    ASSERT_TRUE(world.harness.tap(world.harness.findSprite("Title/Common/sorelune_menu_btn.png")));
    world.harness.runFor(0.4);
    ASSERT_TRUE(world.harness.tap(world.harness.findSprite("Menu/sorelune_menu_contact.png")));
    ASSERT_TRUE(world.waitForScreen("ContactScene", 2.0)) << world.runningScreen();
    auto* screen = dynamic_cast<ContactScene*>(world.screen("ContactScene"));
    // The links are checked over HTTP, so their visibility means something only once no request is
    // pending.
    world.settle();
    ASSERT_TRUE(screen->optoutLinkView->isVisible());
    ASSERT_TRUE(screen->noticeLinkView->isVisible());

    // The message goes in as if the page inside the link view had sent it. The scene answers by
    // opening the notice and hiding both link views for as long as it is up.
    screen->noticeLinkView->simulatePageMessage("korrin2dx:show_contact_notice");
    world.harness.runFor(0.4);
    world.settle();
    auto* notice = world.harness.find<ContactNoticePopup>();
    ASSERT_NE(notice, nullptr);
    EXPECT_FALSE(screen->optoutLinkView->isVisible());
    EXPECT_FALSE(screen->noticeLinkView->isVisible());
    notice->webView->injectPageMessage("korrin2dx:show_container_popup");
    world.harness.runFor(0.4);
    auto* guidance = world.harness.find<ContactGuidancePopup>();
    ASSERT_NE(guidance, nullptr);
    world.settle(0.05);
    // Both popups use the same close picture, so the search is limited to the guidance popup's own
    // nodes. Closing it must leave the very same notice object open beneath.
    ASSERT_TRUE(world.harness.tap(world.harness.findSprite("Common/sorelune_btn_x_close.png", guidance)));
    world.harness.step(1);
    EXPECT_EQ(world.harness.find<ContactGuidancePopup>(), nullptr);
    EXPECT_EQ(world.harness.find<ContactNoticePopup>(), notice);
    ASSERT_TRUE(world.harness.tap(world.harness.findSprite("Common/sorelune_btn_x_close.png", notice)));
    world.harness.step(2);
    EXPECT_TRUE(screen->optoutLinkView->isVisible());
    EXPECT_TRUE(screen->noticeLinkView->isVisible());
    // The link views are visible again while this list is empty, so it covers only the popups'
    // overlays, and each popup must have given its own up.
    EXPECT_TRUE(korrin2d::WebViewOverlay::getLiveViews().empty());
}

// Closing the popup with the x means "later". The loop then makes six home entries over three
// days, and only the fifth, the first one on day 3, may bring the request back.
TEST(SupportFlows, TheReviewRequestComesBackOnTheThirdLaterDay) {
    SupportWorld world;
    ASSERT_TRUE(bootHome(world, 2));
    auto* popup = world.harness.find<ReviewPopup>();
    ASSERT_NE(popup, nullptr) << "due at two login days and no allowance left";
    ASSERT_TRUE(world.harness.tap(world.harness.findSprite("Common/sorelune_btn_x_close.png", popup)));
    world.harness.step(2);
    // Each later calendar day counts once (the daily reset); home-screen entries in between do not.
    for (int day = 1; day <= 3; ++day) {
        ReviewManager::updateReviewLaterCounter();
        for (int entry = 0; entry < 2; ++entry) {
            world.show(TitleScene::scene(false));
            world.harness.runFor(0.5);
            ReviewPopup* again = world.harness.find<ReviewPopup>();
            // On day 3 the first entry shows the popup and its action button is tapped, which ends
            // the requests, so the second entry that day must find none.
            EXPECT_EQ(again != nullptr, day == 3 && entry == 0) << "day " << day << " entry " << entry;
            if (again) {
                ASSERT_TRUE(world.harness.tap(
                    world.harness.findSprite("Title/Review/sorelune_review_action_btn.png", again)));
                world.harness.step(2);
            }
        }
    }
    // The fallback is false, so this passes only if the action button really stored the flag.
    EXPECT_TRUE(world.store()->getBoolForKey("is_review_finished", false));
}
