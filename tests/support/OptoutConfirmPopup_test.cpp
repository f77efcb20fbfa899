/*
 * Drives the opt-out confirmation popup in a booted world that has an HTTP peer and a scripted
 * Java host. A typical test opens the popup through the contact screen's link, taps execute or
 * cancel, waits for the HTTP answer and then the Java report, and checks stored keys, popups and
 * request counts. An opt-out is complete only when the peer answers 200 and the Java side accepts
 * the withdrawal. Routes and Java behaviour live in the shared world, so a test sets them before
 * the execute they should affect.
 */
#include "support/OptoutConfirmPopup.h"

#include <gtest/gtest.h>

#include "SupportWorld.h"
#include "core/PopupModalLayer.h"
#include "java/JavaHost.h"
#include "korrin2d/scene/Label.h"
#include "support/OptoutCompletePopup.h"

namespace {

// SetUp seeds it with 4, so reading 0 shows that an opt-out was carried out and reading 4 shows
// that nothing was stored.
const char* const kVersionKey = "last_privacy_policy_version_en";
// The tests read this key with a default of true, so only an explicitly stored false proves that
// the opt-out wrote it.
const char* const kCompleteKey = "is_show_optout_complete";

class OptoutTest : public ::testing::Test {
protected:
    // A failed boot is a fatal failure here, and gtest then skips the test body, so the tests can
    // use the world without checking it again.
    void SetUp() override {
        ASSERT_TRUE(world.bootEnglish([&] {
            world.store()->setIntegerForKey(kVersionKey, 4);
            world.store()->setStringForKey("uuid_id", "install-id-1234");
        }));
    }

    // Takes the user's route: the page inside the contact screen sends its link message, and 0.4
    // seconds of frames let the popup appear. The discarded effectsPlayed() call empties the list
    // of sounds, so a later count covers only what the test itself does. Returns null when no
    // popup opened.
    OptoutConfirmPopup* open() {
        ContactScene* screen = world.openSupport();
        screen->optoutLinkView->simulatePageMessage("korrin2dx:show_optout_confirm");
        world.harness.runFor(0.4);
        world.effectsPlayed();
        return world.harness.find<OptoutConfirmPopup>();
    }
    // A fatal assertion in a helper leaves only the helper. If the button can't be tapped, the
    // test is marked as failed but still runs on to its next line.
    void execute(OptoutConfirmPopup* popup) {
        ASSERT_TRUE(world.harness.tap(world.harness.findSprite("Common/sorelune_btn_execute.png", popup)));
    }
    // Only needed for an answer other than the usual one: tests that set no route get a 200 from
    // the world's own setup.
    void answer(int status) {
        peers::PeerResponse r;
        r.status = status;
        r.body = "{\"result\":\"x\"}";
        world.api.setRoute("POST", peers::OptoutApi::kPath, r);
    }
    // Closes the connection before the first byte, so the popup meets a request that fails without
    // any HTTP status.
    void noAnswer() {
        peers::PeerResponse r;
        r.body = "{\"result\":\"x\"}";
        r.closeAfterBytes = 0;
        world.api.setRoute("POST", peers::OptoutApi::kPath, r);
    }
    // Until the request has been answered and the Java part has reported.
    void finish() {
        // The order follows the opt-out itself. The HTTP answer must come first, because only an
        // accepted one starts the Java withdrawal; then the Java threads must end; the last half
        // second of frames lets their report take effect and the next popup open.
        world.settle(0.05);
        world.java().waitForJavaThreads(std::chrono::milliseconds(2000));
        world.harness.runFor(0.5);
    }
    size_t requests() { return world.api.receivedRequests("POST", peers::OptoutApi::kPath).size(); }
    // Recognises the error box by its English text, so it works only in a world booted in English.
    // A box without a main label counts as no error.
    bool errorShown() {
        auto* box = world.harness.find<PopupModalLayer>();
        return box && box->getMainLabel() &&
               box->getMainLabel()->getString() == "A communication error occurred.";
    }
    // Reads the whole behaviour, changes one field and writes it back, so other settings such as
    // the delay survive.
    void dissent(javahost::Answer a) {
        auto b = world.java().privacySettings().behaviour();
        b.dissent = a;
        world.java().privacySettings().setBehaviour(b);
    }

    SupportWorld world;
};

}  // namespace

