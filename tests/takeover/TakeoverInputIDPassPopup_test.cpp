/*
 * Drives the popup in which a player types an ID and password, either to register a save or to
 * transfer one. The fixture opens it with a recording receiver, fills the edit boxes and taps the
 * real buttons. The tests then compare what the receiver heard with what is still on screen: a
 * broken input rule must stop at a message box, a valid entry must reach the receiver, and closing
 * must follow a fixed order.
 */
#include "takeover/TakeoverInputIDPassPopup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/CoreTestWorld.h"
#include "core/LanguageManager.h"
#include "core/PopupModalLayer.h"
#include "korrin2d/files/FileUtils.h"
#include "korrin2d/scene/Label.h"
#include "story/PictureFiles.h"
#include "takeover/TakeoverScene.h"
#include "takeover/TakeoverUtils.h"

namespace {

// Writes each callback down as text, so a test can compare mode, ID and password in one string,
// such as "transfer ABC_12 x_9_Y_".
struct Receiver : TakeoverInputIDPassPopupCallBack {
    void onInputIDPassPopupInputFinish(bool transfer, std::string id, std::string password) override {
        entries.push_back((transfer ? "transfer " : "register ") + id + " " + password);
    }
    void onInputIDPassPopupClose() override {
        // The popup is still up and the flag not yet set when the receiver hears of the close.
        closes.push_back(std::string(popupAlive.get() ? "alive" : "gone") +
                         (TakeoverScene::is_front ? " front" : ""));
    }
    std::vector<std::string> entries, closes;
    // Watches the popup without keeping it alive, which lets the close callback tell whether it
    // still exists.
    korrin2d::WeakRef<korrin2d::Node> popupAlive;
};

class TakeoverInputIDPassPopupTest : public ::testing::Test {
protected:
    void SetUp() override {
        // localized() reads the selected language too, so expected and shown texts come from the
        // same table.
        LanguageManager::getInstance()->setSelectedLanguage(0);
        // The shipped resources lack the execute button and the field picture: stand-ins of their sizes.
        const std::string dir = world.harness.writablePath() + "pictures/";
        picture_files::writePng(dir + "Common/sorelune_btn_execute.png", 220, 72);
        picture_files::writePng(dir + "Common/form.png", 200, 80);
        // The folder must be on the search path before a popup is created, or its pictures would
        // not be found.
        korrin2d::FileUtils::getInstance()->addSearchPath(dir);
    }
    // The edit boxes exist only after the opening has run, so tests must go through here before
    // touching them. The receiver belongs to the fixture and outlives the call.
    TakeoverInputIDPassPopup* open(bool transfer) {
        TakeoverInputIDPassPopup* popup =
            TakeoverInputIDPassPopup::create(750)->setParam(transfer, &receiver);
        EXPECT_EQ(popup->idEditBox, nullptr);  // built when the opening ends
        popup->show();
        world.harness.runFor(0.5);
        receiver.popupAlive = popup;
        return popup;
    }
    // Takes direct children of the frame only, so labels nested inside buttons or edit boxes do
    // not upset the counts and indexes used below.
    std::vector<korrin2d::Label*> labels(TakeoverInputIDPassPopup* popup) {
        std::vector<korrin2d::Label*> out;
        for (korrin2d::Node* child : popup->frame->getChildren())
            if (auto* label = dynamic_cast<korrin2d::Label*>(child))
                out.push_back(label);
        return out;
    }
    // The boxes may hold stored initial texts or the previous case's entry. Emptying both first
    // makes the result depend on this entry alone.
    void type(TakeoverInputIDPassPopup* popup, const std::string& id, const std::string& password) {
        popup->idEditBox->setText("");
        popup->passwordEditBox->setText("");
        popup->idEditBox->simulateInput(id);
        popup->passwordEditBox->simulateInput(password);
    }
    bool execute() { return world.harness.tap(world.harness.findSprite("Common/sorelune_btn_execute.png")); }
    std::string localized(const char* key) {
        return LanguageManager::getInstance()->LocalizedString(key, "none");
    }

