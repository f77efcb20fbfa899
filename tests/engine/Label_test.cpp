/*
 * Checks how Label turns text, a font size and optional fixed dimensions into lines and a content
 * size, using exact expected numbers. A table of cases runs through one parameterised test, where
 * each row creates a label and compares its size, its lines and its line count. The separate tests
 * cover what the table can't: remeasuring after setters, character counting, the log line for a
 * font that can't be loaded, and colour and outline state. The expected values hold only for the
 * fixed advance and line height stated above the table.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "korrin2d/base/Log.h"
#include "korrin2d/scene/Label.h"

namespace {

using korrin2d::Label;
using korrin2d::Size;

struct MetricsCase {
    // Becomes the last part of the generated test name, so it must be unique in the table and use
    // only letters, digits and underscores.
    const char* name;
    std::string text;
    float fontSize;
    // A zero width lets the text set its own width. A width with zero height wraps the text there
    // and lets the line count set the height, while two non-zero values fix the size outright.
    Size dimensions;
    // A fixed width is reported as given, not as the longest line: "hello world foo" in 30 stays
    // 30 wide although "hello" needs only 25.
    Size expectedSize;
    // The space at which a line wraps belongs to neither line. A trailing newline yields an empty
    // last line, but empty text yields no line at all.
    std::vector<std::string> expectedLines;
};

class LabelMetrics : public ::testing::TestWithParam<MetricsCase> {};

TEST_P(LabelMetrics, MeasuresAndWrapsDeterministically) {
    const MetricsCase& c = GetParam();
    Label* label = Label::createWithTTF(c.text, "", c.fontSize, c.dimensions);
    ASSERT_NE(label, nullptr);
    EXPECT_FLOAT_EQ(label->getContentSize().width, c.expectedSize.width);
    EXPECT_FLOAT_EQ(label->getContentSize().height, c.expectedSize.height);
    EXPECT_EQ(label->getLines(), c.expectedLines);
    EXPECT_EQ(label->getStringNumLines(), static_cast<int>(c.expectedLines.size()));
}

// Advance 0.5 x size per character, line height 1.2 x size.
INSTANTIATE_TEST_SUITE_P(
    Label, LabelMetrics,
    ::testing::Values(
        MetricsCase{"SizedToText", "abcd", 20, Size::ZERO, Size(40, 24), {"abcd"}},
        MetricsCase{"NewlineBreaks", "ab\ncdef", 10, Size::ZERO, Size(20, 24), {"ab", "cdef"}},
        MetricsCase{"TrailingNewlineAddsLine", "ab\n", 10, Size::ZERO, Size(10, 24), {"ab", ""}},
        MetricsCase{"Utf8CountsCharacters",
                    "\xe3\x81\x82\xe3\x81\x84\xe3\x81\x86",
                    20,
                    Size::ZERO,
                    Size(30, 24),
                    {"\xe3\x81\x82\xe3\x81\x84\xe3\x81\x86"}},
        MetricsCase{"WidthOnlyWrapsAtSpaces",
                    "hello world foo",
                    10,
                    Size(30, 0),
                    Size(30, 36),
                    {"hello", "world", "foo"}},
        MetricsCase{"WidthOnlyKeepsWordsThatFit", "ab cd ef", 10, Size(25, 0), Size(25, 24), {"ab cd", "ef"}},
        MetricsCase{"LongWordBreaksBetweenCharacters",
                    "abcdefghij",
                    10,
                    Size(20, 0),
                    Size(20, 36),
                    {"abcd", "efgh", "ij"}},
        MetricsCase{"Utf8WrapsByCharacter",
                    "\xe3\x81\x82\xe3\x81\x84\xe3\x81\x86",
                    10,
                    Size(10, 0),
                    Size(10, 24),
                    {"\xe3\x81\x82\xe3\x81\x84", "\xe3\x81\x86"}},
        MetricsCase{
            "BothDimensionsFixTheSize", "hello world", 10, Size(100, 50), Size(100, 50), {"hello world"}},
        MetricsCase{"EmptyTextHasNoLines", "", 20, Size::ZERO, Size(0, 0), {}}),
    [](const ::testing::TestParamInfo<MetricsCase>& info) { return std::string(info.param.name); });

// Each setter must remeasure at once, with no frame in between. The width goes from 2 x 5 = 10 to
// 6 x 5 = 30, then to 6 x 10 = 60 at size 20.
TEST(Label, SetStringAndFontSizeRemeasure) {
    Label* label = Label::createWithSystemFont("ab", "Helvetica", 10);
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(label->isSystemFont());
    EXPECT_FLOAT_EQ(label->getContentSize().width, 10);
    label->setString("abcdef");
    EXPECT_FLOAT_EQ(label->getContentSize().width, 30);
    label->setSystemFontSize(20);
    EXPECT_FLOAT_EQ(label->getContentSize().width, 60);
    EXPECT_FLOAT_EQ(label->getContentSize().height, 24);
    // At 10 per character a width of 40 holds four of the six, so the text takes two lines of 24.
    label->setDimensions(40, 0);
    EXPECT_EQ(label->getStringNumLines(), 2);
    EXPECT_FLOAT_EQ(label->getContentSize().height, 48);
}

TEST(Label, StringLengthCountsUtf8Characters) {
    // The text is seven bytes but three characters. The literal is split before "a" because a hex
    // escape takes every hex digit that follows, and would swallow the "a".
    Label* label = Label::createWithTTF(
        "\xe3\x81\x82\xe3\x81\x84"
        "a",
        "", 12);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getStringLength(), 3);
}

TEST(Label, MissingFontFileFallsBackWithALogLine) {
    std::vector<std::string> logs;
    korrin2d::setLogSink([&](const std::string& line) { logs.push_back(line); });
    Label* missing = Label::createWithTTF("OK", "aaa", 16, Size(100, 40), korrin2d::TextHAlignment::CENTER,
                                          korrin2d::TextVAlignment::CENTER);
    // Taken between the two creations, so the last check can show that the second label logged
    // nothing.
    size_t afterMissing = logs.size();
    Label* defaultFont = Label::createWithTTF("OK", "", 16);
    // The sink refers to the local list, so it is removed before the first ASSERT, which could
    // return early and leave the sink with a dead reference.
    korrin2d::setLogSink(nullptr);

    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(missing->getString(), "OK");
    EXPECT_EQ(missing->getHorizontalAlignment(), korrin2d::TextHAlignment::CENTER);
    EXPECT_FLOAT_EQ(missing->getContentSize().width, 100);
    // An ASSERT, because the next checks index logs[0].
    ASSERT_EQ(afterMissing, 1u);
    EXPECT_EQ(logs[0].rfind("Label::initWithTTF", 0), 0u) << logs[0];
    EXPECT_NE(logs[0].find("aaa"), std::string::npos);
    ASSERT_NE(defaultFont, nullptr);
    EXPECT_EQ(logs.size(), afterMissing);
}

TEST(Label, KeepsColourAndOutline) {
    Label* label = Label::createWithTTF("x", "", 12);
    ASSERT_NE(label, nullptr);
    EXPECT_FALSE(label->isOutlineEnabled());
    label->setTextColor(korrin2d::Color4B(1, 2, 3, 4));
    label->enableOutline(korrin2d::Color4B::WHITE, 2);
    // Read after the white outline is set, to show that the outline colour doesn't replace the
    // text colour.
    EXPECT_EQ(label->getTextColor(), korrin2d::Color4B(1, 2, 3, 4));
    EXPECT_TRUE(label->isOutlineEnabled());
    EXPECT_EQ(label->getOutlineSize(), 2);
    label->disableEffect();
    EXPECT_FALSE(label->isOutlineEnabled());
}

}  // namespace