TEST_F(OptoutTest, LaysOutTheConfirmationAndItsView) {
    OptoutConfirmPopup* popup = open();
    ASSERT_NE(popup, nullptr);
    EXPECT_FALSE(ContactScene::is_front);
    EXPECT_EQ(popup->popupHeight(), 800);
    EXPECT_EQ(world.harness.findSprite("Common/sorelune_btn_cancel.png", popup)->getParent()->getPosition(),
              korrin2d::Vec2(282, 35));
    EXPECT_EQ(world.harness.findSprite("Common/sorelune_btn_execute.png", popup)->getParent()->getPosition(),
              korrin2d::Vec2(282, 116));
    ASSERT_NE(popup->webView, nullptr);
    // t = 1.6875: left 540 - 425.25, top 960 - 1.6875 * 740 / 2 + 33.75, 850.5 x 1.6875 * 463.
    const korrin2d::WebViewOverlay::PixelRect rect{114, 369, 850, 781};
    EXPECT_EQ(popup->webView->getRect(), rect);
    EXPECT_TRUE(popup->webView->isVisible());
    EXPECT_NE(popup->webView->getURL().find("optout_confirm_en.html"), std::string::npos);
}

TEST_F(OptoutTest, CancelAndCloseGiveTheScreenItsLinksBack) {
    for (const char* button : {"Common/sorelune_btn_cancel.png", "Common/sorelune_btn_x_close.png"}) {
        OptoutConfirmPopup* popup = open();
        ASSERT_NE(popup, nullptr);
        // The tap closes the popup, which could free it. The extra reference keeps it alive for
        // the direct calls below and is given back by release().
        popup->retain();
        korrin2d::Node* sprite = world.harness.findSprite(button, popup);
        ASSERT_TRUE(world.harness.tap(sprite));
        EXPECT_TRUE(ContactScene::is_front);
        EXPECT_EQ(popup->webView, nullptr);
        // Set back by hand so that a second close would show up as true.
        ContactScene::is_front = false;
        popup->onClickBtnClose(nullptr);
        popup->onClickCancel(nullptr);
        EXPECT_FALSE(ContactScene::is_front) << button << ": a closed popup closes once";
        // One sound for three close calls: only the tap was acted on, the two repeated calls
        // returned without effect.
        EXPECT_EQ(world.effectsPlayed().size(), 1u);
        popup->release();
        world.harness.step(2);
        EXPECT_EQ(world.harness.find<OptoutConfirmPopup>(), nullptr);
        EXPECT_TRUE(korrin2d::WebViewOverlay::getLiveViews().empty());
    }
}

// Follows the complete path: one request, one Java withdrawal, version key to 0, completion key to
// false, then the completion popup, whose OK button ends the process.
TEST_F(OptoutTest, AnAcceptedOptOutWithdrawsResetsTheVersionAndEndsTheProcess) {
    OptoutConfirmPopup* popup = open();
    ASSERT_NE(popup, nullptr);
    execute(popup);
    finish();
    const auto sent = world.api.receivedRequests("POST", peers::OptoutApi::kPath);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].body,
              "{\"os\":\"android\",\"app_name\":\"jp.co.velnari.lirae.games.sorelune\",\"adid\":\"install-id-"
              "1234\"}");
    EXPECT_EQ(world.java().privacySettings().state().dissentRequests, 1);
    EXPECT_EQ(world.store()->getIntegerForKey(kVersionKey, -1), 0);
    EXPECT_FALSE(world.store()->getBoolForKey(kCompleteKey, true));
    EXPECT_TRUE(world.harness.log().contains("setShowOptoutCompletePopup 0"));
    EXPECT_TRUE(world.harness.log().contains("getResponseCode: 200"));
    auto* done = world.harness.find<OptoutCompletePopup>();
    ASSERT_NE(done, nullptr);
    // The completion popup is a child of the confirmation, so removing the confirmation at this
    // point would take the completion popup with it.
    EXPECT_EQ(done->getParent(), popup);
    EXPECT_EQ(popup->webView, nullptr) << "the confirmation stays without its page";
    ASSERT_NE(done->webView, nullptr);
    EXPECT_NE(done->webView->getURL().find("optout_complete_en.html"), std::string::npos);
    // The install id goes into the request body but must not appear in any log line.
    for (const std::string& line : world.harness.log().lines())
        EXPECT_EQ(line.find("install-id-1234"), std::string::npos) << line;

    ASSERT_TRUE(world.harness.tap(world.harness.findSprite("Common/sorelune_btn_ok.png", done)));
    // OK leaves through exit with status 0; the harness's separate end counter stays at 0.
    EXPECT_EQ(world.harness.exitCalls(), 1);
    EXPECT_EQ(world.harness.lastExitStatus(), 0);
    EXPECT_EQ(world.harness.endCalls(), 0);
    // Reading the keys again after a restart shows that they were saved, not just held in memory,
    // before the process ended.
    ASSERT_TRUE(world.restart());
    EXPECT_EQ(world.store()->getIntegerForKey(kVersionKey, -1), 0);
    EXPECT_FALSE(world.store()->getBoolForKey(kCompleteKey, true));
}

