/*
 * Checks the percentage and the visible rectangle of a bar-shaped ProgressTimer. Each test builds
 * its bars with makeBar(), sets a percentage and compares what the timer reports with values
 * worked out for a meter 200 wide and 20 high.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "korrin2d/scene/ProgressTimer.h"
#include "korrin2d/scene/Sprite.h"

namespace {

using korrin2d::ProgressTimer;
using korrin2d::Rect;
using korrin2d::Sprite;
using korrin2d::Vec2;

ProgressTimer* makeBar(Vec2 midpoint, Vec2 rate) {
    Sprite* meter = Sprite::create();
    meter->setTextureRect(Rect(0, 0, 200, 20));
    ProgressTimer* timer = ProgressTimer::create(meter);
    timer->setType(ProgressTimer::Type::BAR);
    timer->setMidpoint(midpoint);
    timer->setBarChangeRate(rate);
    return timer;
}

TEST(ProgressTimer, PercentageIsClamped) {
    ProgressTimer* timer = makeBar(Vec2(0, 0), Vec2(1, 0));
    ASSERT_NE(timer, nullptr);
    EXPECT_EQ(timer->getContentSize(), korrin2d::Size(200, 20));
    // Values outside 0 to 100 go to the nearer end. NaN compares false with everything, so a plain
    // pair of comparisons may let it through; it must become 0.
    for (auto [given, kept] :
         {std::pair<float, float>{100, 100}, {150, 100}, {-5, 0}, {42.5f, 42.5f}, {std::nanf(""), 0}}) {
        timer->setPercentage(given);
        EXPECT_FLOAT_EQ(timer->getPercentage(), kept) << given;
    }
    EXPECT_EQ(ProgressTimer::create(nullptr), nullptr);
}

TEST(ProgressTimer, BarFillsFromTheMidpointAlongTheRate) {
    ProgressTimer* left = makeBar(Vec2(0, 0), Vec2(1, 0));
    left->setPercentage(25);
    EXPECT_EQ(left->getVisibleRect(), Rect(0, 0, 50, 20));
    left->setPercentage(100);
    EXPECT_EQ(left->getVisibleRect(), Rect(0, 0, 200, 20));
    left->setPercentage(0);
    EXPECT_EQ(left->getVisibleRect(), Rect(0, 0, 0, 20));

    ProgressTimer* right = makeBar(Vec2(1, 0), Vec2(1, 0));
    right->setPercentage(25);
    // 25 percent of 200 is 50, and a midpoint at the right edge puts the rectangle at 200 - 50 =
    // 150.
    EXPECT_EQ(right->getVisibleRect(), Rect(150, 0, 50, 20));

    ProgressTimer* middle = makeBar(Vec2(0.5f, 0.5f), Vec2(1, 0));
    middle->setPercentage(50);
    // Half of 200 is 100, and the 100 left over is split evenly, so the bar starts at 50. The rate
    // has no vertical part, so the height stays 20.
    EXPECT_EQ(middle->getVisibleRect(), Rect(50, 0, 100, 20));
}

}  // namespace
