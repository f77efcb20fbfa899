/*
 * Opens modal boxes in a test scene and checks their layout, sounds, reported results, ad calls
 * and the life of their observers. A test sets text, type and observer, adds the box to the scene,
 * calls exec() and steps frames until the opening has ended; then it taps a button or calls its
 * handler. A press plays its sound and goes to the observer, or closes the box if there is none. A
 * plain observer belongs to the box and is deleted with it, while one that is itself a node stays
 * with the scene.
 */
#include "core/PopupModalLayer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/BasePopup.h"
#include "core/CustomMenu.h"
#include "korrin2d/audio/AudioEngine.h"
#include "korrin2d/files/FileUtils.h"
#include "korrin2d/scene/Label.h"
#include "korrin2d/scene/Sprite.h"
#include "CoreTestWorld.h"

namespace {

using korrin2d::Node;
using korrin2d::Size;
using korrin2d::Vec2;

constexpr const char* kSeOk = "Sound/se_ok.mp3";
constexpr const char* kSeCancel = "Sound/se_cancel.mp3";
// A little more than the 0.2 s opening.
constexpr int kOpenFrames = 14;

struct Click {
    PopupModalLayer* popup;
    _e_onclick_event_ event;
};

// A plain observer made for one box; counts its own deletion.
class RecordingObserver : public PopupObserver {
public:
    // The list and the counter are references to the test's own variables, so they can still be
    // read after the box has deleted the observer.
    RecordingObserver(std::vector<Click>& clicks, int& deletions, bool closes = false)
        : clicks(clicks), deletions(deletions), closes(closes) {}
    ~RecordingObserver() override { ++deletions; }
    void onClickButton(PopupModalLayer* popup, _e_onclick_event_ event) override {
        clicks.push_back({popup, event});
        // Closing can delete this observer, so the click is recorded before and no member is
        // touched afterwards.
        if (closes)
            popup->close();
    }
    std::vector<Click>& clicks;
    int& deletions;
    bool closes;
};

// A screen that observes the box itself.
class ObservingScreen : public korrin2d::Layer, public PopupObserver {
public:
    CREATE_FUNC(ObservingScreen);
    void onClickButton(PopupModalLayer*, _e_onclick_event_ event) override { events.push_back(event); }
    std::vector<int> events;
};

class PopupModalLayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        korrin2d::FileUtils::getInstance()->setSearchPaths({"res"});
        // The event list belongs to a shared engine and would still hold the effects of an earlier
        // test.
        korrin2d::AudioEngine::getInstance()->reset();
    }
    void TearDown() override { korrin2d::AudioEngine::getInstance()->reset(); }

    PopupModalLayer* open(_e_popup_type type, const std::string& text = "message",
                          PopupObserver* observer = nullptr) {
        // The type goes in before addChild(), because adding the box to the scene already decides
        // about the ad; exec() then builds the window. Passing a new plain observer hands it over
        // to the box.
        PopupModalLayer* box = PopupModalLayer::create();
        box->setText(text);
        box->setType(type);
        box->setCallBack(observer);
        world.scene->addChild(box, 100);
        box->exec();
        return box;
    }

    std::vector<std::string> effects() const {
        std::vector<std::string> out;
        for (const auto& e : korrin2d::AudioEngine::getInstance()->getEvents())
            if (e.kind == korrin2d::AudioEngine::Event::Kind::PlayEffect)
                out.push_back(e.path);
        return out;
    }
    Node* container(PopupModalLayer* box) const { return box->getChildByTag(PopupModalLayer::CONTAINER_TAG); }
    Node* body(PopupModalLayer* box) const {
        // Works only after exec() with a type set: without a container the first lookup gives
        // null.
        return container(box)->getChildByTag(PopupModalLayer::BODY_TAG);
    }
    float winHeight() const { return korrin2d::Director::getInstance()->getWinSize().height; }
    size_t logged(const char* text) const { return world.harness.log().count(text); }

    CoreTestWorld world{CoreTestWorld::Resources::Sample};
};

