/*
 * Drives the review popup through its buttons and checks the effects outside it: clipboard, opened
 * store address, mail and stored keys. Sample texts come from an HTTP page and have to be loaded
 * before the popup opens. A mail result takes a detour: the Java side calls a native, which sets
 * the static flag ReviewPopup::is_dismiss, and an open popup then closes in a later frame. Because
 * that flag outlives a popup, several tests check that it acts on the right one.
 */
#include "support/ReviewPopup.h"

#include <gtest/gtest.h>

#include "SupportWorld.h"
#include "core/ReviewMsgManager.h"
#include "korrin2d/platform/JavaBridge.h"
#include "korrin2d/platform/jni.h"
#include "korrin2d/scene/Label.h"
#include "support/ReviewBridge.h"
#include "support/ReviewManager.h"

// Declared by hand to call it as Java would. C linkage doesn't encode parameter types, so a
// changed signature would still link; keep this line in step with the definition.
extern "C" void Java_jp_co_velnari_game_MainActivity_onSendMailResult(JNIEnv*, jobject, jboolean);

namespace {

const char* const kStore = "https://store.example/store/apps/details?id=jp.co.velnari.lirae.games.sorelune";

class ReviewPopupTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Resetting during the boot gives each test an unfinished review and a counter of 3.
        ASSERT_TRUE(world.bootEnglish([&] { ReviewManager::resetReview(); }));
        world.show(korrin2d::Scene::create());
    }

    // Runs 0.4 seconds of frames for the popup to appear and empties the list of sounds, so a test
    // counts only its own. Returns null if no popup is found.
    ReviewPopup* open() {
        ReviewManager::showReviewPopup(world.harness.runningScene());
        world.harness.runFor(0.4);
        world.effectsPlayed();
        return world.harness.find<ReviewPopup>();
    }
    std::string sample(ReviewPopup* popup) {
        auto* l =
            dynamic_cast<korrin2d::Label*>(world.harness.findByTag(ReviewPopup::SAMPLE_LABEL_TAG, popup));
        return l ? l->getString() : "<none>";
    }
    // Each line of the body is a text, a tab and a partner number. The call returns after the
    // answer has settled, so a popup opened next finds the texts.
    void loadSamples(const std::string& body) {
        peers::PeerResponse r;
        r.body = body;
        world.pages.setRoute("GET", "/review.txt", r);
        ReviewMsgManager::getInstance()->request((world.pages.baseUrl() + "/review.txt").c_str(), nullptr);
        world.settle(0.05);
    }
    std::vector<std::string> opened() { return world.java().activity().state().openedUrls; }
    bool finished() { return world.store()->getBoolForKey("is_review_finished", false); }

    SupportWorld world;
};

}  // namespace

// Positions are relative to the parent node. The frame is 564 by 652, so x = 282 is its middle and
// the close button at (564, 652) sits on its upper right corner. The panel is centred: 32 + 500 +
// 32 = 564. The sample label hangs from its upper left corner, so longer texts grow downwards.
TEST_F(ReviewPopupTest, LaysOutItsContentInDesignUnits) {
    ReviewPopup* popup = open();
    ASSERT_NE(popup, nullptr);
    korrin2d::Node* frame = popup->frame;
    EXPECT_EQ(popup->frameWidth, 564);
    EXPECT_EQ(popup->frameHeight, 652);
    korrin2d::Label* greeting = world.harness.findLabel("Thank you for playing!", frame);
    ASSERT_NE(greeting, nullptr);
    EXPECT_EQ(greeting->getPosition(), korrin2d::Vec2(282, 596));
    EXPECT_EQ(greeting->getAnchorPoint(), korrin2d::Vec2(0.5f, 0));
    korrin2d::Node* panel = frame->getChildByTag(ReviewPopup::PANEL_TAG);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->getPosition(), korrin2d::Vec2(32, 193));
    EXPECT_EQ(panel->getContentSize(), korrin2d::Size(500, 194));
    korrin2d::Node* field = panel->getChildByTag(ReviewPopup::FIELD_TAG);
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->getPosition(), korrin2d::Vec2(18, 34));
    korrin2d::Node* label = field->getChildByTag(ReviewPopup::SAMPLE_LABEL_TAG);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getPosition(), korrin2d::Vec2(20, 98));
    EXPECT_EQ(label->getAnchorPoint(), korrin2d::Vec2(0, 1));
    korrin2d::Node* close = world.harness.findSprite("Common/sorelune_btn_x_close.png", frame);
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->getParent()->getPosition(), korrin2d::Vec2(564, 652));
    korrin2d::Node* star = world.harness.findSprite("Title/Review/sorelune_review_star.png", frame);
    ASSERT_NE(star, nullptr);
    EXPECT_EQ(star->getPosition(), korrin2d::Vec2(282, 148));
}

