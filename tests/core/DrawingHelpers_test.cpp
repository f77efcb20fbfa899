/*
 * Runs the sprite, button and scroll-view builders and compares what they return with exact
 * pixels, sizes, colours and positions. Each test gets its own CoreTestWorld on the sample
 * resources, and the picture tests read the bytes back out of the returned sprite's texture. Text
 * logged in that world shows what was found in a picture or that it could not be decoded. The
 * flashing test also needs the scene: its sprite changes only after it is added there and frames
 * are stepped.
 */
#include "core/DrawingHelpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "korrin2d/actions/Actions.h"
#include "korrin2d/base/Log.h"
#include "korrin2d/files/Texture2D.h"
#include "korrin2d/scene/Label.h"
#include "korrin2d/scene/ScrollView.h"
#include "CoreTestWorld.h"

namespace {

using korrin2d::Color3B;
using korrin2d::Color4B;
using korrin2d::Size;
using korrin2d::Vec2;
using Pixels = std::vector<unsigned char>;

const std::string kData = std::string(SORELUNE_SOURCE_DIR) + "/tests/core/data/";

// The 2 × 2 fixtures hold (10,20,30,255) (40,50,60,0) / (70,80,90,128) (100,110,120,255); the RGB one is
// the same without its alpha channel.
class DrawingHelpersTest : public ::testing::Test {
protected:
    // Copies the texture's bytes into a vector so that a picture can be compared by value. A
    // missing texture or missing data gives an empty vector, which fails the comparison instead of
    // dereferencing null. The sprite itself must not be null.
    static Pixels pixels(korrin2d::Sprite* sprite) {
        korrin2d::Texture2D* texture = sprite->getTexture();
        if (texture == nullptr || texture->getData() == nullptr) {
            return {};
        }
        return Pixels(texture->getData(), texture->getData() + texture->getDataLen());
    }

    bool logged(const std::string& text) const { return world.logged(text); }