    CoreTestWorld world{CoreTestWorld::Resources::Sample};
    Receiver receiver;
};

}  // namespace

TEST_F(TakeoverInputIDPassPopupTest, TheFirstBrokenRuleIsReportedElseTheReceiverGetsTheEntry) {
    // ID rules come before password rules: "abc-def" with an empty password reports the ID. "日本"
    // is two characters but six bytes in UTF-8, and it gets the message about characters, not the
    // one about length. The accepted rows cover capitals, digits, underscores and the longest
    // entry, 64 characters.
    const struct {
        std::string id, password;
        const char* key;  // nullptr: the receiver gets it
    } cases[] = {
        {"", "", "IDは6文字以上で\n入力してください"},
        {"abcde", "abc_12", "IDは6文字以上で\n入力してください"},
        {"abc-def", "", "使用できない文字が\nIDに含まれています"},
        {"日本", "abc_12", "使用できない文字が\nIDに含まれています"},
        {"abc_12", "abcde", "Passwordは6文字以上で\n入力してください"},
        {"abc_12", "abc de", "使用できない文字が\nPasswordに含まれています"},
        {"abc_12", "abcdé1", "使用できない文字が\nPasswordに含まれています"},
        {"ABC_12", "x_9_Y_", nullptr},
        {std::string(64, 'a'), std::string(64, 'b'), nullptr},
    };
    TakeoverInputIDPassPopup* popup = open(true);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id + " / " + c.password);
        type(popup, c.id, c.password);
        // Entries pile up over the whole table, so each case compares against the count just
        // before its own tap.
        const size_t entriesBefore = receiver.entries.size();
        ASSERT_TRUE(execute());
        world.harness.runFor(0.5);
        // The search starts at the popup because the message box is added as its child.
        auto* box = dynamic_cast<PopupModalLayer*>(world.harness.findByClassName("PopupModalLayer", popup));
        if (c.key == nullptr) {
            EXPECT_EQ(box, nullptr);
            ASSERT_EQ(receiver.entries.size(), entriesBefore + 1);
            EXPECT_EQ(receiver.entries.back(), "transfer " + c.id + " " + c.password);
            continue;
        }
        EXPECT_EQ(receiver.entries.size(), entriesBefore);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->getParent(), popup);
        EXPECT_EQ(box->getLocalZOrder(), 100);
        EXPECT_EQ(box->getType(), POPUP_TYPE_OK);
        // substr counts bytes, so only the opening of the message is looked for.
        EXPECT_NE(world.harness.findLabelContaining(localized(c.key).substr(0, 10), box), nullptr);
        // OK closes only the box; the fields keep what was typed.
        ASSERT_TRUE(world.harness.tap(world.harness.findSprite("Common/sorelune_btn_ok.png", box)));
        world.harness.runFor(0.5);
        EXPECT_EQ(world.harness.findByClassName("PopupModalLayer", popup), nullptr);
        EXPECT_EQ(receiver.popupAlive.get(), popup);
        EXPECT_EQ(std::string(popup->idEditBox->getText()), c.id);
        EXPECT_EQ(std::string(popup->passwordEditBox->getText()), c.password);
    }
    // Execute twice with a valid entry calls the receiver twice; the popup stays.
    ASSERT_TRUE(execute());
    // Two accepted rows in the table plus this tap make three. The boxes still hold the last row's
    // 64-character entry.
    EXPECT_EQ(receiver.entries.size(), 3u);
    EXPECT_EQ(receiver.popupAlive.get(), popup);
}

TEST_F(TakeoverInputIDPassPopupTest, TypingStopsAtSixtyFourCharacters) {
    TakeoverInputIDPassPopup* popup = open(false);
    // One character over the limit is cut off by the box itself, so the longest entry that can be
    // typed is also the longest one the table above accepts.
    type(popup, std::string(65, 'a'), std::string(65, 'b'));
    EXPECT_EQ(std::string(popup->idEditBox->getText()), std::string(64, 'a'));
    EXPECT_EQ(std::string(popup->passwordEditBox->getText()), std::string(64, 'b'));
}