// The popup shows the texts for partner 1 and those marked 0, which fit everyone; the text for
// partner 2 is skipped. Three texts remain, so the third tap wraps round to the first.
TEST_F(ReviewPopupTest, UpdateWalksTheSampleTexts) {
    loadSamples("first\t1\nsecond\t1\nfor all\t0\nother partner\t2\n");
    ReviewPopup* popup = open();
    ASSERT_NE(popup, nullptr);
    std::vector<std::string> seen{sample(popup)};
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(world.harness.tap(
            world.harness.findSprite("Title/Review/sorelune_review_update_btn.png", popup)));
        seen.push_back(sample(popup));
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"first", "second", "for all", "first"}));
    EXPECT_EQ(world.effectsPlayed().size(), 3u);
}

TEST_F(ReviewPopupTest, CopyPutsTheTextOnTheClipboardRecordsTheReviewAndOpensTheStore) {
    loadSamples("copy me\t1\n");
    ReviewPopup* popup = open();
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(
        world.harness.tap(world.harness.findSprite("Title/Review/sorelune_review_copy_btn.png", popup)));
    // The popup leaves the scene in the frames after the tap, so they have to run before the
    // search for it.
    world.harness.step(2);
    EXPECT_EQ(world.java().fileUtil().state().clipboard, "copy me");
    EXPECT_TRUE(finished());
    EXPECT_EQ(opened(), std::vector<std::string>{kStore});
    EXPECT_EQ(world.harness.find<ReviewPopup>(), nullptr);
}

// With no samples loaded the label exists but is empty. Copy must still go through and record the
// review.
TEST_F(ReviewPopupTest, CopyWithoutSampleTextsCopiesAnEmptyText) {
    ReviewPopup* popup = open();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(sample(popup), "");
    ASSERT_TRUE(
        world.harness.tap(world.harness.findSprite("Title/Review/sorelune_review_copy_btn.png", popup)));
    EXPECT_EQ(world.java().fileUtil().state().clipboard, "");
    EXPECT_TRUE(finished());
}

TEST_F(ReviewPopupTest, ReviewButtonRecordsAndOpensTheStore) {
    ReviewPopup* popup = open();
    ASSERT_TRUE(
        world.harness.tap(world.harness.findSprite("Title/Review/sorelune_review_action_btn.png", popup)));
    world.harness.step(2);
    EXPECT_TRUE(finished());
    EXPECT_EQ(opened(), std::vector<std::string>{kStore});
    EXPECT_EQ(world.harness.find<ReviewPopup>(), nullptr);
}

// Closing counts as answering later: the counter drops to 0 and the popup is no longer due. Three
// updates would bring the counter back to its threshold of 3.
TEST_F(ReviewPopupTest, CloseIsLater) {
    ReviewPopup* popup = open();
    ASSERT_TRUE(world.harness.tap(world.harness.findSprite("Common/sorelune_btn_x_close.png", popup)));
    world.harness.step(2);
    EXPECT_EQ(world.store()->getIntegerForKey("review_later_counter", -1), 0);
    EXPECT_FALSE(finished());
    EXPECT_EQ(world.effectsPlayed(), std::vector<std::string>{AudioManager::getSEFilename(SE_CANCEL)});
    EXPECT_EQ(world.harness.find<ReviewPopup>(), nullptr);
    EXPECT_FALSE(ReviewManager::isShowReviewPopup());
}

