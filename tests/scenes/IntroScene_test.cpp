/*
 * Types names into the name screen and checks what the edit box shows, what is stored and which
 * popup or screen follows. The same scene has two modes, chosen by its flag: true changes an
 * existing name and stays on the screen, false is the first run, which resets the saved game on
 * opening and goes on to the prologue when confirmed. Most checks read the world's key store, so
 * values are preset during boot, before the scene is shown. A name is cleaned in two places, when
 * editing ends and again on confirming, so box text and stored text can differ.
 */
#include "scenes/IntroScene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ScenesWorld.h"
#include "core/PopupModalLayer.h"
#include "korrin2d/scene/EditBox.h"
#include "korrin2d/scene/Label.h"
#include "korrin2d/scene/Menu.h"
#include "story/StoryScene.h"

namespace {

// These texts are looked up as whole labels, so the line break inside the first one is part of the
// match.
const char* const kCutMessage = "The name was too long,\nso part of it was removed.";
const char* const kEmptyMessage = "Please enter a name.";
const char* const kChangedMessage = "Your name has been changed.";

korrin2d::EditBox* nameBox(ScenesWorld& world) {
    return world.harness.find<korrin2d::EditBox>();
}

// firstRun has to match the flag the scene was opened with, since each mode has its own confirm
// picture. The function returns void because ASSERT_TRUE can't be used in one that returns a
// value.
void confirm(ScenesWorld& world, bool firstRun) {
    ASSERT_TRUE(world.harness.tap(world.harness.findSprite(
        firstRun ? "Intro/sorelune_btn_start.png" : "Intro/sorelune_btn_change_confirm.png")))
        << world.harness.dumpTree();
    world.harness.runFor(0.3);
}

// One typed text with its result after each of the two cleaning steps.
struct NameCase {
    const char* typed;
    const char* boxText;  // after editing ends
    bool cutMessage;
    const char* stored;  // "first_name" after confirm; null: refused as empty
};

class IntroSceneNames : public ::testing::TestWithParam<NameCase> {};

}  // namespace

// Each name is typed through the real edit box (its delegate ends the editing) and confirmed in the
// name-change mode, where the screen stays.
TEST_P(IntroSceneNames, CleansCutsAndStoresTheTypedName) {
    const NameCase c = GetParam();
    ScenesWorld world;
    ASSERT_TRUE(world.boot([&] { world.store()->setStringForKey("first_name", "Before"); }));
    world.show(IntroScene::scene(true));
    korrin2d::EditBox* box = nameBox(world);
    ASSERT_NE(box, nullptr);
    EXPECT_STREQ(box->getText(), "Before");

    box->simulateInput(c.typed);
    EXPECT_STREQ(box->getText(), c.boxText);
    world.harness.runFor(0.3);
    // Checked in both directions: the message must appear for a cut name and must stay away for
    // others.
    EXPECT_EQ(world.harness.findLabel(kCutMessage) != nullptr, c.cutMessage);
    // The cut message has to be gone before confirm() taps the button beneath and the next popup
    // is looked for.
    if (auto* cut = world.harness.find<PopupModalLayer>())
        cut->close();
    world.harness.step();

    confirm(world, false);
    if (c.stored) {
        EXPECT_EQ(world.store()->getStringForKey("first_name"), c.stored);
        EXPECT_NE(world.harness.findLabel(kChangedMessage), nullptr);
    } else {
        // A refused name leaves the earlier stored one untouched.
        EXPECT_EQ(world.store()->getStringForKey("first_name"), "Before");
        korrin2d::Node* refused = world.harness.findByTag(IntroScene::EMPTY_NAME_POPUP_TAG);
        ASSERT_NE(refused, nullptr);
        // The search is limited to the tagged popup, so the text has to be inside it.
        EXPECT_NE(world.harness.findLabel(kEmptyMessage, refused), nullptr);
    }
    EXPECT_NE(world.screen("IntroScene"), nullptr);
}

// Spaces (full-width ones too), quotes, semicolons and control characters go from both ends, but
// those inside stay: the third case keeps its inner tab in the box and stores it as a space. The
// limit is ten characters: eleven kana lose the last one and bring up the message. Ten emoji pass
// although they take 20 UTF-16 units or 40 UTF-8 bytes, so neither of those is what is counted.
// Three spaces shrink to nothing and are refused like an empty text.
INSTANTIATE_TEST_SUITE_P(
    IntroScene, IntroSceneNames,
    ::testing::Values(NameCase{"　Alice　", "Alice", false, "Alice"},
                      NameCase{"\"'Bob;\t\v\r\n", "Bob", false, "Bob"},
                      NameCase{"\tA\"b;c\td'e;", "A\"b;c\td'e", false, "A\"b;c d'e"},
                      NameCase{"あいうえおかきくけこ", "あいうえおかきくけこ", false, "あいうえおかきくけこ"},
                      NameCase{"あいうえおかきくけこさ", "あいうえおかきくけこ", true,
                               "あいうえおかきくけこ"},
                      NameCase{"😀😀😀😀😀😀😀😀😀😀", "😀😀😀😀😀😀😀😀😀😀", false, "😀😀😀😀😀😀😀😀😀😀"},
                      NameCase{"   ", "", false, nullptr}, NameCase{"", "", false, nullptr}));

