/*
 * Builds number layouts from pictures made for the test and reads the result back from the layer's
 * children. The large digits differ in width, so the file names and the total width both show
 * which digits were chosen. The files helper lists the sprites at one z order by position, and the
 * tests compare that list with names made by num, badge and timeDigit. The layers come back
 * autoreleased, so a test that empties the pool has to retain its layer first.
 */
#include "story/NumberCreater.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "PictureFiles.h"
#include "StoreFixture.h"
#include "korrin2d/base/AutoreleasePool.h"
#include "story/SideStoryNumberCreater.h"

namespace {

// Digit d is 20 + d units wide, so a layout reveals which pictures it holds.
int digitWidth(int d) {
    return 20 + d;
}

class NumberCreaterTest : public StoreFixture {
protected:
    // The base class is set up first, because the pictures go under its dir_.
    void SetUp() override {
        StoreFixture::SetUp();
        const std::string root = dir_ + "/res/";
        for (int d = 0; d <= 9; ++d) {
            picture_files::writePng(root + "Numbers/sorelune_num_number_" + std::to_string(d) + ".png",
                                    digitWidth(d), 30);
            // Halving is integer division, so badge digits 0 and 1 are both 10 units wide (20 / 2
            // and 21 / 2). For badges the width alone does not identify a digit; the file names
            // do.
            picture_files::writePng(
                root + "Numbers/Badge/sorelune_badge_number_" + std::to_string(d) + ".png", digitWidth(d) / 2,
                16);
            picture_files::writePng(root + "Numbers/sorelune_time_number_" + std::to_string(d) + ".png",
                                    digitWidth(d), 24);
        }
        // The plus is 31 units high and the digits 30, so a layout with a plus shows whether its
        // height follows the tallest picture.
        picture_files::writePng(root + "Numbers/sorelune_num_over_plus.png", 15, 31);
        picture_files::writePng(root + "Numbers/Badge/sorelune_icon_badge.png", 40, 40);
        picture_files::writePng(root + "Numbers/sorelune_time_colon.png", 7, 24);
        picture_files::writePng(root + "Numbers/sorelune_time_hyphen.png", 9, 24);
        korrin2d::FileUtils::getInstance()->setResourceRoot(root);
        korrin2d::FileUtils::getInstance()->setSearchPaths({root});
    }

    void TearDown() override {
        // The pool is emptied before the base class tears down, so that layers left by a test are
        // released while the fixture is still in place.
        korrin2d::AutoreleasePool::getInstance()->clear();
        StoreFixture::TearDown();
    }

    // The picture files of the layer's children at z, left to right.
    static std::vector<std::string> files(korrin2d::Node* layer, int z) {
        // The x position comes first in the pair, so sorting puts the names in reading order
        // whatever the order of the children.
        std::vector<std::pair<float, std::string>> found;
        for (korrin2d::Node* child : layer->getChildren()) {
            auto* sprite = dynamic_cast<korrin2d::Sprite*>(child);
            if (sprite && child->getLocalZOrder() == z) {
                found.emplace_back(child->getPositionX(), sprite->getFileName());
            }
        }
        std::sort(found.begin(), found.end());
        std::vector<std::string> names;
        for (const auto& f : found) {
            const std::string& path = f.second;
            // A path without a slash is kept whole, since rfind then gives npos and npos + 1 wraps
            // round to 0.
            names.push_back(path.substr(path.rfind('/') + 1));
        }
        return names;
    }
};

std::string num(int d) {
    return "sorelune_num_number_" + std::to_string(d) + ".png";
}
std::string badge(int d) {
    return "sorelune_badge_number_" + std::to_string(d) + ".png";
}
std::string timeDigit(int d) {
    return "sorelune_time_number_" + std::to_string(d) + ".png";
}

}  // namespace

TEST_F(NumberCreaterTest, CounterDigits) {
    struct Case {
        int n;
        std::vector<std::string> pictures;
        int width;
        int height;
    };
    const Case cases[] = {
        {0, {num(0)}, digitWidth(0), 30},
        {7, {num(7)}, digitWidth(7), 30},
        {42, {num(4), num(2)}, digitWidth(4) + digitWidth(2), 30},
        {99, {num(9), num(9)}, 2 * digitWidth(9), 30},
        {100, {num(9), num(9), "sorelune_num_over_plus.png"}, 2 * digitWidth(9) + 15, 31},
        {250, {num(9), num(9), "sorelune_num_over_plus.png"}, 2 * digitWidth(9) + 15, 31},
        {-3, {num(0)}, digitWidth(0), 30},
    };
    // Above 99 the counter shows 99 and a plus, and a negative number shows as 0. For 100 the
    // width is 29 + 29 + 15 = 73 and the height 31, taken from the plus.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        korrin2d::Layer* layer = NumberCreater::createNum(c.n, false);
        ASSERT_NE(layer, nullptr);
        EXPECT_EQ(files(layer, 0), c.pictures);
        EXPECT_EQ(layer->getContentSize().width, c.width);
        EXPECT_EQ(layer->getContentSize().height, c.height);
    }
}

