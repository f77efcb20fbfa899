/*
 * Opens the side-story synopsis popup in a test world, taps its buttons and checks which callback
 * reaches the listener and that the popup then goes away. The fixture builds and shows the popup,
 * the tests look sprites up by image file name, and the listener records what it is told. The flag
 * given to setGotoCharaSelect decides whether the back button or the go-to-story button is
 * expected.
 */
#include "story/SideStoryArasuziPopup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "StoryWorld.h"

namespace {

// Keeps the calls in order, so comparing with a one-element list also proves that the other
// callback stayed silent and that nothing was reported twice.
class Listener : public SideStoryArasuziPopupListener {
public:
    void onClickBtnBack() override { calls.push_back("back"); }
    void onClickBtnClose() override { calls.push_back("close"); }
    std::vector<std::string> calls;
};

class SideStoryArasuziPopupTest : public ::testing::Test {
protected:
    // Listener, story id and button choice are all set before show(), and frames then run for 0.3
    // seconds before a test looks for sprites. A null listener is allowed.
    SideStoryArasuziPopup* open(SideStoryArasuziPopupListener* listener, bool gotoCharaSelect) {
        SideStoryArasuziPopup* popup = SideStoryArasuziPopup::create();
        EXPECT_NE(popup, nullptr);
        popup->setListener(listener);
        popup->setSideStoryId(SIDE_STORY_ID_0);
        popup->setGotoCharaSelect(gotoCharaSelect);
        popup->show();
        world.harness.runFor(0.3);
        return popup;
    }
    korrin2d::Node* picture(const char* file) { return world.harness.findSprite(file); }

    StoryWorld world{true};
};

}  // namespace

TEST_F(SideStoryArasuziPopupTest, BackButtonAndSynopsis) {
    Listener listener;
    SideStoryArasuziPopup* popup = open(&listener, false);
    EXPECT_EQ(popup->frameHeight, 624);
    korrin2d::Node* synopsis = picture("Title/SideStoryArasuzi/sorelune_side_story_1.png");
    ASSERT_NE(synopsis, nullptr) << world.harness.dumpTree();
    EXPECT_FLOAT_EQ(synopsis->getPositionX(), 282);
    EXPECT_FLOAT_EQ(synopsis->getPositionY(), 312);
    EXPECT_EQ(picture("Title/SideStoryArasuzi/sorelune_btn_goto_side.png"), nullptr);

    ASSERT_TRUE(world.harness.tap(picture("Title/SideStoryArasuzi/btn_back_popup.png")));
    // The tap alone is not enough for the checks below: one more frame runs before the popup is
    // expected to be gone.
    world.harness.step();
    EXPECT_EQ(listener.calls, std::vector<std::string>{"back"});
    EXPECT_EQ(world.harness.find<SideStoryArasuziPopup>(), nullptr);
}

TEST_F(SideStoryArasuziPopupTest, GoToSideStoryButtonAndClose) {
    Listener listener;
    open(&listener, true);
    EXPECT_EQ(picture("Title/SideStoryArasuzi/btn_back_popup.png"), nullptr);
    ASSERT_NE(picture("Title/SideStoryArasuzi/sorelune_btn_goto_side.png"), nullptr);
    ASSERT_TRUE(world.harness.tap(picture("Common/sorelune_btn_x_close.png")));
    world.harness.step();
    EXPECT_EQ(listener.calls, std::vector<std::string>{"close"});
    EXPECT_EQ(world.harness.find<SideStoryArasuziPopup>(), nullptr);

    // Without a listener the buttons only close.
    open(nullptr, true);
    ASSERT_TRUE(world.harness.tap(picture("Title/SideStoryArasuzi/sorelune_btn_goto_side.png")));
    world.harness.step();
    EXPECT_EQ(world.harness.find<SideStoryArasuziPopup>(), nullptr);
}