TEST_F(OptoutTest, AnIdIsCreatedWhenNoneIsStored) {
    world.store()->deleteValueForKey("uuid_id");
    OptoutConfirmPopup* popup = open();
    execute(popup);
    finish();
    // The id is read back from the store and then looked for in the body: the created id must be
    // both kept and sent, or a later opt-out would name a different one.
    const std::string id = world.store()->getStringForKey("uuid_id", "");
    ASSERT_FALSE(id.empty());
    const auto sent = world.api.receivedRequests("POST", peers::OptoutApi::kPath);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_NE(sent[0].body.find("\"adid\":\"" + id + "\""), std::string::npos);
}

// Only 200 is accepted; even 201 counts as a failure. The value -1 is no status but selects
// noAnswer(). A failed round closes the popup, gives the screen its links back and writes no key,
// which is why the version is still 4 for the next round without seeding it again.
TEST_F(OptoutTest, AnyOtherAnswerIsACommunicationErrorAndStoresNothing) {
    for (int status : {500, 404, 201, -1}) {
        OptoutConfirmPopup* popup = open();
        ASSERT_NE(popup, nullptr);
        if (status < 0)
            noAnswer();
        else
            answer(status);
        execute(popup);
        finish();
        EXPECT_TRUE(errorShown()) << status;
        EXPECT_EQ(world.harness.find<OptoutConfirmPopup>(), nullptr) << status;
        EXPECT_TRUE(ContactScene::is_front);
        EXPECT_EQ(world.store()->getIntegerForKey(kVersionKey, -1), 4) << status;
        EXPECT_TRUE(world.store()->getBoolForKey(kCompleteKey, true));
        EXPECT_EQ(world.java().privacySettings().state().dissentRequests, 0);
        EXPECT_TRUE(korrin2d::WebViewOverlay::getLiveViews().empty());
    }
}

// The peer accepts but the Java side refuses. No key may change and the same popup must stay
// usable. The retry goes through the whole sequence again, so the peer sees two requests rather
// than one request and two Java calls.
TEST_F(OptoutTest, AWithdrawalRefusedLeavesThePopupAndCanBeTriedAgain) {
    dissent(javahost::Answer::No);
    OptoutConfirmPopup* popup = open();
    execute(popup);
    finish();
    EXPECT_EQ(world.harness.find<OptoutCompletePopup>(), nullptr);
    EXPECT_EQ(world.harness.find<OptoutConfirmPopup>(), popup);
    EXPECT_EQ(world.store()->getIntegerForKey(kVersionKey, -1), 4);
    dissent(javahost::Answer::Yes);
    popup->onClickExecute(nullptr);
    finish();
    EXPECT_EQ(requests(), 2u);
    EXPECT_NE(world.harness.find<OptoutCompletePopup>(), nullptr);
}

// With Answer::Never the Java side counts the request but sends no report, so the popup and the
// provider both keep waiting. Clearing withdrawalPending by hand lets the second click get as far
// as the provider, whose own busy state must then refuse it: dissentRequests stays at 1. Cancel
// has to work even in this state.
TEST_F(OptoutTest, AConsentRequestPendingMeansNoWithdrawal) {
    dissent(javahost::Answer::Never);
    OptoutConfirmPopup* popup = open();
    execute(popup);
    finish();
    EXPECT_EQ(world.java().privacySettings().state().dissentRequests, 1);
    EXPECT_EQ(world.harness.find<OptoutCompletePopup>(), nullptr);
    // The provider is still busy: a second try is refused without a Java call.
    popup->withdrawalPending = false;
    popup->onClickExecute(nullptr);
    finish();
    EXPECT_EQ(world.java().privacySettings().state().dissentRequests, 1);
    EXPECT_EQ(world.harness.find<OptoutCompletePopup>(), nullptr);
    ASSERT_TRUE(world.harness.tap(world.harness.findSprite("Common/sorelune_btn_cancel.png", popup)));
    world.harness.step(2);
    EXPECT_EQ(world.harness.find<OptoutConfirmPopup>(), nullptr);
    EXPECT_TRUE(ContactScene::is_front);
}

TEST_F(OptoutTest, ASecondExecuteWhileTheRequestRunsSendsNothing) {
    peers::PeerResponse r;
    r.body = "{}";
    // Keeps the first request open long enough for the second tap to arrive while it runs.
    r.delayMs = 300;
    world.api.setRoute("POST", peers::OptoutApi::kPath, r);
    OptoutConfirmPopup* popup = open();
    execute(popup);
    execute(popup);
    finish();
    EXPECT_EQ(requests(), 1u);
    // Both taps play their sound although only the first one sends a request.
    EXPECT_EQ(world.effectsPlayed().size(), 2u);
    EXPECT_NE(world.harness.find<OptoutCompletePopup>(), nullptr);
}

