/*
 * Shows the skip question in each of its variants, taps one button and checks the text, the
 * layout, the effect and the call to the listener. The parameter picks the text, the button and
 * whether there is a listener at all. A separate test has the listener replace the whole scene
 * from inside its callback, which holds the popup to its order: close first, tell afterwards.
 */
#include "scenes/PrologueSkipPopup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ScenesWorld.h"
#include "korrin2d/scene/Label.h"

namespace {

// Keeps the calls in order, so comparing with a list of one entry proves both that the right
// button was reported and that nothing was reported twice.
class Listener : public PrologueSkipPopupListener {
public:
    void onClickOk() override { calls.push_back("ok"); }
    void onClickCancel() override { calls.push_back("cancel"); }
    std::vector<std::string> calls;
};

struct Case {
    bool isRecollect;
    bool ok;
    bool withListener;
};

class PrologueSkipPopupTest : public ::testing::TestWithParam<Case> {};

}  // namespace

TEST_P(PrologueSkipPopupTest, ShowsItsTextPlaysTheButtonsEffectClosesAndTellsTheListener) {
    const Case c = GetParam();
    ScenesWorld world;
    ASSERT_TRUE(world.boot());
    Listener listener;
    // A null listener is a valid argument: the popup must still play its effect and close.
    PrologueSkipPopup* popup = PrologueSkipPopup::create(c.withListener ? &listener : nullptr, c.isRecollect);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->popupHeight(), 336);
    EXPECT_FALSE(popup->withRectangleAD());
    popup->show();
    world.harness.runFor(0.3);

    // The shipped English texts: the album note only on the first play.
    const std::string expected =
        c.isRecollect ? "Skip the prologue?" : "Skip the prologue?\n(You can read it again from the album)";
    ASSERT_NE(world.harness.findLabel(expected), nullptr) << world.harness.dumpTree();
    const int w2 = popup->frameWidth / 2;
    korrin2d::Node* ok = world.harness.findSprite("Common/sorelune_btn_ok.png");
    korrin2d::Node* cancel = world.harness.findSprite("Common/sorelune_btn_cancel.png");
    ASSERT_NE(ok, nullptr);
    ASSERT_NE(cancel, nullptr);
    // The offsets are in the popup's unscaled units and everything is drawn at 0.8. In a frame 600
    // wide, w2 is 300, so OK sits at (300 + 160) * 0.8 = 368 and cancel at (300 - 170) * 0.8 =
    // 104.
    EXPECT_FLOAT_EQ(ok->getParent()->getPositionX(), (w2 + 160) * 0.8f);
    EXPECT_FLOAT_EQ(cancel->getParent()->getPositionX(), (w2 - 170) * 0.8f);
    EXPECT_FLOAT_EQ(ok->getParent()->getPositionY(), (popup->marginBottom - 50) * 0.8f);
    EXPECT_FLOAT_EQ(ok->getParent()->getScale(), 0.8f);
    // Called only to empty the event list, so that an effect from the opening cannot mix with the
    // one the button plays.
    world.effectsPlayed();

    ASSERT_TRUE(world.harness.tap(c.ok ? ok : cancel));
    world.harness.step(2);
    EXPECT_EQ(world.effectsPlayed(),
              std::vector<std::string>{AudioManager::getSEFilename(c.ok ? SE_OK : SE_CANCEL)});
    EXPECT_EQ(world.harness.find<PrologueSkipPopup>(), nullptr);
    if (c.withListener)
        EXPECT_EQ(listener.calls, std::vector<std::string>{c.ok ? "ok" : "cancel"});
    else
        EXPECT_TRUE(listener.calls.empty());
}

// Both texts are tried with both buttons while a listener is set. Without one, OK is tried on the
// first play and cancel on the recollection.
INSTANTIATE_TEST_SUITE_P(PrologueSkipPopup, PrologueSkipPopupTest,
                         ::testing::Values(Case{false, true, true}, Case{false, false, true},
                                           Case{true, true, true}, Case{true, false, true},
                                           Case{false, true, false}, Case{true, false, false}));

// The listener may free what holds the popup; the popup is gone before it is told, so a listener that
// tears the scene down does not touch a freed popup.
TEST(PrologueSkipPopup, AListenerThatReplacesTheSceneIsToldAfterThePopupIsGone) {
    ScenesWorld world;
    ASSERT_TRUE(world.boot());
    // The count rises after replaceScene() has returned, so a value of 1 means that the callback
    // ran to its end, and just once.
    struct Replacing : PrologueSkipPopupListener {
        void onClickOk() override {
            korrin2d::Director::getInstance()->replaceScene(korrin2d::Scene::create());
            ++calls;
        }
        void onClickCancel() override {}
        int calls = 0;
    } listener;
    PrologueSkipPopup* popup = PrologueSkipPopup::create(&listener, false);
    popup->show();
    world.harness.runFor(0.3);
    ASSERT_TRUE(world.harness.tap(world.harness.findSprite("Common/sorelune_btn_ok.png")));
    // The new scene takes over on a later frame, so the steps run past the release of the old one.
    world.harness.step(3);
    EXPECT_EQ(listener.calls, 1);
}