TEST_F(TakeoverInputIDPassPopupTest, BothModesTitlesLinesAndInitialTexts) {
    // Stored before either popup opens, because the register mode takes its initial texts from
    // here. The transfer mode must ignore them and start empty.
    TakeoverUtils::setUserInputId("alice_01");
    TakeoverUtils::setUserInputPassword("secret_01");
    for (bool transfer : {false, true}) {
        SCOPED_TRACE(transfer);
        TakeoverInputIDPassPopup* popup = open(transfer);
        const std::vector<korrin2d::Label*> all = labels(popup);
        ASSERT_FALSE(all.empty());
        EXPECT_EQ(all[0]->getString(), localized(transfer ? "TakeOverExecTitle" : "TakeOverMakeTitle"));
        EXPECT_FLOAT_EQ(all[0]->getPositionY(), 680);
        const std::string message =
            transfer ? localized("TakeOverExecWarning") + "\n\n" + localized("TakeOverExecWarningCharacter")
                     : localized("TakeOverMakeWarning");
        // Each line of the message becomes its own label, so the count is one more than the number
        // of line breaks.
        size_t n = 1;
        for (char ch : message)
            n += ch == '\n';
        ASSERT_EQ(all.size(), 1 + n);
        for (size_t i = 0; i < n; ++i) {
            EXPECT_FLOAT_EQ(all[1 + i]->getPositionX(), 282);
            // The block moves up by 12 for each extra line and its lines lie 20 apart. One line
            // sits at 435, while three sit at 459, 439 and 419.
            EXPECT_FLOAT_EQ(all[1 + i]->getPositionY(), 375 + 60 + 12.0f * (n - 1) - 20.0f * i);
        }
        if (transfer) {
            // The double line break leaves an empty line before the closing warning. It is the
            // second-last label as long as that warning is a single line.
            EXPECT_EQ(all[1 + n - 2]->getString(), "");  // the empty middle line keeps its slot
        }
        // The boxes are fetched by tag, 500 for the ID and 600 for the password, so these numbers
        // must stay as they are.
        auto* id = dynamic_cast<korrin2d::EditBox*>(popup->frame->getChildByTag(500));
        auto* password = dynamic_cast<korrin2d::EditBox*>(popup->frame->getChildByTag(600));
        ASSERT_NE(id, nullptr);
        ASSERT_NE(password, nullptr);
        EXPECT_FLOAT_EQ(id->getPositionY(), 220);
        EXPECT_FLOAT_EQ(password->getPositionY(), 160);
        EXPECT_EQ(password->getInputFlag(), korrin2d::EditBox::InputFlag::PASSWORD);
        EXPECT_EQ(id->getInputFlag(), korrin2d::EditBox::InputFlag::INITIAL_CAPS_ALL_CHARACTERS);
        EXPECT_EQ(std::string(id->getText()), transfer ? "" : "alice_01");
        EXPECT_EQ(std::string(password->getText()), transfer ? "" : "secret_01");
        popup->dismiss();
        world.step();
    }
}

TEST_F(TakeoverInputIDPassPopupTest, CloseTellsTheReceiverThenDismissesThenSetsTheFlag) {
    TakeoverScene::registerStatics();
    // Starts out false so that " front" in the receiver's record, or true at the end, can only
    // come from this close.
    TakeoverScene::is_front = false;
    open(false);
    ASSERT_TRUE(world.harness.tap(world.harness.findSprite("Common/sorelune_btn_x_close.png")));
    world.step();
    ASSERT_EQ(receiver.closes.size(), 1u);
    // "alive" without " front" proves the order: the receiver is called first, and the popup goes
    // and the flag is set after that.
    EXPECT_EQ(receiver.closes[0], "alive");
    EXPECT_EQ(receiver.popupAlive.get(), nullptr);
    EXPECT_TRUE(TakeoverScene::is_front);
    EXPECT_TRUE(receiver.entries.empty());
}
