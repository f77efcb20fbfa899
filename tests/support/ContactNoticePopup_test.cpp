/*
 * Exercises two popups that show a web page in a native view over the scene: where the views lie
 * on the screen, what a missing page does, where page messages go and what closing leaves behind.
 * Tests open the notice through the support screen's link message, or create a popup directly when
 * the screen does not matter. The popups share static state, namely ContactScene::is_front, the
 * overlay's one delegate and its list of live views, so many checks look there and not at the
 * popup.
 */
#include "support/ContactNoticePopup.h"

#include <gtest/gtest.h>

#include "SupportWorld.h"
#include "support/ContactGuidancePopup.h"
#include "support/ContainerGuidancePopup.h"
#include "support/SupportWebPopup.h"

namespace {

const char* const kNotice = "important_notice.html";
const char* const kGuidance = "container_guidance.html";

// parentNode has to be set before show(). The frames that follow give the page time to answer, and
// the closing effectsPlayed() call discards the sounds of opening, so that a later count starts
// from zero.
template <typename Popup>
Popup* openPopup(SupportWorld& world, korrin2d::Node* parent = nullptr) {
    Popup* popup = Popup::create(800);
    popup->parentNode = parent;
    popup->show();
    world.harness.runFor(0.3);
    world.settle(0.05);
    world.effectsPlayed();
    return popup;
}

// Opens the notice the way the support screen does.
ContactNoticePopup* openNotice(SupportWorld& world) {
    ContactScene* screen = world.openSupport();
    screen->noticeLinkView->simulatePageMessage("korrin2dx:show_contact_notice");
    world.harness.runFor(0.4);
    world.settle(0.05);
    world.effectsPlayed();
    // Searching the scene gives null when the notice has already closed itself for want of an
    // answer.
    return world.harness.find<ContactNoticePopup>();
}

}  // namespace

TEST(ContactNoticePopup, ViewRectanglesAreCentredInScreenPixels) {
    struct Case {
        korrin2d::Size frame;
        korrin2d::WebViewOverlay::PixelRect notice;
        korrin2d::WebViewOverlay::PixelRect guidance;
    };
    // r = 1080 / 640 = 1.6875 and 1536 / 640 = 2.4.
    const Case cases[] = {
        {korrin2d::Size(1080, 1920), {114, 352, 850, 1080}, {114, 377, 850, 1164}},
        {korrin2d::Size(1536, 2048), {163, 160, 1209, 1536}, {163, 195, 1209, 1656}},
    };
    for (const Case& c : cases) {
        SupportWorld world(c.frame);
        ASSERT_TRUE(world.bootEnglish());
        world.show(korrin2d::Scene::create());
        openPopup<ContactNoticePopup>(world);
        auto* guidance = openPopup<ContainerGuidancePopup>(world);
        korrin2d::WebViewOverlay* notice = SupportWorld::liveView(kNotice);
        ASSERT_NE(notice, nullptr);
        ASSERT_NE(guidance->webView, nullptr);
        EXPECT_EQ(notice->getRect(), c.notice) << c.frame.width;
        EXPECT_EQ(guidance->webView->getRect(), c.guidance) << c.frame.width;
        // Worked for the first frame: 504 x 640 units times 1.6875 is 850.5 x 1080, cut to 850 x
        // 1080. x is (1080 - 850.5) / 2 = 114.75, cut to 114. y is (1920 - 1080) / 2 = 420, less
        // 40 units or 67.5 pixels, which is 352.5, cut to 352.
        EXPECT_EQ(SupportWebPopup::centredRect(564 - 60, 740 - 100, 40), c.notice) << "one rule for all";
    }
}

TEST(ContactNoticePopup, AnyAnswerWithAStatusShowsThePageNoAnswerClosesIt) {
    struct Case {
        int status;  // -1: no answer
        bool shown;
    };
    // A 404 still counts as an answer and its page is shown; only silence closes the popup. The
    // replies are set up before the popup opens, because opening it sends the request.
    for (const Case c : {Case{200, true}, Case{404, true}, Case{-1, false}}) {
        SupportWorld world;
        if (c.status < 0) {
            world.dropPage(kNotice);
            world.dropPage(kGuidance);
        } else {
            world.setPage(kNotice, c.status);
            world.setPage(kGuidance, c.status);
        }
        ASSERT_TRUE(world.bootEnglish());
        ContactNoticePopup* notice = openNotice(world);
        if (c.shown) {
            ASSERT_NE(notice, nullptr);
            EXPECT_TRUE(notice->webView->isVisible());
            EXPECT_FALSE(ContactScene::is_front);
        } else {
            EXPECT_EQ(notice, nullptr);
            EXPECT_TRUE(ContactScene::is_front) << "the links come back";
            EXPECT_EQ(SupportWorld::liveView(kNotice), nullptr);
        }
        // An empty scene takes the support screen away, so the guidance popup is tried on its own.
        world.show(korrin2d::Scene::create());
        auto* guidance = openPopup<ContainerGuidancePopup>(world);
        EXPECT_TRUE(world.harness.log().contains(
            "ContainerGuidancePopup::onContainerGuidanceHttpRequestCompleted()"));
        EXPECT_EQ(world.harness.log().contains("ContainerGuidancePopup::おしらせデータ取得失敗"), !c.shown);
        // The popup is looked up again because, without an answer, it has closed itself and the
        // pointer from openPopup() may no longer be valid.
        EXPECT_EQ(world.harness.find<ContainerGuidancePopup>() != nullptr, c.shown);
        EXPECT_EQ(SupportWorld::liveView(kGuidance) != nullptr, c.shown);
        (void)guidance;
    }
}