TEST_F(PopupModalLayerTest, WindowAndButtonsOfEachType) {
    struct Case {
        _e_popup_type type;
        float height, raise;
        std::vector<const char*> buttons;
    };
    // A small box is 336 high and raised by 200, as the rectangle ad is on unless switched off;
    // the tall one is 458 high and stays centred. The two choice types get a window of height 0
    // and no buttons.
    const Case cases[] = {
        {POPUP_TYPE_CLOSE, 336, 200, {PopupModalLayer::kButtonClose}},
        {POPUP_TYPE_OK, 336, 200, {PopupModalLayer::kButtonOk}},
        {POPUP_TYPE_MESSAGE, 336, 200, {}},
        {POPUP_TYPE_OK_CANCEL, 458, 0, {PopupModalLayer::kButtonOk, PopupModalLayer::kButtonCancel}},
        {POPUP_TYPE_TWO_CHOICE, 0, 0, {}},
        {POPUP_TYPE_THREE_CHOICE, 0, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        PopupModalLayer* box = open(c.type);
        ASSERT_NE(container(box), nullptr);
        EXPECT_EQ(box->getContainerSize(), Size(564, c.height));
        // 38 on each side of 564 makes 640, so the window is centred across. A small box starts at
        // -168 + 200, which is 32 above the middle of the screen.
        EXPECT_EQ(container(box)->getPosition(), Vec2(38, winHeight() / 2 - c.height / 2 + c.raise));
        ASSERT_NE(body(box), nullptr);
        EXPECT_EQ(body(box)->getContentSize().width, 564);
        if (c.type == POPUP_TYPE_OK_CANCEL) {
            EXPECT_EQ(body(box)->getContentSize().height, 398);
            // 229 is half of 458, so the top piece sits 209 above the middle of the container.
            EXPECT_EQ(world.harness.findSprite(BasePopup::kWindowTop, container(box))->getPosition(),
                      Vec2(282, 229 + 209));
        }
        EXPECT_EQ(world.harness.nodes(body(box)).size(), 1u) << "empty until the opening ends";

        // The message type has no opening to wait for and fills its body on the next frame.
        world.step(c.type == POPUP_TYPE_MESSAGE ? 1 : kOpenFrames);
        EXPECT_NE(world.harness.findLabel("message", body(box)), nullptr);
        for (size_t i = 0; i < 3; ++i) {
            CustomMenu* button = box->getButton(static_cast<int>(i) + 1);
            if (i < c.buttons.size()) {
                ASSERT_NE(button, nullptr);
                EXPECT_EQ(button->getMenu()->getParent(), body(box));
                EXPECT_NE(world.harness.findSprite(c.buttons[i], body(box)), nullptr);
            } else {
                EXPECT_EQ(button, nullptr);
            }
        }
        box->close();
    }
}

TEST_F(PopupModalLayerTest, LaysOutTheTexts) {
    PopupModalLayer* box = open(POPUP_TYPE_OK, "main");
    world.step(kOpenFrames);
    korrin2d::Label* label = box->getMainLabel();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getParent(), body(box));
    // 282 and 138 are the middle of the small body, 564 by 276. The text lies 53 above it and the
    // button 80 below it.
    EXPECT_EQ(label->getPosition(), Vec2(282, 138 + 53));
    EXPECT_EQ(label->getDimensions(), Size(520, 130));
    EXPECT_EQ(label->getFontSize(), 26);
    EXPECT_EQ(label->getTextColor(), korrin2d::Color4B(139, 53, 22, 255));
    EXPECT_EQ(label->getHorizontalAlignment(), korrin2d::TextHAlignment::CENTER);
    EXPECT_EQ(box->getSubLabel(), nullptr);
    // Compared in world space because the item sits inside its own menu node, not directly in the
    // body.
    EXPECT_EQ(box->getButton(1)->getItem()->convertToWorldSpaceAR(Vec2()),
              body(box)->convertToWorldSpace(Vec2(282, 138 - 80)));
    box->close();

    // A sub text: unsized at the body's centre, or in its own box in the tall window.
    for (const _e_popup_type type : {POPUP_TYPE_OK, POPUP_TYPE_OK_CANCEL}) {
        box = PopupModalLayer::create();
        box->setText("main");
        box->setSubText("sub");
        box->setSubFontSize(20);
        box->setSubFontColor(korrin2d::Color3B(1, 2, 3));
        box->setType(type);
        world.scene->addChild(box);
        box->exec();
        world.step(kOpenFrames);
        korrin2d::Label* sub = box->getSubLabel();
        ASSERT_NE(sub, nullptr);
        EXPECT_EQ(sub->getParent(), body(box));
        EXPECT_EQ(sub->getFontSize(), 20);
        EXPECT_EQ(sub->getTextColor(), korrin2d::Color4B(1, 2, 3, 255));
        if (type == POPUP_TYPE_OK) {
            EXPECT_EQ(sub->getPosition(), Vec2(282, 138));
            EXPECT_EQ(sub->getDimensions(), Size(0, 0));
        } else {
            // The tall body is 398 high with its middle at 199: the sub text sits 57 above that
            // and the main text 168 above it.
            EXPECT_EQ(sub->getPosition(), Vec2(282, 199 + 57));
            EXPECT_EQ(sub->getDimensions(), Size(520, 150));
            EXPECT_EQ(box->getMainLabel()->getPosition(), Vec2(282, 199 + 168));
        }
        box->close();
    }
}