    CoreTestWorld world{CoreTestWorld::Resources::Sample};
};

TEST_F(DrawingHelpersTest, FillSpriteRecoloursEveryPixelOfAPictureWithoutAlpha) {
    korrin2d::Sprite* sprite = createFillSprite(kData + "rgb_2x2.png", Color3B(1, 2, 3));
    // The source has three bytes a pixel but the result has four: 2 × 2 × 4 = 16 bytes, with 255
    // supplied as the alpha.
    EXPECT_EQ(pixels(sprite), (Pixels{1, 2, 3, 255, 1, 2, 3, 255, 1, 2, 3, 255, 1, 2, 3, 255}));
    EXPECT_EQ(sprite->getContentSize(), Size(2, 2));
    // hasAlpha describes the source picture, so it is 0 here even though the texture made from it
    // has an alpha channel.
    EXPECT_TRUE(
        logged("*** filename[" + kData + "rgb_2x2.png]: m_pixcelW = 2, m_pixcelH = 2, [4] hasAlpha=0"));
}

TEST_F(DrawingHelpersTest, FillSpriteRecoloursOnlyVisiblePixels) {
    korrin2d::Sprite* keep = createFillSprite(kData + "rgba_2x2.png", Color3B(1, 2, 3));
    // The second pixel has alpha 0 and keeps its old 40, 50, 60. The others take the new colour
    // but keep their own alpha, so the third stays at 128.
    EXPECT_EQ(pixels(keep), (Pixels{1, 2, 3, 255, 40, 50, 60, 0, 1, 2, 3, 128, 1, 2, 3, 255}));
    EXPECT_TRUE(logged("hasAlpha=1"));

    // A fourth argument replaces the alpha of the visible pixels, so both 128 and 255 become 200,
    // while the transparent pixel stays at 0.
    korrin2d::Sprite* fixed = createFillSprite(kData + "rgba_2x2.png", Color3B(1, 2, 3), 200);
    EXPECT_EQ(pixels(fixed), (Pixels{1, 2, 3, 200, 40, 50, 60, 0, 1, 2, 3, 200, 1, 2, 3, 200}));

    // Without an alpha channel in the source the fourth argument has no effect: byte 3, the first
    // pixel's alpha, is still 255.
    korrin2d::Sprite* opaque = createFillSprite(kData + "rgb_2x2.png", Color3B(1, 2, 3), 200);
    EXPECT_EQ(pixels(opaque)[3], 255);
}

TEST_F(DrawingHelpersTest, AnUnreadablePictureGivesAnEmptySprite) {
    for (const std::string& file : {kData + "not_a_picture.png", std::string("Common/missing.png")}) {
        // Emptied for each file so that the message looked for below can only come from this
        // round.
        world.harness.log().clear();
        korrin2d::Sprite* sprite = createFillSprite(file, Color3B(1, 2, 3));
        // Failure is told by a sprite without a texture, not by a null pointer, so a caller can
        // still use the result as a node.
        ASSERT_NE(sprite, nullptr) << file;
        EXPECT_EQ(sprite->getTexture(), nullptr) << file;
        EXPECT_TRUE(logged("createFillSprite: cannot decode [" + file + "]")) << file;
        ASSERT_NE(createFillSpriteWithFlashing(file, Color3B(1, 2, 3)), nullptr);
    }
}

TEST_F(DrawingHelpersTest, FlashingSpritePulsesOnceASecond) {
    korrin2d::Sprite* sprite = createFillSpriteWithFlashing(kData + "rgba_2x2.png", Color3B(255, 255, 255));
    // Additive blending: the sprite's colour times its alpha is added to what lies behind it, so
    // it can only brighten the picture.
    EXPECT_EQ(sprite->getBlendFunc(), (korrin2d::BlendFunc{korrin2d::GL_SRC_ALPHA, korrin2d::GL_ONE}));
    EXPECT_TRUE(sprite->isOpacityModifyRGB());
    EXPECT_EQ(sprite->getOpacity(), 0);
    world.scene->addChild(sprite);

    int peak = 0;
    int peakFrames = 0;
    // Sixty frames make one second. The hold of 0.2 s is then about 12 frames, and the limits of
    // 11 and 14 below leave room for rounding where it begins and ends.
    for (int frame = 0; frame < 60; ++frame) {
        world.step(1);
        peak = std::max<int>(peak, sprite->getOpacity());
        peakFrames += sprite->getOpacity() == 192 ? 1 : 0;
    }
    EXPECT_EQ(peak, 192);
    // Held at 192 for about 0.2 s of the first second.
    EXPECT_GE(peakFrames, 11);
    EXPECT_LE(peakFrames, 14);
    EXPECT_LT(sprite->getOpacity(), 20);
    // The action is still running after a full pulse, so the pulse repeats; half a second later
    // the opacity is high again.
    EXPECT_EQ(sprite->getNumberOfRunningActions(), 1);
    world.step(30);
    EXPECT_GT(sprite->getOpacity(), 150);
}

TEST_F(DrawingHelpersTest, TextButtonIsWhiteWithABlackCentredLabel) {
    CustomMenu* button = createBtn("リセット", Size(200, 60), nullptr, nullptr);
    ASSERT_NE(button, nullptr);
    CustomMenuItem* item = button->getItem();
    EXPECT_TRUE(item->overlayMode);
    EXPECT_TRUE(item->playSe);
    EXPECT_EQ(item->overlayColor, Color4B(128, 128, 128, 128));
    EXPECT_EQ(item->getNormalImage()->getOpacity(), 255);
    EXPECT_EQ(item->getNormalImage()->getColor(), Color3B(255, 255, 255));

    korrin2d::Label* label = nullptr;
    // The label is looked up by type among the item's children, next to the background image.
    for (korrin2d::Node* child : item->getChildren()) {
        if (auto* found = dynamic_cast<korrin2d::Label*>(child)) {
            label = found;
        }
    }
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getString(), "リセット");
    EXPECT_EQ(label->getColor(), Color3B(0, 0, 0));
    EXPECT_FLOAT_EQ(label->getFontSize(), 16.0f);
    // The label is as large as the button, so the centre alignments place the text in the middle.
    // Its position (100, 30) is half of 200 × 60.
    EXPECT_EQ(label->getDimensions(), Size(200, 60));
    EXPECT_EQ(label->getHorizontalAlignment(), korrin2d::TextHAlignment::CENTER);
    EXPECT_EQ(label->getVerticalAlignment(), korrin2d::TextVAlignment::CENTER);
    EXPECT_EQ(label->getPosition(), Vec2(100, 30));
    EXPECT_EQ(label->getLocalZOrder(), 1);
}