// The single-line box drops line breaks as they are typed; a text that reaches it otherwise is stored
// without tabs or line breaks all the same.
TEST(IntroScene, AStoredNameNeverCarriesTabsOrLineBreaks) {
    ScenesWorld world;
    ASSERT_TRUE(world.boot());
    world.show(IntroScene::scene(true));
    // setText puts the text in without the typing path, so the cleaning seen here is the one done
    // on confirming. Tab, carriage return and line feed each become one space, and the box shows
    // the stored form afterwards.
    nameBox(world)->setText("A\tB\rC\nD");
    confirm(world, false);
    EXPECT_EQ(world.store()->getStringForKey("first_name"), "A B C D");
    EXPECT_STREQ(nameBox(world)->getText(), "A B C D");
}

TEST(IntroScene, TheFirstRunPutsEveryKeyOfANewGameInItsStartingState) {
    ScenesWorld world;
    // Apart from the hyper_happy and ultra_happy flags, the values differ from the starting state,
    // so a key that the reset misses shows up as a failure.
    auto preset = [&] {
        korrin2d::UserDefault* s = world.store();
        s->setIntegerForKey("ticket_num", 1);
        s->setIntegerForKey("select_character_id", 4);
        s->setIntegerForKey("select_event_character_id", 2);
        s->setIntegerForKey("select_typeof_story", 2);
        s->setStringForKey("last_name", "Old");
        s->setStringForKey("first_name", "Old");
        s->setIntegerForKey("album_old_tab", 1);
        s->setIntegerForKey("heart_stock_num", 0);
        s->setIntegerForKey("heart_stock_num_event2001", 0);
        s->setIntegerForKey("temp_continue_login_days_update", 1);
        s->setStringForKey("temp_last_login_update_time", "2026/12/01 00:00:00");
        // Ids run from 0 to 8, one more than the eight characters the selection popup shows; 8 is
        // the id the common prologue is played with.
        for (int chara = 0; chara < 9; ++chara) {
            const std::string n = std::to_string(chara);
            s->setStringForKey("story_progress_" + n, "3,1,4");
            s->setStringForKey("event_story_progress_" + n + "_2001", "2,1,2");
            for (const char* flag : {"super_happy", "happy", "normal", "hyper_happy", "ultra_happy"})
                s->setIntegerForKey(std::string("story_cleared_flag_") + flag + "_" + n, 1);
        }
        s->setIntegerForKey("prologue_state_event2001", 1);
        s->setBoolForKey("is_new_event", true);
    };
    auto expectStartingState = [&] {
        korrin2d::UserDefault* s = world.store();
        // The fallbacks (-1, "x", and true further down) are never the expected value, so a key
        // that is missing from the store fails as well.
        EXPECT_EQ(s->getIntegerForKey("ticket_num", -1), 5);
        EXPECT_EQ(s->getIntegerForKey("select_character_id", -1), 0);
        EXPECT_EQ(s->getIntegerForKey("select_event_character_id", -1), 0);
        EXPECT_EQ(s->getIntegerForKey("select_typeof_story", -1), 1);
        EXPECT_EQ(s->getStringForKey("last_name", "x"), "");
        EXPECT_EQ(s->getStringForKey("first_name", "x"), "");
        EXPECT_EQ(s->getIntegerForKey("album_old_tab", -1), 0);
        EXPECT_EQ(s->getIntegerForKey("heart_stock_num", -1), 5);
        EXPECT_EQ(s->getIntegerForKey("heart_stock_num_event2001", -1), 5);
        EXPECT_EQ(s->getIntegerForKey("temp_continue_login_days_update", -1), 0);
        EXPECT_EQ(s->getStringForKey("temp_last_login_update_time", "x"), "");
        for (int chara = 0; chara < 9; ++chara) {
            const std::string n = std::to_string(chara);
            EXPECT_EQ(s->getStringForKey("story_progress_" + n), "1,1,1") << chara;
            EXPECT_EQ(s->getStringForKey("event_story_progress_" + n + "_2001"), "1,1,1") << chara;
            for (const char* flag : {"super_happy", "happy", "normal"})
                EXPECT_EQ(s->getIntegerForKey(std::string("story_cleared_flag_") + flag + "_" + n, -1), 0);
            // Unlike the three flags above, these two are expected to be 1 after the reset, the
            // same value that the preset wrote.
            for (const char* flag : {"hyper_happy", "ultra_happy"})
                EXPECT_EQ(s->getIntegerForKey(std::string("story_cleared_flag_") + flag + "_" + n, -1), 1);
        }
        EXPECT_EQ(s->getIntegerForKey("prologue_state_event2001", -1), 0);
        EXPECT_FALSE(s->getBoolForKey("is_new_event", true));
    };

    ASSERT_TRUE(world.boot(preset));
    // Opening the screen is enough for the reset; nothing is tapped or confirmed before the check.
    world.show(IntroScene::scene(false));
    expectStartingState();
    korrin2d::EditBox* box = nameBox(world);
    ASSERT_NE(box, nullptr);
    // The stored first_name was just found empty, so the name offered in the box isn't saved by
    // opening the screen.
    EXPECT_STRNE(box->getText(), "");  // a random default name

    // Leaving through the exit dialog and starting again resets again.
    preset();
    // The old values were written again just before, so the second opening has something to undo.
    ASSERT_TRUE(world.restart());
    world.show(IntroScene::scene(false));
    expectStartingState();
}