// Every type's three handlers: the sound and the result they report.
TEST_F(PopupModalLayerTest, ButtonsReportTheirResultAndLeaveTheBoxOpen) {
    struct Case {
        _e_popup_type type;
        const char* sound[3];
        _e_onclick_event_ event[3];
    };
    // A null sound means the handler plays nothing. It still reports, with ONCLICK_NONE where the
    // type has no such button. The two choice types report real results although no buttons are
    // built for them.
    const Case cases[] = {
        {POPUP_TYPE_CLOSE, {kSeCancel, nullptr, nullptr}, {ONCLICK_CLOSE, ONCLICK_NONE, ONCLICK_NONE}},
        {POPUP_TYPE_OK, {kSeOk, nullptr, nullptr}, {ONCLICK_OK, ONCLICK_NONE, ONCLICK_NONE}},
        {POPUP_TYPE_TWO_CHOICE, {kSeCancel, kSeOk, nullptr}, {ONCLICK_FIRST, ONCLICK_SECOND, ONCLICK_NONE}},
        {POPUP_TYPE_OK_CANCEL, {kSeOk, kSeCancel, nullptr}, {ONCLICK_OK, ONCLICK_CANCEL, ONCLICK_NONE}},
        {POPUP_TYPE_THREE_CHOICE,
         {kSeCancel, kSeOk, kSeCancel},
         {ONCLICK_FIRST, ONCLICK_SECOND, ONCLICK_CLOSE}},
        {POPUP_TYPE_MESSAGE, {nullptr, nullptr, nullptr}, {ONCLICK_NONE, ONCLICK_NONE, ONCLICK_NONE}},
    };
    for (const Case& c : cases) {
        std::vector<Click> clicks;
        int deletions = 0;
        PopupModalLayer* box = open(c.type, "q", new RecordingObserver(clicks, deletions));
        world.step(kOpenFrames);
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(std::to_string(c.type) + " button " + std::to_string(i + 1));
            // Cleared per button so that effects() holds just the sound of this press.
            korrin2d::AudioEngine::getInstance()->reset();
            CustomMenu* button = box->getButton(i + 1);
            // A button that exists is tapped through the scene; for a missing one the handler is
            // called directly, with a null sender.
            if (button != nullptr)
                ASSERT_TRUE(world.harness.tap(button->getItem()));
            else if (i == 0)
                box->menuButton1Callback(nullptr);
            else if (i == 1)
                box->menuButton2Callback(nullptr);
            else
                box->menuButton3Callback(nullptr);
            ASSERT_EQ(clicks.size(), static_cast<size_t>(i + 1));
            EXPECT_EQ(clicks.back().popup, box);
            EXPECT_EQ(clicks.back().event, c.event[i]);
            EXPECT_EQ(effects(),
                      c.sound[i] ? std::vector<std::string>{c.sound[i]} : std::vector<std::string>{});
            EXPECT_EQ(box->getParent(), world.scene);
        }
        box->close();
        // Checked without a further frame: close() itself has deleted the observer by now.
        EXPECT_EQ(deletions, 1);
    }
}

