/*
 * Tests the two popup base classes with small subclasses that count the setPopupContent() calls
 * and keep the frame they were given. A windowed popup works out its sizes in create(), builds its
 * frame in show() and asks for its content only when the opening animation has ended; the
 * full-screen one asks for it within show(). The tests advance the world step by step and then
 * look at the node tree, the presses that reached a button and the log lines of the ad calls.
 */
#include "core/BasePopup.h"

#include <gtest/gtest.h>

#include <string>

#include "core/CustomMenu.h"
#include "core/FullScreenBasePopup.h"
#include "korrin2d/files/FileUtils.h"
#include "korrin2d/scene/Sprite.h"
#include "CoreTestWorld.h"

namespace {

using korrin2d::Node;
using korrin2d::Vec2;

// Answers the base class's questions about height, ad and offset from its fields. The constructor
// fills them before init() runs, because the window sizes must be ready when create() returns.
class TestPopup : public BasePopup {
public:
    // Gives null when init() fails, otherwise an autoreleased popup. A caller that keeps it across
    // a step without showing it must retain it.
    static TestPopup* create(int height, bool rectangleAd = false, int offset = 0) {
        auto* popup = new TestPopup(height, rectangleAd, offset);
        if (!popup->init()) {
            delete popup;
            return nullptr;
        }
        popup->autorelease();
        return popup;
    }
    int popupHeight() override { return height; }
    bool withRectangleAD() override { return rectangleAd; }
    int popupHeightOffset() override { return offset; }
    // Adds nothing to the frame. The count shows when and how often the content is asked for, and
    // the pointer shows which node was passed.
    void setPopupContent(Node* into) override {
        ++contentCalls;
        contentFrame = into;
    }

    int contentCalls = 0;
    Node* contentFrame = nullptr;

private:
    TestPopup(int h, bool r, int o) : height(h), rectangleAd(r), offset(o) {}
    int height;
    bool rectangleAd;
    int offset;
};

class TestFullScreenPopup : public FullScreenBasePopup {
public:
    CREATE_FUNC(TestFullScreenPopup);
    void setPopupContent(Node* into) override {
        ++contentCalls;
        contentFrame = into;
    }
    int contentCalls = 0;
    Node* contentFrame = nullptr;
};

// Stands below a popup as the target of a button, so that presses tells whether a tap got through.
class Receiver : public korrin2d::Layer {
public:
    CREATE_FUNC(Receiver);
    void onPress(korrin2d::Ref*) { ++presses; }
    int presses = 0;
};

class BasePopupTest : public ::testing::Test {
protected:
    void SetUp() override { korrin2d::FileUtils::getInstance()->setSearchPaths({"res"}); }

    korrin2d::Size win() const { return korrin2d::Director::getInstance()->getWinSize(); }
    Node* picture(const char* file, Node* root) const { return world.harness.findSprite(file, root); }

    CoreTestWorld world{CoreTestWorld::Resources::Sample};
};

// With a height of 608, the margins of 30 at the top and bottom leave a body of 608 - 30 - 30 =
// 548. These numbers are ready after create(), but the frame stays null until show().
TEST_F(BasePopupTest, BuildsTheWindowFromTheSubclassHeight) {
    TestPopup* popup = TestPopup::create(608, false, -100);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->scale, 1.0f);
    EXPECT_EQ(popup->frameWidth, 564);
    EXPECT_EQ(popup->frameHeight, 608);
    EXPECT_EQ(popup->bodyHeight, 548);
    EXPECT_EQ(popup->marginTop, 30);
    EXPECT_EQ(popup->marginBottom, 30);
    EXPECT_EQ(popup->frame, nullptr);

    popup->show();
    EXPECT_EQ(popup->getParent(), world.scene);
    EXPECT_EQ(popup->getLocalZOrder(), BasePopup::SCENE_Z);
    // The dim layer has to be the first child so that it lies behind the frame, which has z-order
    // 100. Its alpha of 128 is about half of 255.
    auto* dim = dynamic_cast<korrin2d::LayerColor*>(popup->getChildren().at(0));
    ASSERT_NE(dim, nullptr);
    EXPECT_EQ(dim->getColor4B(), korrin2d::Color4B(0, 0, 0, 128));
    EXPECT_EQ(dim->getContentSize(), win());

