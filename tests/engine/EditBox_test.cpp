/*
 * Feeds text to edit boxes through simulateInput and checks the stored text, the filters and the
 * calls made to the delegate. Input passes through the mode filter and then the length limit
 * before it is kept, and the delegate hears of it in a fixed order. Further tests cover the
 * settings, a background image that can't be found, and a delegate that is freed before the box.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "korrin2d/base/Log.h"
#include "korrin2d/scene/EditBox.h"
#include "korrin2d/scene/Sprite.h"

namespace {

using korrin2d::EditBox;
using korrin2d::Size;

class RecordingDelegate : public korrin2d::EditBoxDelegate {
public:
    void editBoxEditingDidBegin(EditBox*) override { calls.push_back("began"); }
    void editBoxEditingDidEnd(EditBox* box) override {
        // The text is read from the box and not from an argument, so this entry proves that the
        // box already holds the new text when editing ends.
        calls.push_back(std::string("ended:") + box->getText());
    }
    void editBoxTextChanged(EditBox*, const std::string& text) override {
        calls.push_back("changed:" + text);
    }
    void editBoxReturn(EditBox*) override { calls.push_back("return"); }
    std::vector<std::string> calls;
};

EditBox* makeBox() {
    return EditBox::create(Size(400, 40), korrin2d::Scale9Sprite::create());
}

TEST(EditBox, SimulatedInputRunsTheDelegateInOrder) {
    EditBox* box = makeBox();
    ASSERT_NE(box, nullptr);
    RecordingDelegate delegate;
    box->setDelegate(&delegate);
    box->simulateInput("Alice");
    EXPECT_EQ(delegate.calls, (std::vector<std::string>{"began", "changed:Alice", "ended:Alice", "return"}));
    EXPECT_STREQ(box->getText(), "Alice");
}

// One filter test: what is typed and what should remain. The name becomes part of the test's name,
// so googletest needs it unique and made of letters, digits or underscores. A maxLength of -1 sets
// no limit.
struct FilterCase {
    const char* name;
    EditBox::InputMode mode;
    int maxLength;
    std::string typed;
    std::string kept;
};

class EditBoxFilters : public ::testing::TestWithParam<FilterCase> {};

TEST_P(EditBoxFilters, AppliesModeAndMaxLength) {
    const FilterCase& c = GetParam();
    EditBox* box = makeBox();
    ASSERT_NE(box, nullptr);
    box->setInputMode(c.mode);
    box->setMaxLength(c.maxLength);
    box->simulateInput(c.typed);
    EXPECT_EQ(std::string(box->getText()), c.kept);
}

// The second case fixes the order of the filters: "9x87" becomes "987" and is then cut to "98",
// while cutting first would leave only "9". The third types three characters of three bytes each
// and keeps two whole ones, six bytes, so the limit counts characters and not bytes.
INSTANTIATE_TEST_SUITE_P(
    EditBox, EditBoxFilters,
    ::testing::Values(FilterCase{"NumericKeepsDigits", EditBox::InputMode::NUMERIC, -1, "1a2-3 ", "123"},
                      FilterCase{"NumericThenMaxLength", EditBox::InputMode::NUMERIC, 2, "9x87", "98"},
                      FilterCase{"MaxLengthCountsUtf8Characters", EditBox::InputMode::SINGLE_LINE, 2,
                                 "\xe3\x81\x82\xe3\x81\x84\xe3\x81\x86", "\xe3\x81\x82\xe3\x81\x84"},
                      FilterCase{"SingleLineDropsLineBreaks", EditBox::InputMode::SINGLE_LINE, -1, "ab\ncd\r",
                                 "abcd"},
                      FilterCase{"NoLimitKeepsAll", EditBox::InputMode::SINGLE_LINE, -1, "abc", "abc"}),
    [](const ::testing::TestParamInfo<FilterCase>& info) { return std::string(info.param.name); });

TEST(EditBox, KeepsSettings) {
    EditBox* box = makeBox();
    ASSERT_NE(box, nullptr);
    box->setInputFlag(EditBox::InputFlag::PASSWORD);
    box->setPlaceHolder("ID");
    box->setText("secret");
    EXPECT_EQ(box->getInputFlag(), EditBox::InputFlag::PASSWORD);
    EXPECT_STREQ(box->getPlaceHolder(), "ID");
    EXPECT_STREQ(box->getText(), "secret");
    EXPECT_FLOAT_EQ(box->getContentSize().width, 400);
    // A null pointer empties the text, and the getter still returns a valid empty string.
    box->setText(nullptr);
    EXPECT_STREQ(box->getText(), "");
}

TEST(EditBox, MissingBackgroundStillTakesText) {
    std::vector<std::string> logs;
    korrin2d::setLogSink([&](const std::string& line) { logs.push_back(line); });
    EditBox* box = EditBox::create(Size(305, 49), "Intro/no_such_form.png");
    // The sink refers to the local vector and is needed only while the box is created, since that
    // is when the missing image is reported.
    korrin2d::setLogSink(nullptr);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getBackgroundSprite(), nullptr);
    EXPECT_FALSE(logs.empty());
    box->simulateInput("Rin");
    EXPECT_STREQ(box->getText(), "Rin");
}

}  // namespace

namespace {

// A screen passing itself as the delegate.
class DelegateScreen : public korrin2d::Node, public RecordingDelegate {};

}  // namespace

// The screen that was the box's delegate is freed while the box lives on (a dialog kept by another node):
// the input still fills the box, and the delegate's calls are dropped with one log line.
TEST(EditBox, ADelegateFreedBeforeTheInputGetsNoCalls) {
    std::vector<std::string> lines;
    korrin2d::setLogSink([&](const std::string& line) { lines.push_back(line); });
    EditBox* box = makeBox();
    // The test holds its own reference, so the box is sure to outlive the screen; the release at
    // the end balances it.
    box->retain();
    auto* screen = new DelegateScreen();
    box->setDelegate(screen);
    // The screen came from new and was never autoreleased, so this drops its only reference and
    // frees it at once. The box must notice this itself, as nobody sets its delegate to null.
    screen->release();
    EXPECT_EQ(box->getDelegate(), nullptr);
    box->simulateInput("Bob");
    EXPECT_STREQ(box->getText(), "Bob");
    // An input normally makes four delegate calls, but the loss is reported once, not once per
    // call.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "EditBox delegate dropped: its receiver was freed"), 1);
    korrin2d::setLogSink({});
    box->release();
}