TEST_F(PopupModalLayerTest, WithoutAnObserverAnyButtonClosesTheBox) {
    for (const _e_popup_type type : {POPUP_TYPE_OK, POPUP_TYPE_CLOSE, POPUP_TYPE_OK_CANCEL}) {
        korrin2d::AudioEngine::getInstance()->reset();
        PopupModalLayer* box = open(type);
        // The press takes the box off its parent, which may drop the last reference; the extra one
        // keeps getParent() callable.
        box->retain();
        world.step(kOpenFrames);
        ASSERT_TRUE(world.harness.tap(box->getButton(type == POPUP_TYPE_OK_CANCEL ? 2 : 1)->getItem()));
        EXPECT_EQ(box->getParent(), nullptr);
        EXPECT_EQ(effects(), std::vector<std::string>{type == POPUP_TYPE_OK ? kSeOk : kSeCancel});
        box->release();
    }
}

TEST_F(PopupModalLayerTest, MessageTypeShowsItsTextOnTheNextFrameAndWaitsForItsOpener) {
    PopupModalLayer* box = PopupModalLayer::create();
    box->setText("saving");
    box->setType(POPUP_TYPE_MESSAGE);
    world.scene->addChild(box, 10000, 999);
    box->exec();
    EXPECT_EQ(world.harness.findLabel("saving"), nullptr);
    world.step(1);
    EXPECT_NE(world.harness.findLabel("saving"), nullptr);
    // A tap and 60 frames leave the box open: it has no button, so the opener takes it down, here
    // by tag and without close().
    world.tap(Vec2(320, 500));
    world.step(60);
    EXPECT_EQ(world.scene->getChildByTag(999), box);
    world.scene->removeChildByTag(999);
    EXPECT_EQ(world.harness.findLabel("saving"), nullptr);
}

TEST_F(PopupModalLayerTest, SmallBoxesRaiseTheWindowOverTheRectangleAd) {
    struct Case {
        _e_popup_type type;
        bool rectAdShow;
        size_t rectangle, footerShown;  // per direction / in all
    };
    // The tall box ignores the flag and acts like a small one without the ad. With the rectangle
    // the footer is hidden once and shown once; without it the footer is not hidden and is shown
    // twice by the time the box has closed.
    const Case cases[] = {
        {POPUP_TYPE_OK, true, 1, 1},
        {POPUP_TYPE_MESSAGE, true, 1, 1},
        {POPUP_TYPE_OK, false, 0, 2},
        {POPUP_TYPE_OK_CANCEL, true, 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + (c.rectAdShow ? " with ad" : " without ad"));
        world.harness.log().clear();
        PopupModalLayer* box = PopupModalLayer::create();
        box->setType(c.type);
        box->setRectAdShow(c.rectAdShow);
        world.scene->addChild(box);
        // Logged before exec(): adding the box to the scene is what shows the rectangle.
        EXPECT_EQ(logged("showRectangle isShow:1"), c.rectangle);
        EXPECT_EQ(logged("AdManager::hideAdmobFooter"), c.rectangle);
        box->exec();
        const float height = c.type == POPUP_TYPE_OK_CANCEL ? 458 : 336;
        EXPECT_EQ(container(box)->getPositionY(), winHeight() / 2 - height / 2 + (c.rectangle ? 200 : 0));
        box->close();
        EXPECT_EQ(logged("showRectangle isShow:0"), c.rectangle);
        EXPECT_EQ(logged("AdManager::showAdmobFooter"), c.footerShown);
    }
}

TEST_F(PopupModalLayerTest, UnsetTypeBuildsNothingButStillTakesTouches) {
    auto* screen = ObservingScreen::create();
    world.scene->addChild(screen);
    int presses = 0;
    // A local layer that only receives the menu press. Its count starts null and must be pointed
    // at the test's variable before the first tap that gets through.
    struct Target : korrin2d::Layer {
        CREATE_FUNC(Target);
        void onPress(korrin2d::Ref*) { ++*count; }
        int* count = nullptr;
    };
    Target* target = Target::create();
    target->count = &presses;
    screen->addChild(target);
    // Placed exactly where the taps go, so only the box above can keep a tap from it.
    CustomMenu* under =
        CustomMenu::create(PopupModalLayer::kButtonOk, target, menu_selector(Target::onPress));
    under->setPosition(320, 300);
    target->addChild(under->getMenu());

    PopupModalLayer* box = PopupModalLayer::create();
    world.scene->addChild(box, 100);
    box->exec();
    EXPECT_TRUE(world.logged("Error!!! m_Type < 0"));
    EXPECT_EQ(box->getChildrenCount(), 0);
    world.tap(Vec2(320, 300));
    EXPECT_EQ(presses, 0);
    box->close();
    // The same tap now arrives, which shows that the open box had blocked the first one.
    world.tap(Vec2(320, 300));
    EXPECT_EQ(presses, 1);
}

