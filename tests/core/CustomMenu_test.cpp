/*
 * Presses CustomMenu buttons in a booted world with the sample resources and checks what the press
 * does to the item, the receiver and the sound. A test creates a button and, where it needs
 * touches, hangs the button's menu under a shared receiver layer, which notes the sender of each
 * selector call. Sounds are counted in the audio engine's event list and messages are looked up in
 * the harness log. Press animations need frames, so the animation test steps the world between a
 * touch and its check.
 */
#include "core/CustomMenu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/AudioManager.h"
#include "korrin2d/audio/AudioEngine.h"
#include "korrin2d/base/Log.h"
#include "korrin2d/files/FileUtils.h"
#include "korrin2d/scene/Layer.h"
#include "korrin2d/scene/Sprite.h"
#include "CoreTestWorld.h"

namespace {

using korrin2d::Color3B;
using korrin2d::Color4B;
using korrin2d::Size;
using korrin2d::Vec2;
using Code = korrin2d::EventTouch::EventCode;

constexpr const char* kPicture = "Sound/Volume/sorelune_bgm_volume_max.png";  // 64 × 64
// A little more than the 0.2 s of a press animation.
constexpr int kPressFrames = 14;

// Receives the buttons' selector calls.
class Receiver : public korrin2d::Layer {
public:
    CREATE_FUNC(Receiver);
    void onPress(korrin2d::Ref* sender) { senders.push_back(sender); }
    std::vector<korrin2d::Ref*> senders;
};

// The world is a member, so it is booted before SetUp and shut down after TearDown; both can use
// the scene and the engine's singletons.
class CustomMenuTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Paths such as kPicture are written without the leading folder, so the search path has to
        // be set before a button loads its picture.
        korrin2d::FileUtils::getInstance()->setSearchPaths({"res"});
        korrin2d::AudioEngine::getInstance()->reset();
        receiver = Receiver::create();
        world.scene->addChild(receiver);
    }

    void TearDown() override { korrin2d::AudioEngine::getInstance()->reset(); }

    // Adds the button's menu to the scene with the item's centre at `at`.
    CustomMenuItem* place(CustomMenu* button, const Vec2& at) {
        // Only the menu joins the scene graph. The button is a holder beside it and passes the
        // position on to the menu.
        button->setPosition(at.x, at.y);
        receiver->addChild(button->getMenu());
        return button->getItem();
    }

    // Compares the event kind and the exact path. The result is a running total since SetUp, not
    // the number of plays since the last call.
    size_t effectsPlayed(const std::string& path) const {
        size_t count = 0;
        for (const auto& event : korrin2d::AudioEngine::getInstance()->getEvents()) {
            if (event.kind == korrin2d::AudioEngine::Event::Kind::PlayEffect && event.path == path) {
                ++count;
            }
        }
        return count;
    }

    bool logged(const std::string& text) const { return world.logged(text); }

    CoreTestWorld world{CoreTestWorld::Resources::Sample};
    Receiver* receiver = nullptr;
};

// The sound is chosen per button: the first passes true as its last argument, the second uses the
// short form without it.
TEST_F(CustomMenuTest, TapFiresTheSelectorWithTheItemAndTheOkSound) {
    CustomMenu* button =
        CustomMenu::create(kPicture, nullptr, nullptr, receiver, menu_selector(Receiver::onPress), true);
    CustomMenuItem* item = place(button, Vec2(320, 500));
    ASSERT_NE(item, nullptr);
    world.tap(Vec2(320, 500));
    ASSERT_EQ(receiver->senders.size(), 1u);
    // The selector receives the item, not the holder or the menu.
    EXPECT_EQ(receiver->senders[0], item);
    EXPECT_EQ(effectsPlayed("Sound/se_ok.mp3"), 1u);

    CustomMenu* silent = CustomMenu::create(kPicture, receiver, menu_selector(Receiver::onPress));
    place(silent, Vec2(100, 100));
    world.tap(Vec2(100, 100));
    EXPECT_EQ(receiver->senders.size(), 2u);
    // Still 1 from the first button: the second tap reached the receiver but added no sound.
    EXPECT_EQ(effectsPlayed("Sound/se_ok.mp3"), 1u);
    EXPECT_TRUE(logged("CustomMenuItem::activate"));
}

