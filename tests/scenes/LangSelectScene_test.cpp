/*
 * Walks the language screen from the pick to the screen it ends on. A pick arrives through a
 * static call and waits in static fields until a running scene takes it up and asks for
 * confirmation. OK resets the selected characters and shows a finish popup, whose own OK leads to
 * the next screen or to a restart popup; Cancel leaves the characters alone. The tests switch off
 * the activity's own answer before showing the scene, so that the pick comes from the test.
 */
#include "scenes/LangSelectScene.h"

#include <gtest/gtest.h>

#include <string>

#include "ScenesWorld.h"
#include "korrin2d/files/FileUtils.h"
#include "korrin2d/scene/Label.h"

namespace {

enum class Button { Ok, Cancel };

// One way through the screen: how it is entered, what is picked, which button answers and where
// that leads.
struct Road {
    const char* name;
    bool fromMenu;
    int pick;
    const char* consentKey;  // preset to 5; null: none
    Button button;
    const char* nextScreen;  // after the result; "restart" for the restart popup
    // Not read on the Cancel roads, which return before the language is compared.
    int selectedAfter;
};

// The finish and restart popups use the same OK picture as the first one, so callers check which
// popup is open before they tap.
void tapButton(ScenesWorld& world, const char* picture) {
    ASSERT_TRUE(world.harness.tap(world.harness.findSprite(picture))) << world.harness.dumpTree();
    world.harness.step(2);
}

// The pick arrives as the activity's native hands it over.
void pick(ScenesWorld& world, int language) {
    LangSelectScene::onSelectedLang(language);
    world.harness.step();
    world.harness.runFor(0.3);
}

class LangSelectRoads : public ::testing::TestWithParam<Road> {};

}  // namespace

TEST_P(LangSelectRoads, LeadToTheirScreenWithTheLanguageStored) {
    const Road road = GetParam();
    ScenesWorld world;
    ASSERT_TRUE(world.boot([&] {
        // Only the menu roads have a stored language; a first start has to find none.
        if (road.fromMenu)
            world.store()->setIntegerForKey("selected_language", 0);
        // Both ids start away from 0, so that the reset on OK can be told from a cancel, which has
        // to keep the 3.
        world.store()->setIntegerForKey("select_character_id", 3);
        world.store()->setIntegerForKey("select_event_character_id", 2);
        if (road.consentKey)
            world.store()->setIntegerForKey(road.consentKey, 5);
    }));
    auto behaviour = world.java().activity().behaviour();
    // Must be set before the scene is shown, because showing it already opens the activity's
    // language list.
    behaviour.languagePicked = false;
    world.java().activity().setBehaviour(behaviour);

    world.show(LangSelectScene::scene(road.fromMenu));
    ASSERT_NE(world.screen("LangSelectScene"), nullptr);
    EXPECT_EQ(world.screen("LangSelectScene")->getTag(), 10004);
    EXPECT_EQ(world.java().activity().state().languageLists, 1);

    pick(world, road.pick);
    auto* ask = world.harness.find<LangChangePopup>();
    ASSERT_NE(ask, nullptr);
    EXPECT_EQ(ask->language, road.pick);

    if (road.button == Button::Cancel) {
        tapButton(world, "Common/sorelune_btn_cancel.png");
        if (road.fromMenu) {
            EXPECT_TRUE(world.waitForScreen("TitleScene", 1.0));
        } else {
            world.harness.runFor(0.4);
            EXPECT_EQ(world.runningScreen(), "LangSelectScene");
            // At the first start a cancel opens the list again, so the count goes from 1 to 2;
            // from the menu it goes home instead.
            EXPECT_EQ(world.java().activity().state().languageLists, 2);
        }
        EXPECT_EQ(world.store()->getIntegerForKey("select_character_id"), 3);
        return;
    }

    tapButton(world, "Common/sorelune_btn_ok.png");
    // The characters are reset by the first OK, before the finish popup has been answered.
    EXPECT_EQ(world.store()->getIntegerForKey("select_character_id", -1), 0);
    EXPECT_EQ(world.store()->getIntegerForKey("select_event_character_id", -1), 0);
    world.harness.runFor(0.3);
    ASSERT_NE(world.harness.find<LangChangeFinishPopup>(), nullptr) << world.harness.dumpTree();
    tapButton(world, "Common/sorelune_btn_ok.png");
    EXPECT_EQ(world.store()->getIntegerForKey("selected_language", -1), road.selectedAfter);
    EXPECT_EQ(LanguageManager::getInstance()->getSelectedLanguage(), road.selectedAfter);
    const std::string folder = LanguageManager::getInstance()->getLocalizePath(road.selectedAfter);
    // The chosen language's folder has to be in the first search path, so that its files are found
    // before those of the paths behind it.
    EXPECT_NE(korrin2d::FileUtils::getInstance()->getSearchPaths().front().find(folder), std::string::npos);

    // "restart" is a marker and no screen name, so it is kept away from waitForScreen and handled
    // below.
    if (std::string(road.nextScreen) != "restart") {
        EXPECT_TRUE(world.waitForScreen(road.nextScreen, 1.0)) << world.runningScreen();
        return;
    }
    world.harness.runFor(0.3);
    ASSERT_NE(world.harness.find<LangChangeRestartPopup>(), nullptr);
    EXPECT_EQ(world.runningScreen(), "LangSelectScene");
    tapButton(world, "Common/sorelune_btn_ok.png");
    // The harness counts the calls that end the app and lets the test go on, so one end and one
    // exit with status 0 can be checked.
    EXPECT_EQ(world.harness.endCalls(), 1);
    EXPECT_EQ(world.harness.exitCalls(), 1);
    EXPECT_EQ(world.harness.lastExitStatus(), 0);
    ASSERT_TRUE(world.restart());
    // After the restart the language has to come from what was stored.
    EXPECT_EQ(LanguageManager::getInstance()->getSelectedLanguage(), road.selectedAfter);
}