// Only a mail reported as sent closes the popup and finishes the review. A refusal and a missing
// result both leave it open, so the user can still choose another answer.
TEST_F(ReviewPopupTest, FeedbackMailClosesThePopupOnlyWhenSent) {
    using javahost::Answer;
    struct Case {
        Answer answer;
        bool closes;
    };
    for (const Case c : {Case{Answer::Yes, true}, Case{Answer::No, false}, Case{Answer::Never, false}}) {
        // The round with Yes leaves the review finished, which would spoil the finished() check of
        // the next round.
        ReviewManager::resetReview();
        auto behaviour = world.java().activity().behaviour();
        behaviour.reviewMailResult = c.answer;
        // Well inside the half second of frames below, so a result that is coming has arrived
        // before the checks.
        behaviour.reviewMailSeconds = 0.1f;
        world.java().activity().setBehaviour(behaviour);
        ReviewPopup* popup = open();
        ASSERT_NE(popup, nullptr);
        ASSERT_TRUE(world.harness.tap(world.harness.findLabel("Comments and requests", popup)));
        world.harness.runFor(0.5);
        const auto mails = world.java().activity().state().mails;
        // Fatal, because back() on an empty vector is undefined behaviour.
        ASSERT_FALSE(mails.empty());
        EXPECT_TRUE(mails.back().forReview);
        EXPECT_EQ(mails.back().to, "help@sorelune.example");
        EXPECT_EQ(mails.back().subject, "Contact about the game");
        EXPECT_EQ(world.harness.find<ReviewPopup>() == nullptr, c.closes) << static_cast<int>(c.answer);
        EXPECT_EQ(finished(), c.closes);
        // The No and Never rounds leave their popup open; it is removed here so that the next
        // round doesn't find the old one.
        if (ReviewPopup* left = world.harness.find<ReviewPopup>())
            left->dismiss();
        world.harness.step(1);
    }
}

// The result arrives with no popup to close, so the static flag stays true. It must be cleared by
// the time the next popup runs, or that popup would close at once without an answer.
TEST_F(ReviewPopupTest, AMailResultWithNoPopupOpenDoesNotCloseTheNextOne) {
    Java_jp_co_velnari_game_MainActivity_onSendMailResult(nullptr, nullptr, JNI_TRUE);
    EXPECT_TRUE(ReviewPopup::is_dismiss);
    ReviewManager::resetReview();
    ReviewPopup* popup = open();
    world.harness.runFor(0.5);
    EXPECT_NE(world.harness.find<ReviewPopup>(), nullptr);
    EXPECT_EQ(popup, world.harness.find<ReviewPopup>());
    EXPECT_FALSE(ReviewPopup::is_dismiss);
}

TEST_F(ReviewPopupTest, TheNativeMailResultActsOnlyOnSent) {
    // The refused result goes first: after the sent one both flags are already true and would hide
    // a wrong reaction.
    Java_jp_co_velnari_game_MainActivity_onSendMailResult(nullptr, nullptr, JNI_FALSE);
    EXPECT_FALSE(finished());
    EXPECT_FALSE(ReviewPopup::is_dismiss);
    Java_jp_co_velnari_game_MainActivity_onSendMailResult(nullptr, nullptr, JNI_TRUE);
    EXPECT_TRUE(finished());
    EXPECT_TRUE(ReviewPopup::is_dismiss);
}

// Two kinds of failure are tried on both bridge calls: a Java method that can't be found and one
// that throws. In each case the call must return normally and release its local references.
TEST_F(ReviewPopupTest, BridgeWithMissingOrThrowingMethodsDoesNothing) {
    korrin2d::JavaBridge* bridge = korrin2d::JavaBridge::getInstance();
    bridge->scriptMissing("jp/co/velnari/game/FileUtil", "copyToClipboard");
    bridge->scriptMissing("jp/co/velnari/game/MainActivity", "sendMailForReview");
    ReviewBridge::copyToClipBoard("text");
    ReviewBridge::sendMail("a", "b", "c");
    EXPECT_EQ(korrin2d::jni::liveLocalRefs(), 0);
    EXPECT_EQ(world.java().fileUtil().state().clipboard, "");
    EXPECT_TRUE(world.java().activity().state().mails.empty());
    // Leaves a Java exception pending and returns an empty value, the way a Java method that
    // throws looks to its native caller.
    auto thrower = [](const korrin2d::JavaCall&) {
        korrin2d::JavaBridge::throwJavaException("java.lang.IllegalStateException");
        return korrin2d::JavaValue();
    };
    bridge->scriptHandler("jp/co/velnari/game/FileUtil", "copyToClipboard", thrower);
    bridge->scriptHandler("jp/co/velnari/game/MainActivity", "sendMailForReview", thrower);
    ReviewBridge::copyToClipBoard("text");
    ReviewBridge::sendMail("a", "b", "c");
    EXPECT_EQ(korrin2d::jni::liveLocalRefs(), 0);
    // The bridge is reached through a shared instance, so the scripts are removed before the test
    // ends.
    bridge->clearScripts();
}