TEST_F(CustomMenuTest, ScalePressShrinksToNinetyPercentAndBackInAFifthOfASecond) {
    CustomMenu* button = CustomMenu::create(kPicture, receiver, menu_selector(Receiver::onPress), false);
    CustomMenuItem* item = place(button, Vec2(320, 500));
    // Set after creation, so the press has to work from the item's own scale: 2.0 × 0.9 = 1.8. A
    // press that assumed a scale of 1 would end at 0.9.
    item->setScale(2.0f);

    world.touch(Code::BEGAN, Vec2(320, 500));
    ASSERT_NE(item->getActionByTag(CustomMenuItem::PRESS_ACTION_TAG), nullptr);
    // Six frames are 0.1 s, half of the press, so the scale must lie strictly between its two
    // ends.
    world.step(6);
    EXPECT_GT(item->getScale(), 1.8f);
    EXPECT_LT(item->getScale(), 2.0f);
    world.step(kPressFrames);
    EXPECT_FLOAT_EQ(item->getScale(), 1.8f);

    // Released and pressed again before the release has finished: the press starts from the stored resting
    // scale, so it never goes below 0.9 of it.
    world.touch(Code::ENDED, Vec2(320, 500));
    // Three of the release's twelve frames: the item is growing again but has not reached 2.0.
    world.step(3);
    EXPECT_GT(item->getScale(), 1.8f);
    world.touch(Code::BEGAN, Vec2(320, 500));
    // If the half-grown scale, say 1.85, were taken as the resting one, this press would end at
    // 1.665 and quick taps would shrink the button further and further.
    EXPECT_FLOAT_EQ(item->restScale, 2.0f);
    world.step(kPressFrames);
    EXPECT_FLOAT_EQ(item->getScale(), 1.8f);
    world.touch(Code::ENDED, Vec2(320, 500));
    world.step(kPressFrames);
    EXPECT_FLOAT_EQ(item->getScale(), 2.0f);
    EXPECT_EQ(item->getActionByTag(CustomMenuItem::PRESS_ACTION_TAG), nullptr);
    // Both releases fired the selector, including the one whose animation was cut short by the
    // second press.
    EXPECT_EQ(receiver->senders.size(), 2u);
}

TEST_F(CustomMenuTest, OverlayPressKeepsOneRectangleWhilePressed) {
    const Color4B overlay(0, 0, 0, 100);
    CustomMenu* button = CustomMenu::create(kPicture, receiver, menu_selector(Receiver::onPress), overlay);
    CustomMenuItem* item = place(button, Vec2(320, 500));
    EXPECT_TRUE(item->overlayMode);

    // Selected twice with no unselected between, called directly on the item, to show that a
    // repeated press does not stack overlays.
    item->selected();
    item->selected();
    int rectangles = 0;
    for (korrin2d::Node* child : item->getChildren()) {
        // Counted over all children, because a lookup by tag gives one node and would hide a
        // duplicate.
        rectangles += child->getTag() == CustomMenuItem::PRESS_OVERLAY_TAG ? 1 : 0;
    }
    EXPECT_EQ(rectangles, 1);
    auto* layer = dynamic_cast<korrin2d::LayerColor*>(item->getChildByTag(CustomMenuItem::PRESS_OVERLAY_TAG));
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->getColor4B(), overlay);
    EXPECT_EQ(layer->getContentSize(), Size(64, 64));
    EXPECT_EQ(layer->getLocalZOrder(), 0);
    // An overlay button shows the press by its rectangle alone and keeps its scale.
    EXPECT_FLOAT_EQ(item->getScale(), 1.0f);

    item->unselected();
    EXPECT_EQ(item->getChildByTag(CustomMenuItem::PRESS_OVERLAY_TAG), nullptr);
}

TEST_F(CustomMenuTest, DisabledButtonIgnoresTouches) {
    CustomMenu* button = CustomMenu::create(Size(100, 50), receiver, menu_selector(Receiver::onPress),
                                            Color4B(0, 0, 0, 128), true);
    CustomMenuItem* item = place(button, Vec2(320, 500));
    button->setEnabled(false);
    EXPECT_FALSE(item->isEnabled());
    EXPECT_FALSE(button->isEnabled());
    world.tap(Vec2(320, 500));
    // Direct calls go round the menu's touch handling, so the item itself must refuse while
    // disabled, not just the menu.
    item->selected();
    item->activate();
    EXPECT_TRUE(receiver->senders.empty());
    EXPECT_EQ(effectsPlayed("Sound/se_ok.mp3"), 0u);
    EXPECT_EQ(item->getChildByTag(CustomMenuItem::PRESS_OVERLAY_TAG), nullptr);

    button->setEnabled(true);
    world.tap(Vec2(320, 500));
    // Exactly one call: nothing tried while the button was disabled is made up for later.
    EXPECT_EQ(receiver->senders.size(), 1u);
}

