/*
 * Steps a label that reveals its text over several frames and checks what is visible after each
 * one. Labels made by addLabel sit in the world's scene, because the reveal moves on only there,
 * and report completion through a plain function that counts its calls. The last test covers the
 * two free functions that count and cut UTF-8 text by character.
 */
#include "core/LabelAttributedTTF.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CoreTestWorld.h"

namespace {

// A global, since the callback is a plain function with no context. SetUp sets it back to 0 before
// each test.
int g_endCalls = 0;
void onEnd() {
    ++g_endCalls;
}

// Ten three-byte characters.
const std::string kTenKana = "あいうえおかきくけこ";

class LabelAttributedTTFTest : public ::testing::Test {
protected:
    void SetUp() override { g_endCalls = 0; }

    // The pace is set before the label joins the scene, so the first frame already uses it. With
    // the cycle at 2, speed 2 shows two more characters on every second frame and speed 1 shows
    // one more on each frame.
    LabelAttributedTTF* addLabel(const std::string& text, unsigned int speed) {
        LabelAttributedTTF* label = LabelAttributedTTF::create(text.c_str(), "", 24);
        label->setAnimationEnd(onEnd);
        label->setDispCycle(2);
        label->setDispSpeed(speed);
        world.scene->addChild(label);
        return label;
    }

    CoreTestWorld world;
};

TEST_F(LabelAttributedTTFTest, StartsEmptyWithItsDefaults) {
    LabelAttributedTTF* label = LabelAttributedTTF::create("abc", "", 24);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getString(), "");
    EXPECT_EQ(label->getFullText(), "abc");
    EXPECT_EQ(label->getDispIndex(), 0u);
    EXPECT_EQ(label->getDispCycle(), 5u);
    EXPECT_EQ(label->getDispSpeed(), 1u);
    EXPECT_FALSE(label->getIsAllCharDisplayed());
    EXPECT_EQ(label->getHorizontalAlignment(), korrin2d::TextHAlignment::LEFT);
    EXPECT_EQ(label->getVerticalAlignment(), korrin2d::TextVAlignment::TOP);
}

TEST_F(LabelAttributedTTFTest, SpeedTwoStepsEverySecondFrameAndEndsOnce) {
    LabelAttributedTTF* label = addLabel(kTenKana, 2);
    std::vector<std::string> shown;
    for (int frame = 1; frame <= 10; ++frame) {
        world.step(1);
        shown.push_back(label->getString());
    }
    // substr counts bytes and each kana takes three, so 6 bytes are two characters. Nothing shows
    // on frame 1, and the tenth character arrives on frame 10.
    const std::vector<std::string> expected = {
        "",
        kTenKana.substr(0, 6),
        kTenKana.substr(0, 6),
        kTenKana.substr(0, 12),
        kTenKana.substr(0, 12),
        kTenKana.substr(0, 18),
        kTenKana.substr(0, 18),
        kTenKana.substr(0, 24),
        kTenKana.substr(0, 24),
        kTenKana,
    };
    EXPECT_EQ(shown, expected);
    EXPECT_TRUE(label->getIsAllCharDisplayed());
    EXPECT_EQ(g_endCalls, 1);
    // More frames after completion must not call the end function again.
    world.step(30);
    EXPECT_EQ(g_endCalls, 1);
    EXPECT_EQ(label->getString(), kTenKana);
}

TEST_F(LabelAttributedTTFTest, SpeedOneStepsEveryFrame) {
    LabelAttributedTTF* label = addLabel("abcd", 1);
    world.step(1);
    EXPECT_EQ(label->getString(), "a");
    world.step(1);
    EXPECT_EQ(label->getString(), "ab");
    world.step(1);
    EXPECT_EQ(label->getString(), "abc");
    EXPECT_EQ(g_endCalls, 0);
    world.step(1);
    EXPECT_EQ(label->getString(), "abcd");
    EXPECT_EQ(g_endCalls, 1);
}

TEST_F(LabelAttributedTTFTest, ShowingAllDuringTheRevealEndsItOnce) {
    LabelAttributedTTF* label = addLabel(kTenKana, 2);
    // Two of the ten characters are out by now, so the call below really cuts a running reveal
    // short.
    world.step(2);
    label->dispAllCharacters();
    EXPECT_EQ(label->getString(), kTenKana);
    EXPECT_EQ(g_endCalls, 1);
    world.step(20);
    // Asking again once everything is shown changes nothing and does not count as a second end.
    label->dispAllCharacters();
    EXPECT_EQ(g_endCalls, 1);
    EXPECT_EQ(label->getString(), kTenKana);
}

TEST_F(LabelAttributedTTFTest, AnEmptyTextNeverCompletes) {
    LabelAttributedTTF* label = addLabel("", 1);
    world.step(60);
    EXPECT_FALSE(label->getIsAllCharDisplayed());
    EXPECT_EQ(g_endCalls, 0);
    // Even a complete flag is cleared again while there is no text.
    label->setIsAllCharDisplayed(true);
    world.step(1);
    EXPECT_FALSE(label->getIsAllCharDisplayed());
}

TEST_F(LabelAttributedTTFTest, TheRevealPausesOffTheSceneGraph) {
    LabelAttributedTTF* label = addLabel("abcdef", 1);
    world.step(2);
    EXPECT_EQ(label->getString(), "ab");
    // The scene's reference goes away with the removal, so this one keeps the label alive until it
    // is added again; only then may it be released.
    label->retain();
    label->removeFromParentAndCleanup(false);
    world.step(10);
    EXPECT_EQ(label->getString(), "ab");
    world.scene->addChild(label);
    label->release();
    // The reveal goes on from "ab" to "abc": the ten frames spent outside the scene are not made
    // up for.
    world.step(1);
    EXPECT_EQ(label->getString(), "abc");
}

TEST_F(LabelAttributedTTFTest, SetTextKeepsTheIndexAndResetStartsOver) {
    LabelAttributedTTF* label = addLabel("abcdef", 1);
    world.step(2);
    // The index stays at 2, so the next step shows three characters of the new text.
    label->setText("uvwxyz");
    world.step(1);
    EXPECT_EQ(label->getString(), "uvw");
    // This clears the full text as well as the index and the visible part, so a new text is needed
    // before anything can be revealed.
    label->initKeyWordsVisualInfo();
    EXPECT_EQ(label->getDispIndex(), 0u);
    EXPECT_EQ(label->getString(), "");
    EXPECT_EQ(label->getFullText(), "");
}

TEST(LabelAttributedTTFText, CountsAndCutsByLeadByte) {
    // Seven bytes but three characters: two of three bytes each and one of a single byte.
    EXPECT_EQ(getMuitiByteStringLengthTTF("日本a"), 3);
    EXPECT_EQ(getMuitiByteStringLengthTTF(""), 0);
    EXPECT_EQ(getMuitiByteStringLengthTTF(nullptr), 0);
    EXPECT_EQ(getFrontMuitiByteStringTTF("abc", 0), "abc");
    // A count beyond the end gives the whole text.
    EXPECT_EQ(getFrontMuitiByteStringTTF("abc", 9), "abc");
    EXPECT_EQ(getFrontMuitiByteStringTTF("日本a", 1), "日");
    // The lead byte E6 announces three bytes but only two are there. The cut stops at the end of
    // the string instead of reading past it.
    EXPECT_EQ(getFrontMuitiByteStringTTF("a\xE6\x97", 2), "a\xE6\x97");
    EXPECT_EQ(getFrontMuitiByteStringTTF(nullptr, 2), "");
}

}  // namespace
