/*
 * Opens the notice about the changed takeover function and checks that its title and lines are the
 * same, at the same places, whichever language is selected, and that its close button destroys it.
 * Each test opens the popup through the fixture and reads the labels from its frame.
 */
#include "takeover/TakeoverChangeNotice.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/CoreTestWorld.h"
#include "core/LanguageManager.h"
#include "korrin2d/scene/Label.h"

namespace {

class TakeoverChangeNoticeTest : public ::testing::Test {
protected:
    // Half a second of frames lets the opening finish before a test reads or taps anything.
    TakeoverChangeNotice* open() {
        TakeoverChangeNotice* popup = TakeoverChangeNotice::create(700);
        popup->show();
        world.harness.runFor(0.5);
        return popup;
    }
    // The frame's labels, title first, in the order they were added.
    std::vector<korrin2d::Label*> labels(TakeoverChangeNotice* popup) {
        return world.harness.findAll<korrin2d::Label>(popup->frame);
    }
    CoreTestWorld world{CoreTestWorld::Resources::Sample};
};

}  // namespace

TEST_F(TakeoverChangeNoticeTest, FixedTextInEveryLanguageAtItsPlaces) {
    std::vector<std::string> first;
    for (int language : {0, 1, 2}) {
        SCOPED_TRACE(language);
        LanguageManager::getInstance()->setSelectedLanguage(language);
        TakeoverChangeNotice* popup = open();
        EXPECT_EQ(popup->popupHeight(), 700);
        EXPECT_FALSE(popup->withRectangleAD());
        const std::vector<korrin2d::Label*> all = labels(popup);
        // One title and fifteen text lines.
        ASSERT_EQ(all.size(), 16u);
        EXPECT_EQ(all[0]->getString(), TakeoverChangeNotice::kTitle);
        EXPECT_FLOAT_EQ(all[0]->getPositionY(), 620);
        EXPECT_FLOAT_EQ(all[0]->getPositionX(), 282);
        std::vector<std::string> texts;
        for (size_t i = 1; i < all.size(); ++i) {
            texts.push_back(all[i]->getString());
            EXPECT_FLOAT_EQ(all[i]->getPositionX(), 40);
            // Lines run downwards 32 apart: the first at 554, the second at 522, the fifteenth at
            // 106.
            EXPECT_FLOAT_EQ(all[i]->getPositionY(), 554 - 32.0f * (i - 1));
            EXPECT_EQ(all[i]->getAnchorPoint(), korrin2d::Vec2(0, 0.5f));
        }
        // Blank lines hold a single space and still take up a slot in the spacing.
        EXPECT_EQ(texts[1], " ");
        EXPECT_EQ(texts[4], " ");
        EXPECT_EQ(texts[10], " ");
        EXPECT_EQ(texts[0], "　　引継ぎ機能の仕様を変更致しました。");
        EXPECT_EQ(texts[14], "　　　ますようお願い致します。");
        // The first language supplies the reference, and the other two must match it line for
        // line.
        if (first.empty())
            first = texts;
        EXPECT_EQ(texts, first);
        popup->dismiss();
        world.step();
    }
}

TEST_F(TakeoverChangeNoticeTest, TheCloseButtonDismisses) {
    LanguageManager::getInstance()->setSelectedLanguage(0);
    TakeoverChangeNotice* popup = open();
    // The weak reference turns null when the popup is destroyed, so the raw pointer is not touched
    // after the tap.
    korrin2d::WeakRef<korrin2d::Node> alive(popup);
    ASSERT_TRUE(world.harness.tap(world.harness.findSprite("Common/sorelune_btn_x_close.png")));
    world.step();
    EXPECT_EQ(alive.get(), nullptr);
}
