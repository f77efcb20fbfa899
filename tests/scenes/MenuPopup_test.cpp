/*
 * Boots a fresh ScenesWorld for each test, opens the menu popup over the empty start scene and
 * checks its layout and where its entries lead. Input goes in as taps on sprites found by picture
 * path, and results come back through the node tree, the class name of the running screen and the
 * log. Each boot that opens the menu presets the language in the store first. The last test shows
 * ProfileScene directly and checks that two ways back in a row still end in one return home.
 */
#include "scenes/MenuPopup.h"

#include <gtest/gtest.h>

#include <string>

#include "ScenesWorld.h"
#include "core/HostConfig.h"
#include "korrin2d/scene/Label.h"
#include "scenes/ProfileScene.h"
#include "support/ContactScene.h"

namespace {

// Needs a booted world, since show() works on the running scene. The 0.3 s of frames let the popup
// settle before a test measures or taps it. The pointer is good only while the menu is up: an
// entry such as the profile one removes it.
MenuPopup* openMenu(ScenesWorld& world) {
    MenuPopup* menu = MenuPopup::create();
    menu->show();
    world.harness.runFor(0.3);
    return menu;
}

struct ButtonCase {
    const char* picture;
    const char* screen;
};

class MenuPopupButtons : public ::testing::TestWithParam<ButtonCase> {};

}  // namespace

TEST(MenuPopup, WithSeveralLanguagesIsTallerAndOffersTheLanguageChoice) {
    ScenesWorld world;
    ASSERT_TRUE(world.boot([&] { world.store()->setIntegerForKey("selected_language", 0); }));
    ASSERT_FALSE(LanguageManager::getInstance()->isEnableSingleLanguage());
    MenuPopup* menu = openMenu(world);
    EXPECT_EQ(menu->popupHeight(), 700);
    korrin2d::Node* language = world.harness.findSprite("Menu/sorelune_menu_lang_change.png", menu);
    ASSERT_NE(language, nullptr);
    // The sprite is only the picture, so the position is read from its parent, which is what the
    // menu places.
    EXPECT_FLOAT_EQ(language->getParent()->getPositionY(), 216);
    EXPECT_FLOAT_EQ(
        world.harness.findSprite("Menu/sorelune_menu_contact.png", menu)->getParent()->getPositionY(), 110);
    korrin2d::Label* copyright = world.harness.findLabel(HostConfig::copyrightLine(), menu);
    ASSERT_NE(copyright, nullptr);
    EXPECT_EQ(copyright->getPosition(), korrin2d::Vec2(282, 60));
}

TEST_P(MenuPopupButtons, LeadToTheirScreenWithTheMenuLeftToGoWithHome) {
    ScenesWorld world;
    ASSERT_TRUE(world.boot([&] { world.store()->setIntegerForKey("selected_language", 0); }));
    openMenu(world);
    ASSERT_TRUE(world.harness.tap(world.harness.findSprite(GetParam().picture)));
    EXPECT_NE(world.harness.find<MenuPopup>(), nullptr);  // not dismissed before the scene change
    EXPECT_TRUE(world.waitForScreen(GetParam().screen, 1.0)) << world.runningScreen();
}

INSTANTIATE_TEST_SUITE_P(MenuPopup, MenuPopupButtons,
                         ::testing::Values(ButtonCase{"Menu/sorelune_menu_name_change.png", "IntroScene"},
                                           ButtonCase{"Menu/sorelune_menu_howto.png", "HowtoScene"},
                                           ButtonCase{"Menu/sorelune_menu_lang_change.png",
                                                      "LangSelectScene"},
                                           ButtonCase{"Menu/sorelune_menu_contact.png", "ContactScene"}));

TEST(MenuPopup, TheProfileEntryReplacesTheMenuByTheGridAndAChoiceShowsTheProfile) {
    ScenesWorld world;
    ASSERT_TRUE(world.boot([&] { world.store()->setIntegerForKey("selected_language", 0); }));
    openMenu(world);
    ASSERT_TRUE(world.harness.tap(world.harness.findSprite("Menu/sorelune_menu_chara_prof.png")));
    // Gives the menu time to go and the grid time to come in, so that the null check and the
    // lookup below see the final state.
    world.harness.runFor(0.3);
    EXPECT_EQ(world.harness.find<MenuPopup>(), nullptr);
    ProfileSelectPopup* grid = world.harness.find<ProfileSelectPopup>();
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->popupHeight(), 608);
    korrin2d::Node* fourth = world.harness.findSprite("CharaSelect/sorelune_chara_select_4.png", grid);
    ASSERT_NE(fourth, nullptr);
    EXPECT_EQ(fourth->getParent()->getPosition(), korrin2d::Vec2(417, 336));
    ASSERT_TRUE(world.harness.tap(fourth));
    ASSERT_TRUE(world.waitForScreen("ProfileScene", 1.0));
    auto* profile = dynamic_cast<ProfileScene*>(world.screen("ProfileScene"));
    // The pictures count from one and the characters from zero: a tap on chara_select_4 gives
    // character 3.
    EXPECT_EQ(profile->character, 3);
    EXPECT_EQ(profile->getTag(), 10002);
}

TEST(ProfileScene, TheBackButtonAndTheBackKeyInOneFrameReturnHomeOnce) {
    ScenesWorld world;
    ASSERT_TRUE(world.boot());
    world.show(ProfileScene::scene(0));
    ASSERT_TRUE(world.harness.tap(world.harness.findSprite("Common/sorelune_btn_to_top.png")));
    world.harness.pressBack();
    world.harness.step();
    EXPECT_EQ(world.harness.log().count("ProfileScene::onBtnBack"), 2u);
    ASSERT_TRUE(world.waitForScreen("TitleScene", 1.0));
    // Runs on after the home screen is up, because a second scene change would only show some
    // frames later. The handler ran twice, yet TitleScene may be entered just once.
    world.harness.runFor(0.6);
    EXPECT_EQ(world.harness.log().count("--------> TitleScene::onEnter() start"), 1u);
}