TEST_F(NumberCreaterTest, PicturesStandSideBySide) {
    korrin2d::Layer* layer = NumberCreater::createNum(42, false);
    ASSERT_EQ(layer->getChildrenCount(), 2);
    korrin2d::Node* first = layer->getChildren().at(0);
    korrin2d::Node* second = layer->getChildren().at(1);
    // Positions refer to the middle of a picture. Digit 4 is 24 wide and stands at 12; digit 2 is
    // 22 wide, begins at 24 and stands at 24 + 11 = 35.
    EXPECT_FLOAT_EQ(first->getPositionX(), digitWidth(4) / 2.0f);
    EXPECT_FLOAT_EQ(first->getPositionY(), 15.0f);
    EXPECT_FLOAT_EQ(second->getPositionX(), digitWidth(4) + digitWidth(2) / 2.0f);
    // Held by the layer alone once the builder has dropped its own reference and the frame has ended.
    layer->retain();
    // The retain keeps the layer, and with it first, alive through this call. Without it the pool
    // would drop the last reference and first would point to a freed node.
    korrin2d::AutoreleasePool::getInstance()->clear();
    EXPECT_EQ(first->getReferenceCount(), 1u);
    layer->release();
}

TEST_F(NumberCreaterTest, FlashingCopies) {
    korrin2d::Layer* layer = NumberCreater::createNum(100, true);
    ASSERT_EQ(layer->getChildrenCount(), 3);
    // Each picture, the plus included, carries one extra sprite. It is a child of the picture, so
    // its place is half the picture's own size, wherever the picture stands in the layer.
    for (korrin2d::Node* picture : layer->getChildren()) {
        ASSERT_EQ(picture->getChildrenCount(), 1);
        korrin2d::Node* glow = picture->getChildren().at(0);
        EXPECT_EQ(glow->getLocalZOrder(), 0);
        EXPECT_FLOAT_EQ(glow->getPositionX(), picture->getContentSize().width / 2);
        EXPECT_FLOAT_EQ(glow->getPositionY(), picture->getContentSize().height / 2);
        EXPECT_NE(dynamic_cast<korrin2d::Sprite*>(glow), nullptr);
    }
    korrin2d::Layer* plain = NumberCreater::createNum(5, false);
    EXPECT_EQ(plain->getChildren().at(0)->getChildrenCount(), 0);
}

TEST_F(NumberCreaterTest, BadgeDigitsOnTheBadge) {
    struct Case {
        int n;
        std::vector<std::string> digits;
    };
    const Case cases[] = {{5, {badge(5)}}, {12, {badge(1), badge(2)}}, {123, {badge(9), badge(9)}}};
    // A badge also stops at 99 but gets no plus, so 123 gives two nines. The digits are at z 1 and
    // the icon at z 0, which lets files read them apart.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        korrin2d::Layer* layer = SideStoryNumberCreater::createBadge(c.n);
        EXPECT_EQ(files(layer, 1), c.digits);
        EXPECT_EQ(files(layer, 0), std::vector<std::string>{"sorelune_icon_badge.png"});
        int width = 0;
        for (const std::string& d : c.digits) {
            // sizeof counts the closing zero byte, so one less is the length of the prefix and the
            // index of the digit. Each digit is halved before adding: 12 gives 10 + 11 = 21.
            width += digitWidth(d[sizeof("sorelune_badge_number_") - 1] - '0') / 2;
        }
        EXPECT_EQ(layer->getContentSize().width, width);  // from the digits only
        EXPECT_EQ(layer->getContentSize().height, 16);
        korrin2d::Node* icon = nullptr;
        for (korrin2d::Node* child : layer->getChildren()) {
            if (child->getLocalZOrder() == 0) {
                icon = child;
            }
        }
        ASSERT_NE(icon, nullptr);
        // This is integer division: a width of 21 puts the icon at 10, not at 10.5.
        EXPECT_FLOAT_EQ(icon->getPositionX(), width / 2);
        EXPECT_FLOAT_EQ(icon->getPositionY(), 8);
    }
}

TEST_F(NumberCreaterTest, Times) {
    // Two zeros show hyphens in place of digits. The side-story call below, with 0 and 5, pads
    // both parts and shows 00:05.
    EXPECT_EQ(files(NumberCreater::createTime(0, 0), 0),
              (std::vector<std::string>{"sorelune_time_hyphen.png", "sorelune_time_hyphen.png",
                                        "sorelune_time_colon.png", "sorelune_time_hyphen.png",
                                        "sorelune_time_hyphen.png"}));
    EXPECT_EQ(files(SideStoryNumberCreater::createTime(0, 5), 0),
              (std::vector<std::string>{timeDigit(0), timeDigit(0), "sorelune_time_colon.png", timeDigit(0),
                                        timeDigit(5)}));
    korrin2d::Layer* layer = NumberCreater::createTime(12, 34);
    EXPECT_EQ(files(layer, 0),
              (std::vector<std::string>{timeDigit(1), timeDigit(2), "sorelune_time_colon.png", timeDigit(3),
                                        timeDigit(4)}));
    // For 12 and 34 this is 21 + 22 + 7 + 23 + 24 = 97, with the colon taking its own 7 units.
    EXPECT_EQ(layer->getContentSize().width,
              digitWidth(1) + digitWidth(2) + 7 + digitWidth(3) + digitWidth(4));
}

TEST_F(NumberCreaterTest, MissingPictureIsSkipped) {
    std::filesystem::remove(dir_ + "/res/Numbers/sorelune_num_number_3.png");
    // The lookup cache is dropped as well, as a path found before the removal could otherwise
    // still be returned.
    korrin2d::FileUtils::getInstance()->purgeCachedEntries();
    korrin2d::Layer* layer = NumberCreater::createNum(34, false);
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(files(layer, 0), std::vector<std::string>{num(4)});
    // The missing 3 leaves no gap: the width is the 24 units of digit 4 alone.
    EXPECT_EQ(layer->getContentSize().width, digitWidth(4));
}
