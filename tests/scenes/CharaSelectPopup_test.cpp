/*
 * Opens the partner popup in a booted test world and sorts its eight character pictures into
 * buttons, framed ones and dimmed ones. The tests boot with a language setting, open the popup
 * with a current character and an event id, and compare the tally. Two of them also tap pictures
 * and read what the recording listener was told. Picture file names count from 1 while ids count
 * from 0, so tapping picture 6 reports id 5.
 */
#include "scenes/CharaSelectPopup.h"

#include <gtest/gtest.h>

#include <vector>

#include "ScenesWorld.h"
#include "core/CustomMenu.h"
#include "korrin2d/platform/Device.h"
#include "korrin2d/scene/Menu.h"
#include "korrin2d/scene/Sprite.h"

namespace {

class Choices : public CharaSelectPopupListener {
public:
    void onCharaSelect(int chara) override { chosen.push_back(chara); }
    std::vector<int> chosen;
};

// A picture adds to at most one of buttons, dimmed and framed, and to none when it isn't found;
// off is counted apart from them.
struct Grid {
    int buttons = 0, off = 0, dimmed = 0, framed = 0;
};

Grid gridOf(ScenesWorld& world, CharaSelectPopup* popup) {
    Grid grid;
    for (int i = 1; i <= 8; ++i) {
        const std::string available = "CharaSelect/sorelune_chara_select_" + std::to_string(i) + ".png";
        korrin2d::Node* node = world.harness.findSprite(available, popup);
        // The order of the branches matters: a menu item is counted as a button whatever children
        // it has, and only then does a single child mark the framed picture.
        if (dynamic_cast<korrin2d::MenuItem*>(node))
            ++grid.buttons;
        else if (node && node->getChildren().size() == 1)
            ++grid.framed;
        else if (node)
            ++grid.dimmed;
        if (world.harness.findSprite("CharaSelect/sorelune_chara_select_" + std::to_string(i) + "_off.png",
                                     popup))
            ++grid.off;
    }
    return grid;
}

CharaSelectPopup* open(ScenesWorld& world, Choices& choices, int selected, int eventId) {
    CharaSelectPopup* popup = CharaSelectPopup::create();
    popup->setSelectedChara(selected);
    popup->setEventId(eventId);
    popup->setListener(&choices);
    popup->show();
    world.harness.runFor(0.3);
    return popup;
}

}  // namespace

TEST(CharaSelectPopup, OffersEveryOtherMainCharacterAndIgnoresTheCurrentPartner) {
    ScenesWorld world;
    ASSERT_TRUE(world.boot([&] { world.store()->setIntegerForKey("selected_language", 0); }));
    Choices choices;
    // Selected id 2 is picture 3. Seven buttons and one framed picture make up all eight, which
    // leaves none dimmed.
    CharaSelectPopup* popup = open(world, choices, 2, 0);
    EXPECT_EQ(popup->popupHeight(), 608);
    const Grid grid = gridOf(world, popup);
    EXPECT_EQ(grid.buttons, 7);
    EXPECT_EQ(grid.framed, 1);
    EXPECT_EQ(grid.off, 0);
    korrin2d::Node* current = world.harness.findSprite("CharaSelect/sorelune_chara_select_3.png", popup);
    EXPECT_EQ(current->getPosition(), CharaSelectPopup::gridPosition(2));
    EXPECT_EQ(CharaSelectPopup::gridPosition(2), korrin2d::Vec2(147, 336));
    EXPECT_EQ(CharaSelectPopup::gridPosition(7), korrin2d::Vec2(417, 96));
    // The current partner's picture is tapped first, while the popup is still open, because a
    // successful choice closes it.
    world.harness.tap(current);
    world.harness.step();
    EXPECT_TRUE(choices.chosen.empty());
    // A sender that is not a node, or untagged, does nothing.
    popup->onClickBtnChara(nullptr);
    EXPECT_TRUE(choices.chosen.empty());

    ASSERT_TRUE(
        world.harness.tap(world.harness.findSprite("CharaSelect/sorelune_chara_select_6.png", popup)));
    world.harness.step();
    EXPECT_EQ(choices.chosen, std::vector<int>{5});
    EXPECT_EQ(world.harness.find<CharaSelectPopup>(), nullptr);
}

// A language that follows the device reads the device's row, so a French device can choose every character.
TEST(CharaSelectPopup, ALanguageThatFollowsTheDeviceOffersTheDevicesCharacters) {
    ScenesWorld world;
    ASSERT_TRUE(world.boot([] { korrin2d::Device::setLanguage(korrin2d::Device::FRENCH); }));
    // -1 means that no language was chosen, so the device's setting decides.
    ASSERT_EQ(LanguageManager::getInstance()->getSelectedLanguage(), -1);
    Choices choices;
    CharaSelectPopup* popup = open(world, choices, 0, 0);
    const Grid grid = gridOf(world, popup);
    EXPECT_EQ(grid.buttons, 7);
    EXPECT_EQ(grid.off, 0);
    // The device language is static state that outlives this world, so it is put back for the
    // tests that follow.
    korrin2d::Device::reset();
}

TEST(CharaSelectPopup, AnEventOffersItsCharactersAndDimsTheOthers) {
    ScenesWorld world;
    ASSERT_TRUE(world.boot([&] { world.store()->setIntegerForKey("selected_language", 0); }));
    Choices choices;
    CharaSelectPopup* popup = open(world, choices, 1, 2001);
    // Two offered, one current and five dimmed account for all eight pictures.
    const Grid grid = gridOf(world, popup);
    EXPECT_EQ(grid.buttons, 2);
    EXPECT_EQ(grid.framed, 1);
    EXPECT_EQ(grid.dimmed, 5);
    korrin2d::Node* dimmed = world.harness.findSprite("CharaSelect/sorelune_chara_select_5.png", popup);
    world.harness.tap(dimmed);
    world.harness.step();
    EXPECT_TRUE(choices.chosen.empty());
}
