/*
 * Drives the support screen in a booted test world: its layout, the two web views that act as
 * links, the popups they open, the FAQ and mail buttons, and the ways out. A link view is visible
 * only if its page answered 200 and the static flag ContactScene::is_front is set. Opening a popup
 * or leaving the screen clears that flag, which hides both views. The screen asks for the pages as
 * it opens, so tests choose the replies beforehand.
 */
#include "support/ContactScene.h"

#include <gtest/gtest.h>

#include "SupportWorld.h"
#include "korrin2d/director/Transition.h"
#include "korrin2d/scene/Label.h"
#include "korrin2d/scene/WebView.h"
#include "support/ContactNoticePopup.h"
#include "support/OptoutConfirmPopup.h"

namespace {

const char* const kOptoutPage = "optout_link_en.html";
const char* const kNoticePage = "contact_notice_link_en.html";

// A negative status stands for a page that gives no answer at all, as opposed to one that answers
// with an error.
void answer(SupportWorld& world, const char* page, int status) {
    if (status < 0)
        world.dropPage(page);
    else
        world.setPage(page, status);
}

}  // namespace

TEST(ContactScene, LaysOutTheScreenInDesignUnits) {
    SupportWorld world;
    ASSERT_TRUE(world.bootEnglish());
    ContactScene* screen = world.openSupport();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->getTag(), ContactScene::LAYER_TAG);
    EXPECT_FLOAT_EQ(screen->scale, 1.0f);
    korrin2d::Node* frame = world.harness.findSprite("Contact/sorelune_waku.png", screen);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->getPosition(), korrin2d::Vec2(screen->winSize.width / 2, 220));
    korrin2d::Node* mail = world.harness.findSprite("Contact/sorelune_btn_contact.png", screen);
    ASSERT_NE(mail, nullptr);
    // The sprite is only the picture inside the button; its parent, the button, carries the
    // position. The x value is half the frame's width because the button is placed in the frame's
    // own space.
    EXPECT_EQ(mail->getParent()->getPosition(), korrin2d::Vec2(frame->getContentSize().width / 2, 320));
    korrin2d::Node* back = world.harness.findSprite("Common/sorelune_btn_to_top.png", screen);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->getParent()->getPosition(), korrin2d::Vec2(320, 140));
    korrin2d::Label* note = world.harness.findLabelContaining("business days", screen);
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->getPosition(), korrin2d::Vec2(50, 330));
    // The note hangs down from y = 330 and its height follows from its text, so the links are
    // placed from its lower edge. With a height of 100 the edge is at 230 and the views are at 144
    // and 104, always 40 apart.
    const float noteBottom = 330 - note->getContentSize().height;
    EXPECT_EQ(screen->optoutLinkView->getPosition(),
              korrin2d::Vec2(frame->getContentSize().width / 2 + 20, noteBottom - 86));
    EXPECT_EQ(screen->noticeLinkView->getPosition(),
              korrin2d::Vec2(frame->getContentSize().width / 2 + 20, noteBottom - 126));
    EXPECT_EQ(screen->optoutLinkView->getContentSize(), korrin2d::Size(560, 50));
    EXPECT_EQ(screen->optoutLinkView->getJavascriptInterfaceScheme(), "korrin2dx");
    // The "_en" in the page name matches the language the world was booted in.
    EXPECT_EQ(screen->optoutLinkView->getURL(), world.pages.baseUrl() + SupportWorld::kWeb + kOptoutPage);
}