TEST_F(DrawingHelpersTest, ScrollViewStartsAtTheFirstLine) {
    // With false as the last argument the given offset is not used and the view starts at its top.
    // The next test passes true and gets its own offset back.
    korrin2d::LayerColor* box = createScrollView(Size(300, 200), Color4B(0, 0, 64, 255), "one line", 20,
                                                 Color3B(255, 0, 0), Vec2(), false);
    EXPECT_EQ(box->getContentSize(), Size(300, 200));
    EXPECT_EQ(box->getColor4B(), Color4B(0, 0, 64, 255));
    auto* scroll = dynamic_cast<korrin2d::ScrollView*>(box->getChildByTag(100));
    ASSERT_NE(scroll, nullptr);
    EXPECT_EQ(scroll->getLocalZOrder(), 1);
    EXPECT_EQ(scroll->getDirection(), korrin2d::ScrollView::Direction::BOTH);
    EXPECT_TRUE(scroll->isTouchEnabled());
    EXPECT_EQ(scroll->getViewSize(), Size(300, 200));
    korrin2d::Node* container = scroll->getContainer();
    const float lineHeight = 20 * korrin2d::Label::kLineHeightPerFontSize;
    // The short line does not shrink the container below the view's width of 300; its height is
    // that of the single line.
    EXPECT_EQ(container->getContentSize(), Size(300, lineHeight));
    // Y grows upwards from the bottom edge, so content lower than the box must be lifted by the
    // difference for its top to meet the top of the box.
    EXPECT_EQ(scroll->getContentOffset(), Vec2(0, 200 - lineHeight));
    ASSERT_EQ(container->getChildrenCount(), 1);
    auto* label = dynamic_cast<korrin2d::Label*>(container->getChildren().at(0));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getColor(), Color3B(255, 0, 0));
    // The anchor at the top left makes the label's position the top of its line, which the sum
    // below relies on.
    EXPECT_EQ(label->getAnchorPoint(), Vec2(0, 1));
    // The top of the first line is the top of the box.
    EXPECT_FLOAT_EQ(label->getPositionY() + scroll->getContentOffset().y, 200);
}

TEST_F(DrawingHelpersTest, ScrollViewWidensForALongLineAndStacksLines) {
    const std::string wide(40, 'w');  // 40 × 10 = 400 units at font size 20
    korrin2d::LayerColor* box = createScrollView(Size(300, 100), Color4B(), "a\n" + wide + "\nc", 20,
                                                 Color3B(0, 0, 0), Vec2(-5, -7), true);
    auto* scroll = dynamic_cast<korrin2d::ScrollView*>(box->getChildByTag(100));
    ASSERT_NE(scroll, nullptr);
    const float lineHeight = 20 * korrin2d::Label::kLineHeightPerFontSize;
    // The longest line sets the width, 400 instead of the view's 300, and the three lines set the
    // height.
    EXPECT_EQ(scroll->getContainer()->getContentSize(), Size(400, 3 * lineHeight));
    EXPECT_EQ(scroll->getContentOffset(), Vec2(-5, -7));
    const auto& lines = scroll->getContainer()->getChildren();
    ASSERT_EQ(lines.size(), 3u);
    for (size_t n = 0; n < 3; ++n) {
        // Line n has its top at (3 - n) line heights: 3, 2, then 1, so the first line is the
        // highest.
        EXPECT_FLOAT_EQ(lines.at(n)->getPositionY(), 3 * lineHeight - n * lineHeight) << n;
    }
}

}  // namespace