// From the menu, picking the current language just goes home. A different one goes to the opening
// when its consent key is set and to the restart popup when it isn't. Id 1 reads the German key:
// with "_de" preset it reaches OpeningScene, with "_fr" it ends in a restart. First starts go to
// the start page with or without consent. The names become part of the test names, so they must be
// unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    LangSelectScene, LangSelectRoads,
    ::testing::Values(
        Road{"FirstStartFrench", false, 3, nullptr, Button::Ok, "StartPageScene", 3},
        Road{"FirstStartGermanWithConsent", false, 4, "last_privacy_policy_version_de", Button::Ok,
             "StartPageScene", 4},
        Road{"FirstStartCancel", false, 3, nullptr, Button::Cancel, "LangSelectScene", -1},
        Road{"MenuSameLanguage", true, 0, nullptr, Button::Ok, "TitleScene", 0},
        Road{"MenuGermanConsented", true, 4, "last_privacy_policy_version_de", Button::Ok, "OpeningScene", 4},
        Road{"MenuFrenchConsented", true, 3, "last_privacy_policy_version_fr", Button::Ok, "OpeningScene", 3},
        Road{"MenuOtherIdReadsGerman", true, 1, "last_privacy_policy_version_de", Button::Ok, "OpeningScene",
             1},
        Road{"MenuOtherIdIgnoresFrench", true, 1, "last_privacy_policy_version_fr", Button::Ok, "restart", 1},
        Road{"MenuGermanNotConsented", true, 4, nullptr, Button::Ok, "restart", 4},
        Road{"MenuCancel", true, 4, nullptr, Button::Cancel, "TitleScene", 0}),
    [](const ::testing::TestParamInfo<Road>& info) { return std::string(info.param.name); });