    Node* frame = popup->getChildByTag(BasePopup::FRAME_TAG);
    ASSERT_EQ(frame, popup->frame);
    EXPECT_EQ(frame->getLocalZOrder(), 100);
    EXPECT_EQ(frame->getContentSize(), korrin2d::Size(564, 608));
    EXPECT_EQ(frame->getAnchorPoint(), Vec2(0.5f, 0.5f));
    // The popup's offset of -100 moves the frame down from the middle of the window.
    EXPECT_EQ(frame->getPosition(), Vec2(320, win().height / 2 - 100));
    // The opening animation grows the frame from nothing, so it starts at scale 0.
    EXPECT_EQ(frame->getScale(), 0.0f);

    Node* top = picture(BasePopup::kWindowTop, frame);
    Node* bottom = picture(BasePopup::kWindowBottom, frame);
    auto* body = dynamic_cast<korrin2d::Scale9Sprite*>(picture(BasePopup::kWindowBody, frame));
    ASSERT_TRUE(top && bottom && body) << world.harness.dumpTree(frame);
    // The end pieces are anchored at their lower edge: the top one sits at 608 - 30 = 578 and the
    // bottom one at 0. The x of 282 is half of 564, and the body's y of 304 is 30 + 548 / 2.
    EXPECT_EQ(top->getAnchorPoint(), Vec2(0.5f, 0));
    EXPECT_EQ(top->getPosition(), Vec2(282, 578));
    EXPECT_EQ(bottom->getAnchorPoint(), Vec2(0.5f, 0));
    EXPECT_EQ(bottom->getPosition(), Vec2(282, 0));
    EXPECT_EQ(body->getPosition(), Vec2(282, 304));
    EXPECT_EQ(body->getContentSize(), korrin2d::Size(564, 548));
    EXPECT_EQ(body->getCapInsets(), korrin2d::Rect(0, 0, 564, 2));

    // The content comes only once the 0.2 s opening has run.
    world.step(11);
    EXPECT_EQ(popup->contentCalls, 0);
    world.step(2);
    EXPECT_EQ(popup->contentCalls, 1);
    EXPECT_EQ(popup->contentFrame, frame);
    EXPECT_EQ(frame->getScale(), 1.0f);
    // Further steps must not ask for the content again, or it would be added twice.
    world.step(30);
    EXPECT_EQ(popup->contentCalls, 1);
}

// With the rectangle ad the window sits 185 above the middle and the popup's own offset of -100 is
// ignored; without the ad the offset applies. Showing the ad also hides the footer banner, and
// leaving undoes both unless keepAdOnExit is set.
TEST_F(BasePopupTest, RectangleAdRaisesTheWindowAndShowsTheAdWhileEntered) {
    struct Case {
        bool rectangleAd, keepAdOnExit;
    };
    for (const Case c : {Case{true, false}, Case{true, true}, Case{false, false}}) {
        // The log is shared by the three cases, so it is emptied to let the counts below belong to
        // one popup.
        world.harness.log().clear();
        TestPopup* popup = TestPopup::create(494, c.rectangleAd, -100);
        popup->keepAdOnExit = c.keepAdOnExit;
        popup->show();
        const float expectedY = win().height / 2 + (c.rectangleAd ? 185 : -100);
        EXPECT_EQ(popup->frame->getPositionY(), expectedY);
        EXPECT_EQ(world.harness.log().count("showRectangle isShow:1"), c.rectangleAd ? 1u : 0u);
        EXPECT_EQ(world.harness.log().count("AdManager::hideAdmobFooter"), c.rectangleAd ? 1u : 0u);

        popup->dismiss();
        EXPECT_EQ(popup->getParent(), nullptr);
        // Only the first case hides the rectangle and brings the footer back. The second keeps its
        // ad, and the third never showed one.
        const bool hides = c.rectangleAd && !c.keepAdOnExit;
        EXPECT_EQ(world.harness.log().count("showRectangle isShow:0"), hides ? 1u : 0u);
        EXPECT_EQ(world.harness.log().count("AdManager::showAdmobFooter"), hides ? 1u : 0u);
    }
}

