/*
 * Checks how a number is drawn as a row of digit sprites: which pictures are used, where each one
 * sits, how large the layer gets and who owns it. The first test recomputes the layout from the
 * sample widths for a table of numbers. The second calls the single-sprite step directly to see
 * how it moves the running x. Both boot a ScenesWorld first and take the scale from the window
 * width over 640.
 */
#include "ad/SideStoryMovieAdNumberCreater.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "korrin2d/director/Director.h"
#include "scenes/ScenesWorld.h"

namespace {

// The sample digit pictures are 40 high and 30 + 2 x digit wide.
int widthOf(int digit) {
    return 30 + 2 * digit;
}

std::string digitFile(int digit) {
    return korrin2d::StringUtils::format(SideStoryMovieAdNumberCreater::kDigitPicture, digit);
}

}  // namespace

TEST(SideStoryMovieAdNumberCreater, DrawsUpToTwoOverlappingDigits) {
    ScenesWorld world;
    ASSERT_TRUE(world.boot());
    const float s = korrin2d::Director::getInstance()->getWinSize().width / 640.0f;
    struct Case {
        int n;
        std::vector<int> digits;
    };
    // The last two digits are drawn and a leading zero is dropped, so 112 gives 1 and 2 while 105
    // gives just 5. A negative number gives a single 0.
    const std::vector<Case> cases = {{0, {0}},   {7, {7}},   {10, {1, 0}},  {12, {1, 2}}, {99, {9, 9}},
                                     {100, {0}}, {105, {5}}, {112, {1, 2}}, {-3, {0}},    {-13, {0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        korrin2d::Layer* layer = SideStoryMovieAdNumberCreater::createNum(c.n);
        ASSERT_NE(layer, nullptr);
        const auto& children = layer->getChildren();
        ASSERT_EQ(children.size(), c.digits.size());
        int x = 0;
        int width = 0;
        for (size_t i = 0; i < c.digits.size(); ++i) {
            auto* sprite = dynamic_cast<korrin2d::Sprite*>(children.at(i));
            ASSERT_NE(sprite, nullptr);
            EXPECT_EQ(sprite->getFileName(), digitFile(c.digits[i]));
            const int w = widthOf(c.digits[i]);
            EXPECT_FLOAT_EQ(sprite->getPositionX(), x + w / 2.0f);
            EXPECT_FLOAT_EQ(sprite->getPositionY(), 20.0f);
            // Neighbours overlap by 5 scaled units, and the cursor is cut to a whole number after
            // each digit. For 12 at s = 1, digit 1 is 32 wide and centred at 16, x becomes 27, and
            // digit 2 (34 wide) is centred at 44; the width is 32 + 34 - 5 = 61.
            x = static_cast<int>(x + w - 5 * s);
            width = static_cast<int>(width + w - (i == 0 ? 0 : 5 * s));
        }
        EXPECT_FLOAT_EQ(layer->getContentSize().width, width);
        EXPECT_FLOAT_EQ(layer->getContentSize().height, 40.0f);
        // Autoreleased like any created node: the frame's pool frees it.
        EXPECT_EQ(layer->getReferenceCount(), 1u);
    }
    // The layer is freed at the end of the frame when nobody keeps it.
    korrin2d::WeakRef<korrin2d::Node> weak(SideStoryMovieAdNumberCreater::createNum(12));
    world.harness.step();
    EXPECT_TRUE(weak.expired());
}

TEST(SideStoryMovieAdNumberCreater, ASpriteAdvancesTheCursorAndAMissingPictureLeavesIt) {
    ScenesWorld world;
    ASSERT_TRUE(world.boot());
    const float s = korrin2d::Director::getInstance()->getWinSize().width / 640.0f;
    int x = 10;
    korrin2d::Sprite* sprite = SideStoryMovieAdNumberCreater::createSprite(digitFile(3).c_str(), x);
    ASSERT_NE(sprite, nullptr);
    EXPECT_FLOAT_EQ(sprite->getPositionX(), 10 + 18.0f);
    EXPECT_EQ(x, static_cast<int>(10 + 36 - 5 * s));
    int y = 4;
    EXPECT_EQ(SideStoryMovieAdNumberCreater::createSprite("Album/none.png", y), nullptr);
    EXPECT_EQ(y, 4);
}