TEST_F(PopupModalLayerTest, FlashingButtonsCarryAWhiteCopy) {
    PopupModalLayer* box = PopupModalLayer::create();
    box->setType(POPUP_TYPE_OK_CANCEL);
    box->setBtnFlash(true);
    world.scene->addChild(box);
    box->exec();
    // No frame is stepped: the buttons exist as soon as exec() returns, even though the body stays
    // empty until the opening ends.
    for (int i = 1; i <= 2; ++i) {
        CustomMenuItem* item = box->getButton(i)->getItem();
        Node* flash = nullptr;
        // The copy is told from the button's other children by its running action.
        for (Node* child : item->getChildren())
            if (child->getNumberOfRunningActions() > 0)
                flash = child;
        ASSERT_NE(flash, nullptr);
        EXPECT_EQ(flash->getPosition(), Vec2(110, 36));
    }
    box->close();
}

// The box deletes only the observers made for it, exactly once, and never a node passing itself.
TEST_F(PopupModalLayerTest, DeletesOnlyTheObserverItOwns) {
    std::vector<Click> clicks;
    int deletions = 0;
    PopupModalLayer* box = open(POPUP_TYPE_OK, "q", new RecordingObserver(clicks, deletions));
    box->close();
    // Two more frames would bring out a second, late deletion.
    world.step(2);
    EXPECT_EQ(deletions, 1);

    int kept = 0;
    // Lives on the stack, so a delete by the box would be an error. Its own destructor raises kept
    // only when the test ends, after the check.
    RecordingObserver detached(clicks, kept);
    box = open(POPUP_TYPE_OK, "q", &detached);
    box->setCallBack(nullptr);
    box->close();
    world.step(2);
    EXPECT_EQ(kept, 0);

    // An observer that closes the box from its own report.
    deletions = 0;
    // Here close() runs inside the button's report, while the observer's own method is still on
    // the call stack; the deletion count must still be one.
    box = open(POPUP_TYPE_OK, "q", new RecordingObserver(clicks, deletions, true));
    world.step(kOpenFrames);
    ASSERT_TRUE(world.harness.tap(box->getButton(1)->getItem()));
    world.step(2);
    EXPECT_EQ(deletions, 1);
    EXPECT_EQ(world.harness.find<PopupModalLayer>(), nullptr);

    // A screen observing the box itself, both torn down with the scene's content.
    ObservingScreen* screen = ObservingScreen::create();
    world.scene->addChild(screen);
    box = open(POPUP_TYPE_OK, "q", screen);
    world.step(kOpenFrames);
    ASSERT_TRUE(world.harness.tap(box->getButton(1)->getItem()));
    EXPECT_EQ(screen->events, std::vector<int>{ONCLICK_OK});
    // The scene drops screen and box together, and the box must not delete the screen that
    // observes it.
    world.scene->removeAllChildren();
    world.step(2);
}

// The screen observing the box is freed while the box stays open (the box sits on another node): the
// button's answer reaches nobody, is dropped with a log line, and the box still closes.
TEST_F(PopupModalLayerTest, AnObserverFreedWhileTheBoxIsOpenGetsNoAnswer) {
    ObservingScreen* screen = ObservingScreen::create();
    world.scene->addChild(screen);
    PopupModalLayer* box = open(POPUP_TYPE_OK, "q", screen);
    world.step(kOpenFrames);
    // The screen pointer is not used again after this, so the outcome is read from the log and
    // from the scene.
    screen->removeFromParentAndCleanup(true);
    world.step(2);
    ASSERT_TRUE(world.harness.tap(box->getButton(1)->getItem()));
    EXPECT_TRUE(world.logged("PopupModalLayer::pressed dropped: its receiver was freed"));
    world.step(2);
    EXPECT_EQ(world.harness.find<PopupModalLayer>(), nullptr);
}

}  // namespace