TEST(ContactNoticePopup, ClosingTwiceActsOnce) {
    SupportWorld world;
    ASSERT_TRUE(world.bootEnglish());
    ContactNoticePopup* notice = openNotice(world);
    ASSERT_NE(notice, nullptr);
    // Closing takes the popup out of the scene; this extra reference keeps the object alive for
    // the second press.
    notice->retain();
    notice->onClickBtnClose(nullptr);
    EXPECT_TRUE(ContactScene::is_front);
    // Cleared by hand so that a second run of the closing code would show, since it would set the
    // flag to true again.
    ContactScene::is_front = false;
    notice->onClickBtnClose(nullptr);
    EXPECT_FALSE(ContactScene::is_front) << "the second press stops at closing";
    EXPECT_EQ(world.effectsPlayed().size(), 1u);
    EXPECT_EQ(SupportWorld::liveView(kNotice), nullptr);
    notice->release();
    world.harness.step(2);
    EXPECT_EQ(world.harness.find<ContactNoticePopup>(), nullptr);
}

TEST(ContactNoticePopup, PageMessagesOpenTheBrowserOnlyForWebAddresses) {
    struct Case {
        const char* message;
        bool browser;
        bool guidance;
    };
    // An address counts only directly after the "korrin2dx:" prefix, so "http" further along opens
    // nothing. The guidance command must match to its end: with "?from=http" added it opens
    // neither the popup nor the browser. The last two, an empty command and a text shorter than
    // the prefix, must still reach the callback and be logged without any effect.
    const Case cases[] = {
        {"korrin2dx:https://www.velnari.example/help", true, false},
        {"korrin2dx:http://www.velnari.example/help", true, false},
        {"korrin2dx:intent://x?http", false, false},
        {"korrin2dx:show_container_popup", false, true},
        {"korrin2dx:show_container_popup?from=http", false, false},
        {"korrin2dx:", false, false},
        {"short", false, false},
    };
    for (const Case& c : cases) {
        SupportWorld world;
        ASSERT_TRUE(world.bootEnglish());
        ContactNoticePopup* notice = openNotice(world);
        ASSERT_NE(notice, nullptr);
        SupportWorld::liveView(kNotice)->injectPageMessage(c.message);
        world.harness.runFor(0.4);
        const auto urls = world.java().activity().state().openedUrls;
        EXPECT_EQ(!urls.empty(), c.browser) << c.message;
        if (c.browser) {
            EXPECT_EQ(urls.back(), c.message) << "the whole message goes to the browser";
            EXPECT_TRUE(world.harness.log().contains("ContactNoticePopup launchBrowser"));
        }
        auto* guidance = world.harness.find<ContactGuidancePopup>();
        EXPECT_EQ(guidance != nullptr, c.guidance) << c.message;
        if (guidance) {
            // The guidance hangs under the notice, not beside it.
            EXPECT_EQ(guidance->getParent(), notice);
        }
        EXPECT_TRUE(world.harness.log().contains(std::string("ContactNoticePopup ++++++++++callbackFromJS ") +
                                                 c.message));
    }
}

TEST(ContactNoticePopup, TheGuidancePagesMessagesReachTheNoticeAndClosingItLeavesTheNotice) {
    SupportWorld world;
    ASSERT_TRUE(world.bootEnglish());
    ContactNoticePopup* notice = openNotice(world);
    ASSERT_NE(notice, nullptr);
    auto* guidance = openPopup<ContainerGuidancePopup>(world, notice);
    ASSERT_NE(guidance->webView, nullptr);
    EXPECT_EQ(korrin2d::WebViewOverlay::getDelegate(), notice) << "the guidance does not take the delegate";
    // The message is sent from the guidance's view but handled by the notice, since the overlay
    // has one delegate for all views.
    guidance->webView->injectPageMessage("korrin2dx:https://www.velnari.example/a");
    world.harness.runFor(0.1);
    EXPECT_EQ(world.java().activity().state().openedUrls.size(), 1u);
    guidance->onClickBtnClose(nullptr);
    world.harness.step(2);
    EXPECT_EQ(world.harness.find<ContainerGuidancePopup>(), nullptr);
    EXPECT_EQ(world.harness.find<ContactNoticePopup>(), notice);
    // Closing the upper popup may destroy only its own view; the notice must keep a visible one.
    ASSERT_NE(notice->webView, nullptr);
    EXPECT_TRUE(notice->webView->isVisible());
    EXPECT_FALSE(notice->webView->isDestroyed());
}

TEST(ContactNoticePopup, LeavingTheScreenWithBothPopupsOpenLeavesNoLiveView) {
    SupportWorld world;
    ASSERT_TRUE(world.bootEnglish());
    ContactNoticePopup* notice = openNotice(world);
    ASSERT_NE(notice, nullptr);
    openPopup<ContainerGuidancePopup>(world, notice);
    EXPECT_EQ(korrin2d::WebViewOverlay::getLiveViews().size(), 2u);
    auto* screen = dynamic_cast<ContactScene*>(world.screen("ContactScene"));
    ASSERT_NE(screen, nullptr);
    screen->onKeyReleased(korrin2d::EventKeyboard::KeyCode::KEY_BACK, nullptr);
    ASSERT_TRUE(world.waitForScreen("TitleScene", 2.0));
    world.harness.step(2);
    EXPECT_TRUE(korrin2d::WebViewOverlay::getLiveViews().empty());
    // A delegate left behind would point at the notice that went away with the screen.
    EXPECT_EQ(korrin2d::WebViewOverlay::getDelegate(), nullptr);
}
