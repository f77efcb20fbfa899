/*
 * Shows the configuration error popup in a simulated world and plays a user's tap on it. Each test
 * gives the popup an error type and a receiver, opens it, steps the frames of its opening and taps
 * the button. A failed download leads to the receiver and closes the popup, while the other types
 * end the app. The fixture resets the shared audio engine around each test, because the tap sound
 * is counted from that engine's event list.
 */
#include "core/AppConfigErrorPopup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/CustomMenu.h"
#include "korrin2d/audio/AudioEngine.h"
#include "korrin2d/scene/Label.h"
#include "CoreTestWorld.h"

namespace {

using korrin2d::Vec2;

// Frames stepped between show() and the first look at the popup or tap on it; the freed-receiver
// test steps as many again for the closing.
constexpr int kOpenFrames = 14;

struct RetryCounter : AppConfigErrorPopupCallBack {
    void onRetry() override { ++retries; }
    int retries = 0;
};

class AppConfigErrorPopupTest : public ::testing::Test {
protected:
    void SetUp() override {
        LanguageManager::getInstance();  // the English search paths and strings
        // The event list belongs to a singleton, so without this okSounds() would also count the
        // taps of an earlier test.
        korrin2d::AudioEngine::getInstance()->reset();
    }
    void TearDown() override { korrin2d::AudioEngine::getInstance()->reset(); }

    // Counts the plays of the ok sound since the last reset; each comparison adds 1 or 0, so other
    // sounds and other kinds of event leave the sum alone.
    int okSounds() const {
        int n = 0;
        for (const auto& e : korrin2d::AudioEngine::getInstance()->getEvents())
            n += e.kind == korrin2d::AudioEngine::Event::Kind::PlayEffect && e.path == "Sound/se_ok.mp3";
        return n;
    }

    CoreTestWorld world{CoreTestWorld::Resources::Sample};
};

TEST_F(AppConfigErrorPopupTest, RetryOrExitByErrorType) {
    struct Case {
        _e_AppConfigResult_ type;
        const char* text;
        const char* button;
        bool retries;
    };
    // APP_CONFIG_RESULT_OK is no error, yet it gets the text and button of
    // APP_CONFIG_RESULT_UNEXPECTED, and a tap on it ends the app too.
    const Case cases[] = {
        {APP_CONFIG_RESULT_DOWNLOAD_FAILED,
         "Download failed.\nPlease check your internet connection\nand try again.",
         AppConfigErrorPopup::kButtonRetry, true},
        {APP_CONFIG_RESULT_INVALID_DATA, "Invalid data was detected.\nThe app will now close.",
         AppConfigErrorPopup::kButtonOk, false},
        {APP_CONFIG_RESULT_UNEXPECTED, "An unexpected error occurred.\nThe app will now close.",
         AppConfigErrorPopup::kButtonOk, false},
        {APP_CONFIG_RESULT_OK, "An unexpected error occurred.\nThe app will now close.",
         AppConfigErrorPopup::kButtonOk, false},
    };
    // Running total, because the world and its count of end calls last through all the cases: 0,
    // 1, 2, 3 after each in turn.
    int ends = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        korrin2d::AudioEngine::getInstance()->reset();
        RetryCounter receiver;
        AppConfigErrorPopup* popup = AppConfigErrorPopup::create();
        popup->setErrorType(c.type, &receiver);
        // A retry tap takes the popup off its parent, so this extra reference keeps the pointer
        // valid for getParent() and dismiss() below; release() at the end of the case balances it.
        popup->retain();
        popup->show();
        world.step(kOpenFrames);
        ASSERT_NE(world.harness.findLabel(c.text, popup), nullptr) << world.harness.dumpTree(popup);
        korrin2d::Node* button = world.harness.findSprite(c.button, popup);
        ASSERT_TRUE(world.harness.tap(button));
        EXPECT_EQ(okSounds(), 1);
        EXPECT_EQ(receiver.retries, c.retries ? 1 : 0);
        // A retry detaches the popup within the tap itself, with no further frames; when the app
        // ends instead, the popup stays where it is.
        EXPECT_EQ(popup->getParent() == nullptr, c.retries);
        ends += c.retries ? 0 : 1;
        EXPECT_EQ(world.harness.endCalls(), ends);
        popup->dismiss();
        popup->release();
    }
}

// The screen that asked for the retry is freed while the popup is open: the retry reaches nobody (a log
// line says so) and the popup still closes.
TEST_F(AppConfigErrorPopupTest, ARetryReceiverFreedWhileThePopupIsOpenIsSkipped) {
    struct Screen : korrin2d::Node, AppConfigErrorPopupCallBack {
        void onRetry() override { ++*retries; }
        int* retries = nullptr;
    };
    int retries = 0;
    auto* screen = new Screen();
    screen->retries = &retries;
    AppConfigErrorPopup* popup = AppConfigErrorPopup::create();
    popup->setErrorType(APP_CONFIG_RESULT_DOWNLOAD_FAILED, screen);
    popup->show();
    world.step(kOpenFrames);
    // Gives up the reference from new. The screen was never added to a parent, so it is freed
    // here, before the tap, and its count has to live outside it.
    screen->release();
    ASSERT_TRUE(world.harness.tap(world.harness.findSprite(AppConfigErrorPopup::kButtonRetry, popup)));
    EXPECT_EQ(retries, 0);
    EXPECT_TRUE(world.logged("AppConfigErrorPopup::onRetryButton dropped: its receiver was freed"));
    world.step(kOpenFrames);
    EXPECT_EQ(world.harness.find<AppConfigErrorPopup>(), nullptr);
}

TEST_F(AppConfigErrorPopupTest, LaysOutTheMessageAndTheButton) {
    AppConfigErrorPopup* popup = AppConfigErrorPopup::create();
    EXPECT_EQ(popup->getErrorType(), APP_CONFIG_RESULT_UNEXPECTED);
    EXPECT_EQ(popup->frameHeight, 336);
    EXPECT_FALSE(popup->withRectangleAD());
    popup->setErrorType(APP_CONFIG_RESULT_DOWNLOAD_FAILED, nullptr);
    popup->show();
    world.step(kOpenFrames);
    korrin2d::Label* message = world.harness.find<korrin2d::Label>(popup->frame);
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->getParent(), popup->frame);
    EXPECT_EQ(message->getPosition(), Vec2(282, 226));
    EXPECT_EQ(message->getLocalZOrder(), 1);
    EXPECT_EQ(message->getFontName(), "arial");
    EXPECT_EQ(message->getFontSize(), 32);
    EXPECT_EQ(message->getHorizontalAlignment(), korrin2d::TextHAlignment::CENTER);
    EXPECT_EQ(message->getTextColor(), korrin2d::Color4B(139, 53, 22, 255));
    korrin2d::Node* button = world.harness.findSprite(AppConfigErrorPopup::kButtonRetry, popup->frame);
    ASSERT_NE(button, nullptr);
    // A zero vector converted this way gives the world position of the button's anchor point, so
    // the check holds whatever nodes lie between the button and the frame.
    EXPECT_EQ(button->convertToWorldSpaceAR(Vec2()), popup->frame->convertToWorldSpace(Vec2(282, 80)));
    EXPECT_FALSE(world.logged("showRectangle"));

    // Without a receiver the retry only closes the popup.
    ASSERT_TRUE(world.harness.tap(button));
    EXPECT_EQ(world.harness.find<AppConfigErrorPopup>(), nullptr);
    EXPECT_EQ(world.harness.endCalls(), 0);
}

}  // namespace