TEST(IntroScene, TheFirstRunConfirmStartsTheCommonPrologueOnce) {
    ScenesWorld world;
    ASSERT_TRUE(world.boot());
    world.show(IntroScene::scene(false));
    nameBox(world)->simulateInput("Mira");
    korrin2d::Node* start = world.harness.findSprite("Intro/sorelune_btn_start.png");
    ASSERT_TRUE(world.harness.tap(start));
    // One step lets the first tap take effect, so the second tap falls into the running fade.
    world.harness.step();
    // A second tap while the fade runs starts no second scene change.
    world.harness.tap(start);
    EXPECT_EQ(world.store()->getStringForKey("first_name"), "Mira");
    // Name and story type are already stored here, before the story screen has come up.
    EXPECT_EQ(world.store()->getIntegerForKey("select_typeof_story", -1), 3);
    EXPECT_EQ(world.store()->getIntegerForKey("install_state", 0), 0);
    ASSERT_TRUE(world.waitForScreen("StoryScene", 0.6));
    auto* story = dynamic_cast<StoryScene*>(world.screen("StoryScene"));
    ASSERT_NE(story, nullptr);
    EXPECT_EQ(story->getTag(), 10001);
    EXPECT_EQ(story->chara_id, 8);
    EXPECT_EQ(story->mode_type, MODE_TYPE_PROLOGUE);
    EXPECT_EQ(story->love_point, 100);
    EXPECT_FALSE(story->isRecollect);
    // Leaves time for a second scene change to show itself if the extra tap had started one.
    world.harness.runFor(1.0);
    EXPECT_EQ(world.runningScreen(), "StoryScene");
}

TEST(IntroScene, BackAsksToLeaveOnTheFirstRunAndGoesHomeFromTheNameChange) {
    ScenesWorld world;
    ASSERT_TRUE(world.boot());
    auto behaviour = world.java().activity().behaviour();
    // Keeps the app running after the exit dialog, so the test can go on to the name-change mode.
    // The behaviour is read, altered and set back whole, which leaves its other settings as they
    // were.
    behaviour.exitDialogEndsApp = false;
    world.java().activity().setBehaviour(behaviour);

    world.show(IntroScene::scene(false));
    world.harness.pressBack();
    world.harness.runFor(0.6);
    EXPECT_EQ(world.java().activity().state().exitDialogs, 1);
    EXPECT_EQ(world.runningScreen(), "IntroScene");
    EXPECT_TRUE(world.harness.log().contains("IntroScene::onBtnBack"));

    world.show(IntroScene::scene(true));
    ASSERT_TRUE(world.harness.tap(world.harness.findSprite("Common/sorelune_btn_to_top.png")));
    EXPECT_TRUE(world.waitForScreen("TitleScene", 1.0));
    // Still 1 from the first run: leaving the name change goes home without asking.
    EXPECT_EQ(world.java().activity().state().exitDialogs, 1);
}

TEST(IntroScene, NameChangeShowsTheStoredNameAndConfirmsEachSave) {
    ScenesWorld world;
    ASSERT_TRUE(world.boot([&] { world.store()->setStringForKey("first_name", "Rin"); }));
    world.show(IntroScene::scene(true));
    EXPECT_STREQ(nameBox(world)->getText(), "Rin");
    // Two rounds show that a save doesn't use up the screen: the second name is stored and
    // announced like the first.
    for (const char* name : {"Aya", "Noa"}) {
        nameBox(world)->simulateInput(name);
        confirm(world, false);
        EXPECT_EQ(world.store()->getStringForKey("first_name"), name);
        korrin2d::Label* done = world.harness.findLabel(kChangedMessage);
        ASSERT_NE(done, nullptr);
        ASSERT_TRUE(world.harness.tap(world.harness.findSprite("Common/sorelune_btn_ok.png")));
        world.harness.step(2);
        // The label must be gone before the next round, or that round could find the old message
        // and pass without a new one.
        EXPECT_EQ(world.harness.findLabel(kChangedMessage), nullptr);
    }
    EXPECT_EQ(world.runningScreen(), "IntroScene");
    EXPECT_EQ(world.store()->getIntegerForKey("install_state", 0), 0);
}
