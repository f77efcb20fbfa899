/*
 * Opens takeover popups in a running scene and taps their buttons, then checks whether the app was
 * ended or the receiver was called. The message lines and their font size are also read directly
 * from the static messageLines(). The progress box is followed separately, from its showing until
 * the next popup has built its content.
 */
#include "takeover/TakeoverPopup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/CoreTestWorld.h"
#include "korrin2d/base/ProcessState.h"
#include "korrin2d/scene/Label.h"
#include "takeover/TakeoverUtils.h"

namespace {

// One receiver serves all the popups of a test, so its lists keep growing and a loop has to
// compare sizes before and after.
struct Receiver : TakeoverPopupCallBack {
    void onSendMail(_e_TakeoverNetworkResult_ r) override { mails.push_back(r); }
    void onClose(_e_TakeoverNetworkResult_ r) override { closes.push_back(r); }
    void onRetry(_e_TakeoverNetworkResult_) override {}
    std::vector<int> mails, closes;
};

class TakeoverPopupTest : public ::testing::Test {
protected:
    TakeoverPopup* open(int type, bool exit) {
        TakeoverPopup* popup = TakeoverPopup::create(386)->setErrorType(type, &receiver, exit);
        popup->show();
        // The popup builds its content some time after show(), so its buttons cannot be found
        // until the scene has run for a while.
        world.harness.runFor(0.5);
        return popup;
    }
    CoreTestWorld world{CoreTestWorld::Resources::Sample};
    Receiver receiver;
};

}  // namespace

// Type 1 shows what the exit flag does: with it there are 4 lines and OK ends the app, without it
// 3 lines and OK only closes. Types 0 and 15 share one outcome: 2 lines, and OK ends the app.
TEST_F(TakeoverPopupTest, LinesSizesAndButtons) {
    const struct {
        int type;
        bool exit;
        size_t lines;
        int size;
        bool ends;  // the OK button ends the app
    } cases[] = {
        {1, true, 4, 26, true},   {1, false, 3, 26, false},  {2, true, 2, 26, true},
        {4, false, 2, 26, false}, {5, false, 2, 26, true},   {6, true, 2, 26, false},
        {7, false, 3, 26, false}, {9, false, 3, 26, false},  {10, false, 2, 26, true},
        {11, false, 3, 26, true}, {13, false, 5, 22, false}, {14, false, 1, 22, false},
        {0, false, 2, 26, true},  {15, false, 2, 26, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        int size = 0;
        const auto lines =
            TakeoverPopup::messageLines(static_cast<_e_TakeoverNetworkResult_>(c.type), c.exit, &size);
        EXPECT_EQ(lines.size(), c.lines);
        EXPECT_EQ(size, c.size);
        const int endsBefore = world.harness.endCalls();
        const size_t closesBefore = receiver.closes.size();
        open(c.type, c.exit);
        ASSERT_TRUE(world.harness.tap(world.harness.findSprite("Common/sorelune_btn_ok.png")));
        EXPECT_EQ(world.harness.endCalls() - endsBefore, c.ends ? 1 : 0);
        // OK does one of two things: it ends the app or it reports onClose(), not both.
        EXPECT_EQ(receiver.closes.size() - closesBefore, c.ends ? 0u : 1u);
        world.step();
        // A popup still on screen would leave its OK button behind, and the next case could tap
        // that one instead of its own.
        if (TakeoverPopup* left = world.harness.find<TakeoverPopup>()) {
            left->dismiss();
        }
    }
}

TEST_F(TakeoverPopupTest, TheRegistrationShowsTheIdAndMailsTwice) {
    TakeoverUtils::setUserInputId("my_id_1");
    // The %s must appear in the message unchanged, so the player's input may not be used as a
    // format string.
    TakeoverUtils::setUserInputPassword("pw%s_2");
    const auto lines = TakeoverPopup::messageLines(TAKEOVER_RESULT_REGIST_DONE, false, nullptr);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_NE(lines[2].find("my_id_1"), std::string::npos);
    EXPECT_NE(lines[3].find("pw%s_2"), std::string::npos);
    open(8, false);
    korrin2d::Node* mail = world.harness.findSprite("Common/sorelune_btn_send_to_mail.png");
    ASSERT_TRUE(world.harness.tap(mail));
    // Mailing leaves the popup open, so the same button works a second time; only cancel reports
    // the close, with the type the popup was opened with.
    ASSERT_TRUE(world.harness.tap(mail));
    EXPECT_EQ(receiver.mails.size(), 2u);
    ASSERT_TRUE(world.harness.tap(world.harness.findSprite("Common/sorelune_btn_cancel.png")));
    EXPECT_EQ(receiver.closes, (std::vector<int>{8}));
}

TEST_F(TakeoverPopupTest, TheProgressBoxGoesWhenTheNextPopupBuildsItsContent) {
    TakeoverPopup::removeProgressPopup();  // nothing to remove
    TakeoverPopup::showProgressPopup("wait");
    ASSERT_NE(world.harness.runningScene()->getChildByTag(TakeoverPopup::kProgressTag), nullptr);
    TakeoverPopup* popup = TakeoverPopup::create(386)->setErrorType(7, nullptr, false);
    popup->show();
    // show() alone does not remove the box. It stays until the new popup builds its content, so
    // there is no gap between the two.
    EXPECT_NE(world.harness.runningScene()->getChildByTag(TakeoverPopup::kProgressTag), nullptr);
    world.harness.runFor(0.5);
    EXPECT_EQ(world.harness.runningScene()->getChildByTag(TakeoverPopup::kProgressTag), nullptr);
    EXPECT_EQ(TakeoverPopup::storePageUrl(),
              "https://store.example/store/apps/details?id=jp.co.velnari.lirae.games.sorelune");
}