// The opacity is given as a float and stored as a whole number: 127.9 is cut to 127, not rounded
// to 128.
TEST_F(CustomMenuTest, RectangleButtonsArePlainSpritesOfTheSize) {
    CustomMenu* button = CustomMenu::create(Size(120, 40), Color3B(10, 20, 30), 127.9f, receiver,
                                            menu_selector(Receiver::onPress), Color4B(1, 2, 3, 4), false);
    CustomMenuItem* item = button->getItem();
    for (korrin2d::Node* picture :
         {item->getNormalImage(), item->getSelectedImage(), item->getDisabledImage()}) {
        auto* sprite = dynamic_cast<korrin2d::Sprite*>(picture);
        ASSERT_NE(sprite, nullptr);
        EXPECT_EQ(sprite->getTextureRect().size, Size(120, 40));
        EXPECT_EQ(sprite->getColor(), Color3B(10, 20, 30));
        EXPECT_EQ(sprite->getOpacity(), 127);
    }
    EXPECT_EQ(button->itemRect.size, Size(120, 40));
    EXPECT_EQ(item->overlayColor, Color4B(1, 2, 3, 4));

    // Without a colour the picture is white with opacity 0. It still exists, so the item keeps an
    // area to touch although nothing is drawn.
    CustomMenu* invisible = CustomMenu::create(Size(60, 60), receiver, menu_selector(Receiver::onPress),
                                               Color4B(0, 0, 0, 64), false);
    auto* area = dynamic_cast<korrin2d::Sprite*>(invisible->getItem()->getNormalImage());
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(area->getOpacity(), 0);
    EXPECT_EQ(area->getColor(), Color3B(255, 255, 255));

    // 300 does not fit in a byte. It has to stop at 255 and not wrap round to 300 − 256 = 44.
    CustomMenu* opaque = CustomMenu::create(Size(10, 10), Color3B(0, 0, 0), 300.0f, receiver,
                                            menu_selector(Receiver::onPress), Color4B(), false);
    EXPECT_EQ(opaque->getItem()->getNormalImage()->getOpacity(), 255);
}

// Tells two cases apart: a path that cannot be found leaves the item without a picture, while a
// null path with an overlay colour still gives a picture for each state.
TEST_F(CustomMenuTest, MissingPictureIsLoggedAndGivesAnItemWithoutPictures) {
    CustomMenu* button = CustomMenu::create("Common/missing.png", receiver, menu_selector(Receiver::onPress));
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(logged("CustomMenuItem: no image. [Common/missing.png] -> []"));
    EXPECT_EQ(button->getItem()->getNormalImage(), nullptr);

    // The cast gives the argument the type const char*, so the overload is not chosen from a bare
    // nullptr.
    CustomMenu* empty = CustomMenu::create(static_cast<const char*>(nullptr), receiver,
                                           menu_selector(Receiver::onPress), Color4B(0, 0, 0, 10), false);
    ASSERT_NE(empty->getItem()->getNormalImage(), nullptr);
    ASSERT_NE(empty->getItem()->getSelectedImage(), nullptr);
    ASSERT_NE(empty->getItem()->getDisabledImage(), nullptr);

    // When the pictures are passed one by one, a null stays null: the disabled state is not filled
    // in from the others.
    CustomMenu* twoPictures =
        CustomMenu::create(kPicture, kPicture, nullptr, receiver, menu_selector(Receiver::onPress), false);
    EXPECT_NE(twoPictures->getItem()->getSelectedImage(), nullptr);
    EXPECT_EQ(twoPictures->getItem()->getDisabledImage(), nullptr);
}

// The holder's setters end up in different places: the position on the menu, the tag and the
// anchor on the item.
TEST_F(CustomMenuTest, HolderPlacesTagsAndAnchorsTheItem) {
    CustomMenu* button = CustomMenu::create(kPicture, receiver, menu_selector(Receiver::onPress));
    CustomMenuItem* item = place(button, Vec2(200, 300));
    EXPECT_EQ(button->getMenu()->getPosition(), Vec2(200, 300));
    EXPECT_EQ(button->itemRect.size, Size(64, 64));
    button->setIndexTag(7);
    EXPECT_EQ(item->getTag(), 7);
    // With its centre as anchor the 64 × 64 item covers (168..232, 268..332), so the tap below at
    // (250, 350) would miss. It hits only if the new anchor moves the touch area too.
    button->setAnchorPoint(Vec2(0, 0));
    EXPECT_EQ(item->getAnchorPoint(), Vec2(0, 0));
    // With the anchor at the lower-left corner the item now covers (200..264, 300..364).
    world.tap(Vec2(250, 350));
    ASSERT_EQ(receiver->senders.size(), 1u);
    EXPECT_EQ(static_cast<korrin2d::Node*>(receiver->senders[0])->getTag(), 7);
}

TEST_F(CustomMenuTest, TheHolderReleasesItsMenu) {
    korrin2d::Menu* menu = nullptr;
    {
        CustomMenu* button = CustomMenu::create(kPicture, receiver, menu_selector(Receiver::onPress));
        // Keeps the button alive through the frame below, so that the release further down is what
        // ends it.
        button->retain();
        menu = button->getMenu();
        receiver->addChild(menu);
        // Lets pending autoreleases run first, so that the count read next changes only through
        // the button.
        world.step(1);
        const unsigned int held = menu->getReferenceCount();
        button->release();
        EXPECT_EQ(menu->getReferenceCount(), held - 1);
    }
    // The parent still holds the menu, which still works.
    world.tap(Vec2(0, 0));
    // The button was never positioned, so its item lies around the origin and the tap at (0, 0)
    // hits it. The call arrives although the holder has let go.
    EXPECT_EQ(receiver->senders.size(), 1u);
}

}  // namespace