TEST(ContactScene, EachLinkShowsOnlyWhenItsPageAnswers200) {
    struct Case {
        int optout;
        int notice;
    };
    // The mixed pairs show that neither link depends on the other's answer. Unlike the popups,
    // which show any page that answers, a link stays hidden on a 404 or 500.
    for (const Case c : {Case{200, 200}, Case{404, 200}, Case{200, 500}, Case{-1, -1}, Case{500, 404}}) {
        SupportWorld world;
        answer(world, kOptoutPage, c.optout);
        answer(world, kNoticePage, c.notice);
        ASSERT_TRUE(world.bootEnglish());
        ContactScene* screen = world.openSupport();
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(screen->optoutLinkView->isVisible(), c.optout == 200) << c.optout << "/" << c.notice;
        EXPECT_EQ(screen->noticeLinkView->isVisible(), c.notice == 200) << c.optout << "/" << c.notice;
        EXPECT_TRUE(world.harness.log().contains(c.optout == 200
                                                     ? "ContactScene: optout link html exists"
                                                     : "ContactScene: optout link html not exists"));
        // One request is made per opening, whatever the answer; a failure is not tried again.
        EXPECT_EQ(world.pages.receivedRequests("GET", std::string(SupportWorld::kWeb) + kOptoutPage).size(),
                  1u);
    }
}

TEST(ContactScene, TheFrontFlagDrivesBothViews) {
    SupportWorld world;
    ASSERT_TRUE(world.bootEnglish());
    ContactScene* screen = world.openSupport();
    ASSERT_TRUE(ContactScene::is_front);
    ContactScene::is_front = false;
    // Setting the flag does nothing by itself: the screen reads it in its frame update, so one
    // frame has to pass before the views follow.
    world.harness.step(1);
    EXPECT_FALSE(screen->optoutLinkView->isVisible());
    EXPECT_FALSE(screen->noticeLinkView->isVisible());
    ContactScene::is_front = true;
    world.harness.step(1);
    EXPECT_TRUE(screen->optoutLinkView->isVisible());
    EXPECT_TRUE(screen->noticeLinkView->isVisible());
}

TEST(ContactScene, EachViewOpensOnlyItsOwnPopup) {
    struct Case {
        bool optoutView;
        const char* message;
        const char* popup;  // null: nothing opens
    };
    // The command may stand anywhere after the "korrin2dx:" prefix, so extra text around it does
    // no harm. Without the full prefix, colon included, nothing opens, and each view ignores the
    // command meant for the other.
    const Case cases[] = {
        {true, "korrin2dx:show_optout_confirm", "OptoutConfirmPopup"},
        {true, "korrin2dx:abc_show_optout_confirm_x", "OptoutConfirmPopup"},
        {false, "korrin2dx:show_contact_notice", "ContactNoticePopup"},
        {false, "korrin2dx:?show_contact_notice", "ContactNoticePopup"},
        {true, "korrin2dx:show_contact_notice", nullptr},
        {false, "korrin2dx:show_optout_confirm", nullptr},
        {true, "", nullptr},
        {true, "korrin2dx", nullptr},
        {false, "show_contact_notice", nullptr},
    };
    for (const Case& c : cases) {
        SupportWorld world;
        ASSERT_TRUE(world.bootEnglish());
        ContactScene* screen = world.openSupport();
        korrin2d::WebView* view = c.optoutView ? screen->optoutLinkView : screen->noticeLinkView;
        view->simulatePageMessage(c.message);
        world.harness.step(3);
        // When no popup is expected, this search falls back to the opt-out popup and the next one
        // covers the notice, so both are ruled out.
        korrin2d::Node* opened = world.harness.findByClassName(c.popup ? c.popup : "OptoutConfirmPopup");
        korrin2d::Node* other = world.harness.findByClassName("ContactNoticePopup");
        if (c.popup) {
            EXPECT_NE(opened, nullptr) << c.message;
            EXPECT_FALSE(ContactScene::is_front) << c.message;
            EXPECT_FALSE(view->isVisible());
        } else {
            EXPECT_EQ(opened, nullptr) << c.message;
            EXPECT_EQ(other, nullptr) << c.message;
            EXPECT_TRUE(ContactScene::is_front) << c.message;
        }
    }
}