TEST(LangSelectScene, TheConfirmationSaysWhatIsChosen) {
    ScenesWorld world;
    ASSERT_TRUE(world.boot());
    auto behaviour = world.java().activity().behaviour();
    behaviour.languagePicked = false;
    world.java().activity().setBehaviour(behaviour);

    world.show(LangSelectScene::scene(false));
    pick(world, 3);
    LangChangePopup* ask = world.harness.find<LangChangePopup>();
    ASSERT_NE(ask, nullptr);
    EXPECT_EQ(ask->popupHeight(), 400);
    korrin2d::Label* text = world.harness.findLabelContaining("Switch to", ask);
    ASSERT_NE(text, nullptr);
    // The language name comes from the manager, so the test checks the sentence around it and that
    // id 3 was passed on.
    EXPECT_EQ(text->getString(),
              std::string("Switch to\n") + LanguageManager::getInstance()->getLangString(3) + "?");
    EXPECT_FLOAT_EQ(text->getPositionY(), ask->bodyHeight - 100);
    EXPECT_FLOAT_EQ(text->getWidth(), 500);
    korrin2d::Node* ok = world.harness.findSprite("Common/sorelune_btn_ok.png", ask);
    korrin2d::Node* cancel = world.harness.findSprite("Common/sorelune_btn_cancel.png", ask);
    ASSERT_NE(ok, nullptr);
    ASSERT_NE(cancel, nullptr);
    // Positions are read from the parent because the picture sits inside the button node that the
    // popup places. The two buttons are 264 apart, with OK on the right.
    EXPECT_FLOAT_EQ(ok->getParent()->getPositionX(), 353.6f);
    EXPECT_FLOAT_EQ(ok->getParent()->getPositionY(), -16);
    EXPECT_FLOAT_EQ(cancel->getParent()->getPositionX(), 89.6f);
}

TEST(LangSelectScene, APickMadeWhileNoChoiceRunsIsClearedByTheNextOne) {
    ScenesWorld world;
    ASSERT_TRUE(world.boot());
    auto behaviour = world.java().activity().behaviour();
    behaviour.languagePicked = false;
    world.java().activity().setBehaviour(behaviour);
    // The pick is made before any scene is shown. Opening one has to drop it, so no popup may
    // appear in the half second that follows.
    LangSelectScene::onSelectedLang(4);
    world.show(LangSelectScene::scene(false));
    world.harness.runFor(0.5);
    EXPECT_EQ(world.harness.find<LangChangePopup>(), nullptr);
    EXPECT_FALSE(LangSelectScene::req_update_lang);
}

TEST(LangSelectScene, TheBackKeyAsksToLeaveAtTheFirstStartAndGoesHomeFromTheMenu) {
    ScenesWorld world;
    ASSERT_TRUE(world.boot());
    auto behaviour = world.java().activity().behaviour();
    behaviour.languagePicked = false;
    // The first half answers the exit dialog without ending the app, since the same world is then
    // used for the menu case.
    behaviour.exitDialogEndsApp = false;
    world.java().activity().setBehaviour(behaviour);

    world.show(LangSelectScene::scene(false));
    world.harness.pressBack();
    world.harness.step(3);
    EXPECT_EQ(world.java().activity().state().exitDialogs, 1);
    EXPECT_EQ(world.runningScreen(), "LangSelectScene");

    world.show(LangSelectScene::scene(true));
    world.harness.pressBack();
    EXPECT_TRUE(world.waitForScreen("TitleScene", 1.0));
    // The count hasn't moved, so the back key from the menu asks nothing.
    EXPECT_EQ(world.java().activity().state().exitDialogs, 1);
}

// Needs no world, as the waiting pick lives in static fields alone. Both the request flag and the
// language go back to their starting values, so a pick can't reach the next simulated process.
TEST(LangSelectScene, TheProcessResetForgetsAWaitingPick) {
    LangSelectScene::onSelectedLang(3);
    korrin2d::ProcessState::reset();
    EXPECT_FALSE(LangSelectScene::req_update_lang);
    EXPECT_EQ(LangSelectScene::selected_lang, 0);
}