// Setting parentNode changes two things: the popup goes under that node instead of the scene, and
// it uses PARENT_NODE_Z instead of SCENE_Z.
TEST_F(BasePopupTest, AttachesToItsParentNodeAboveEverything) {
    Node* holder = Node::create();
    world.scene->addChild(holder, 5);
    TestPopup* popup = TestPopup::create(356);
    popup->parentNode = holder;
    popup->show();
    EXPECT_EQ(popup->getParent(), holder);
    EXPECT_EQ(popup->getLocalZOrder(), BasePopup::PARENT_NODE_Z);
}

// The node the popup was meant for is freed before the popup is shown: nothing is added to the freed node
// (a log line says so), and nothing else is attached instead.
TEST_F(BasePopupTest, AParentNodeFreedBeforeShowGetsNothing) {
    Node* holder = Node::create();
    world.scene->addChild(holder, 5);
    TestPopup* popup = TestPopup::create(356);
    // Nothing else holds the popup here, since it is never attached. Without this reference the
    // autorelease pool could free it during the step below, before show() is called. The release()
    // at the end balances it.
    popup->retain();
    popup->parentNode = holder;
    // Removal drops the scene's reference to the holder, and the step lets the autorelease pool
    // drop the one from create(). After that the popup's parentNode no longer names a live node.
    holder->removeFromParentAndCleanup(true);
    world.step();
    popup->show();
    EXPECT_EQ(popup->getParent(), nullptr);
    EXPECT_TRUE(world.harness.log().contains("BasePopup::show dropped: its parent node was freed"));
    popup->release();
}

// Taps the same button during the opening, after it and after dismiss(). Only the last tap may
// count, which also shows that dismiss() gives up the hold on touches.
TEST_F(BasePopupTest, TakesEveryTouchWhileShown) {
    Receiver* receiver = Receiver::create();
    world.scene->addChild(receiver);
    CustomMenu* button =
        CustomMenu::create("Common/sorelune_btn_ok.png", receiver, menu_selector(Receiver::onPress));
    button->setPosition(320, 200);
    receiver->addChild(button->getMenu());

    TestPopup* popup = TestPopup::create(336);
    popup->show();
    world.tap(Vec2(320, 200));  // during the opening
    world.step(20);
    world.tap(Vec2(320, 200));
    EXPECT_EQ(receiver->presses, 0);

    popup->dismiss();
    world.tap(Vec2(320, 200));
    EXPECT_EQ(receiver->presses, 1);
}

// There is no opening to wait for: the content has been asked for once as soon as show() returns,
// without a step. With enableAdControl on, which is the default, show() hides the header and
// footer banners and dismiss() brings them back; with it off none of these calls is made.
TEST_F(BasePopupTest, FullScreenPopupFillsTheWindowAtOnceAndHidesTheBanners) {
    for (const bool adControl : {true, false}) {
        world.harness.log().clear();
        TestFullScreenPopup* popup = TestFullScreenPopup::create();
        ASSERT_NE(popup, nullptr);
        EXPECT_TRUE(popup->enableAdControl);
        // This has to come before show(), which is where the banners are hidden.
        popup->setEnableAdControl(adControl);
        popup->show();
        EXPECT_EQ(popup->contentCalls, 1);
        ASSERT_EQ(popup->contentFrame, popup->getFrame());
        EXPECT_EQ(popup->getChildByTag(FullScreenBasePopup::FRAME_TAG), popup->getFrame());
        EXPECT_EQ(popup->getFrame()->getContentSize().width, 640);
        EXPECT_EQ(popup->frameHeight, static_cast<int>(win().height));
        EXPECT_EQ(popup->getLocalZOrder(), FullScreenBasePopup::SCENE_Z);
        EXPECT_EQ(world.harness.log().count("AdManager::hideAdmobHeader"), adControl ? 1u : 0u);
        EXPECT_EQ(world.harness.log().count("AdManager::hideAdmobFooter"), adControl ? 1u : 0u);

        popup->dismiss();
        EXPECT_EQ(world.harness.log().count("AdManager::showAdmobHeader"), adControl ? 1u : 0u);
        EXPECT_EQ(world.harness.log().count("AdManager::showAdmobFooter"), adControl ? 1u : 0u);
    }
}

}  // namespace