TEST(ContactScene, FaqAndMailGoToTheJavaPart) {
    SupportWorld world;
    ASSERT_TRUE(world.bootEnglish());
    ContactScene* screen = world.openSupport();
    // Discards the sounds made so far, so that the count of 2 at the end belongs to the two taps
    // alone.
    world.effectsPlayed();
    ASSERT_TRUE(world.harness.tap(world.harness.findSprite("Contact/sorelune_contact_top_navi.png", screen)));
    ASSERT_TRUE(world.harness.tap(world.harness.findSprite("Contact/sorelune_btn_contact.png", screen)));
    world.harness.step(1);
    // Both buttons only hand a request to the activity, so its recorded state is where the results
    // show.
    const auto state = world.java().activity().state();
    EXPECT_EQ(state.openedUrls,
              std::vector<std::string>{"https://static.velnari.example/app/sorelune/web/faq_en.html"});
    ASSERT_EQ(state.mails.size(), 1u);
    EXPECT_EQ(state.mails[0].to, "help@sorelune.example");
    EXPECT_EQ(state.mails[0].subject, "Contact about the game");
    EXPECT_EQ(state.mails[0].body, "Please describe your question here.");
    EXPECT_FALSE(state.mails[0].forReview);
    EXPECT_EQ(world.effectsPlayed().size(), 2u);
}

TEST(ContactScene, BackButtonAndBackKeyInOneFrameStartOneFade) {
    SupportWorld world;
    ASSERT_TRUE(world.bootEnglish());
    ContactScene* screen = world.openSupport();
    world.harness.runFor(0.1);
    ASSERT_TRUE(world.harness.tap(world.harness.findSprite("Common/sorelune_btn_to_top.png", screen)));
    world.harness.pressBack();
    // Leaving clears the flag at once, before another frame runs.
    EXPECT_FALSE(ContactScene::is_front);
    world.harness.step(1);
    korrin2d::Scene* fade = korrin2d::Director::getInstance()->getRunningScene();
    ASSERT_NE(dynamic_cast<korrin2d::TransitionScene*>(fade), nullptr);
    // A further press during the fade must be ignored as well. The transition is itself the
    // running scene while it lasts, so finding the same object ten frames later proves that no
    // second one was started.
    world.harness.pressBack();
    world.harness.step(10);
    EXPECT_EQ(korrin2d::Director::getInstance()->getRunningScene(), fade)
        << "a second fade replaced the first";
    EXPECT_TRUE(world.waitForScreen("TitleScene", 2.0)) << world.runningScreen();
}

TEST(ContactScene, OpenedFromTheStartPageShowsTheBannersAndGoesBackThere) {
    SupportWorld world;
    ASSERT_TRUE(world.bootEnglish());
    ContactScene* screen = world.openSupport(true);
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(screen->fromStartPage);
    // Opened this way, the screen has a different back button, and the back key leads to the start
    // page instead of the title.
    EXPECT_NE(world.harness.findSprite("Common/sorelune_btn_back.png", screen), nullptr);
    world.harness.pressBack();
    EXPECT_TRUE(world.waitForScreen("StartPageScene", 2.0)) << world.runningScreen();
}

TEST(ContactScene, APageMessageAfterLeavingDoesNothing) {
    SupportWorld world;
    ASSERT_TRUE(world.bootEnglish());
    ContactScene* screen = world.openSupport();
    korrin2d::WebView* view = screen->optoutLinkView;
    // Keeps the view alive after its screen is gone, so that messages can still be sent to it.
    view->retain();
    screen->onClickBtnBack(nullptr);
    // The first message comes while the screen is leaving, the second once the title is up. By
    // then a callback still bound to the screen would run on a destroyed object.
    view->simulatePageMessage("korrin2dx:show_optout_confirm");
    ASSERT_TRUE(world.waitForScreen("TitleScene", 2.0));
    world.harness.runFor(0.5);
    view->simulatePageMessage("korrin2dx:show_optout_confirm");
    world.harness.runFor(0.2);
    EXPECT_EQ(world.harness.findByClassName("OptoutConfirmPopup"), nullptr);
    // The missing log line shows that neither message got as far as the handler, which is stronger
    // than no popup having opened.
    EXPECT_FALSE(world.harness.log().contains("callbackFromJS[And]"));
    view->release();
}