// Closing the popup does not call the request back. With 200 the withdrawal still runs and the
// keys become 0 and false, but no popup opens and the process goes on; with 500 the keys stay as
// they were and no error box appears.
TEST_F(OptoutTest, ClosedWhileTheRequestRunsShowsNothingButCompletesAnAcceptedOptOut) {
    for (int status : {200, 500}) {
        // The 200 round leaves 0 and false behind, so both keys are put back before each round.
        world.store()->setIntegerForKey(kVersionKey, 4);
        world.store()->deleteValueForKey(kCompleteKey);
        peers::PeerResponse r;
        r.status = status;
        r.body = "{}";
        r.delayMs = 200;
        world.api.setRoute("POST", peers::OptoutApi::kPath, r);
        OptoutConfirmPopup* popup = open();
        execute(popup);
        popup->onClickCancel(nullptr);
        // Cancel has just set it to true. Clearing it shows whether the late answer touches the
        // screen again.
        ContactScene::is_front = false;
        finish();
        EXPECT_FALSE(ContactScene::is_front) << status;
        EXPECT_FALSE(errorShown()) << status;
        EXPECT_EQ(world.harness.find<OptoutCompletePopup>(), nullptr) << status;
        EXPECT_EQ(world.store()->getIntegerForKey(kVersionKey, -1), status == 200 ? 0 : 4);
        EXPECT_EQ(world.store()->getBoolForKey(kCompleteKey, true), status != 200);
        EXPECT_EQ(world.harness.exitCalls(), 0);
    }
}

TEST_F(OptoutTest, AnApiAddressThatIsNotHttpsIsRefused) {
    HostConfig::Values values = HostConfig::get();
    values.optoutApiUrl = "http://api.velnari.example";
    // Filled in after the boot, so the test relies on the popup reading the address when it is
    // used.
    HostConfig::fill(values);
    OptoutConfirmPopup* popup = open();
    execute(popup);
    finish();
    EXPECT_EQ(requests(), 0u);
    EXPECT_TRUE(errorShown());
    struct Case {
        const char* url;
        bool allowed;
    };
    // Plain http is allowed only for loopback hosts, with or without port and path. The host has
    // to match as a whole: 127.0.0.1.evil.example begins like a loopback address but is refused.
    // An https address without a host is refused too.
    for (const Case c :
         {Case{"https://api.velnari.example", true}, Case{"http://127.0.0.1:4000", true},
          Case{"http://localhost:80/x", true}, Case{"http://[::1]:9", true},
          Case{"http://127.0.0.1.evil.example", false}, Case{"http://api.velnari.example", false},
          Case{"ftp://x", false}, Case{"", false}, Case{"https://", false}})
        EXPECT_EQ(OptoutConfirmPopup::isAllowedApiUrl(c.url), c.allowed) << c.url;
}

// Both getters answer true while nothing is stored. Passing true to the confirmation setter makes
// its getter false; passing false to the completion setter makes its getter true, and the log
// shows the stored 1, not the argument.
TEST_F(OptoutTest, TheKeysSettersStoreTheirNegation) {
    EXPECT_TRUE(OptoutConfirmPopup::isShowOptoutConfirmPopup());
    EXPECT_TRUE(OptoutCompletePopup::isShowOptoutCompletePopup());
    OptoutConfirmPopup::setShowOptoutConfirmPopup(true);
    OptoutCompletePopup::setShowOptoutCompletePopup(false);
    EXPECT_FALSE(OptoutConfirmPopup::isShowOptoutConfirmPopup());
    EXPECT_TRUE(OptoutCompletePopup::isShowOptoutCompletePopup());
    EXPECT_TRUE(world.harness.log().contains("setShowOptoutCompletePopup 1"));
}

TEST_F(OptoutTest, TheWithdrawalReportArrivesFromTheJavaThreadWhileFramesRun) {
    auto b = world.java().privacySettings().behaviour();
    b.delay = std::chrono::milliseconds(80);
    world.java().privacySettings().setBehaviour(b);
    OptoutConfirmPopup* popup = open();
    execute(popup);
    // Unlike finish(), this doesn't block on the Java threads. Frames keep running during the 80
    // milliseconds, so the report comes in from another thread in the middle of the loop.
    EXPECT_TRUE(
        world.harness.waitUntil([&] { return world.harness.find<OptoutCompletePopup>() != nullptr; }, 5.0));
    EXPECT_EQ(world.store()->getIntegerForKey(kVersionKey, -1), 0);
}
