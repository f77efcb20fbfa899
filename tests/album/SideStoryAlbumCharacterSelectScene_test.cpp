/*
 * Checks how a side story's characters are offered, on a full screen and in the popup that a side
 * album opens over itself. A helper writes the pictures, boots an AlbumWorld, puts test tables to
 * use if given and shows the screen; the tests then tap or press back and read the pending layer,
 * the sounds and the store. Cells are found by picture name and counted as buttons or darkened,
 * which shows what the tables decided. The tables are put to use after the boot and before the
 * screen is built.
 */
#include "album/SideStoryAlbumCharacterSelectScene.h"

#include <gtest/gtest.h>

#include "AlbumWorld.h"
#include "SideTables.h"
#include "album/SideStoryAlbumCharacterSelectModalLayer.h"
#include "album/SideStoryAlbumScene.h"
#include "album/SideStoryAlbumSelectScene.h"
#include "core/CustomMenuItem.h"
#include "korrin2d/scene/Menu.h"

namespace {

// The index counts from 0 and the picture names from 1, so cellFile(0) asks for the picture
// numbered 1.
std::string cellFile(int i) {
    return korrin2d::StringUtils::format(AlbumCharacterSelectScene::kCellPicture, i + 1);
}

void writePictures(AlbumWorld& world) {
    for (int i = 0; i < PARTNER_CHARA_NUM; ++i)
        world.picture(cellFile(i), 200, 110);
    world.picture("Common/sorelune_btn_to_top.png", 180, 70);
    world.picture("Common/sorelune_btn_x_close.png", 60, 60);
    world.picture(SideStoryAlbumCharacterSelectScene::kBackButton, 180, 70);
    world.picture("Album/SideSelect/sorelune_side_1.png", 560, 180);
    world.harness.writeResource("en/Localizable.strings",
                                "\"解放したストーリーとスチルが保存されます\" = \"Opened with stills\";\n"
                                "\"解放したストーリーが保存されます\" = \"Opened stories\";\n");
}

// Climbs from the picture itself through its parents until a CustomMenuItem turns up, because the
// sprite found by file name may lie some levels inside the button. A null picture gives false.
bool isButton(korrin2d::Node* picture) {
    for (korrin2d::Node* p = picture; p; p = p->getParent())
        if (dynamic_cast<CustomMenuItem*>(p))
            return true;
    return false;
}

// The buttons and darkened cells shown under root.
void countCells(AlbumWorld& world, korrin2d::Node* root, int& buttons, int& dark) {
    // The counts go out by reference because ASSERT_NE returns from the function, which GoogleTest
    // allows only where the return type is void. If a picture is missing, the counts stay partial.
    buttons = dark = 0;
    for (int i = 0; i < PARTNER_CHARA_NUM; ++i) {
        korrin2d::Node* picture = world.harness.findSprite(cellFile(i), root);
        ASSERT_NE(picture, nullptr) << i;
        // A picture outside a button and without children enters neither count, so checking both
        // totals also catches a cell that was left plain.
        if (isButton(picture))
            ++buttons;
        else if (!picture->getChildren().empty())
            ++dark;
    }
}

SideStoryAlbumCharacterSelectScene* openCharas(AlbumWorld& world, SideTables* tables = nullptr) {
    writePictures(world);
    // The tab is stored as 1 during the boot so that a test can tell later whether opening a
    // character changed it.
    EXPECT_TRUE(world.bootReady([&] { world.store()->setIntegerForKey("album_old_tab", 1); }));
    if (tables)
        tables->use();
    world.show(SideStoryAlbumCharacterSelectScene::scene(SIDE_STORY_ID_0));
    world.harness.runFor(0.6);
    return static_cast<SideStoryAlbumCharacterSelectScene*>(
        world.screen("SideStoryAlbumCharacterSelectScene"));
}

}  // namespace

TEST(SideStoryAlbumCharacterSelectScene, ShippedTablesDarkenEveryCharacter) {
    AlbumWorld world;
    SideStoryAlbumCharacterSelectScene* screen = openCharas(world);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->getTag(), 10006);
    int buttons = 0, dark = 0;
    countCells(world, screen, buttons, dark);
    EXPECT_EQ(buttons, 0);
    EXPECT_EQ(dark, 8);
    EXPECT_NE(world.harness.findLabelContaining("Opened stories"), nullptr);
    // The result is dropped on purpose: this read empties the record, so the check after the tap
    // sees just what the tap played.
    world.effectsPlayed();
    ASSERT_TRUE(world.harness.tap(world.harness.findSprite(cellFile(0))));
    EXPECT_EQ(world.nextLayer(), nullptr);
    EXPECT_TRUE(world.effectsPlayed().empty());
}

TEST(SideStoryAlbumCharacterSelectScene, EnabledCharactersAreButtonsThatOpenTheirAlbum) {
    SideTables tables;
    // Entries 1 and 4 are set, so two of the eight cells become buttons and 8 - 2 = 6 stay dark.
    tables.otokuNo[1] = 1;
    tables.otokuNo[4] = 1;
    AlbumWorld world;
    SideStoryAlbumCharacterSelectScene* screen = openCharas(world, &tables);
    ASSERT_NE(screen, nullptr);
    int buttons = 0, dark = 0;
    countCells(world, screen, buttons, dark);
    EXPECT_EQ(buttons, 2);
    EXPECT_EQ(dark, 6);
    world.effectsPlayed();
    ASSERT_TRUE(world.harness.tap(world.harness.findSprite(cellFile(1))));
    EXPECT_EQ(world.effectsPlayed().size(), 1u);
    auto* album = dynamic_cast<SideStoryAlbumScene*>(world.nextLayer());
    ASSERT_NE(album, nullptr);
    EXPECT_EQ(album->charaId, 1);
    EXPECT_EQ(album->comeFrom, COMEFROM_CHARA_LIST);
    EXPECT_EQ(world.store()->getIntegerForKey("album_old_tab", -1), 1);
}

TEST(SideStoryAlbumCharacterSelectScene, BackKeysLeadToTheSideStoryChoiceThenTheModeChoice) {
    AlbumWorld world;
    ASSERT_NE(openCharas(world), nullptr);
    world.harness.pressBack();
    korrin2d::Node* next = world.nextLayer();
    ASSERT_NE(next, nullptr);
    EXPECT_STREQ(next->getClassName(), "SideStoryAlbumSelectScene");
    // The back key has only produced the next layer so far; it must become the running screen
    // before the second press can reach it.
    world.settle();
    world.harness.runFor(0.6);
    world.harness.pressBack();
    next = world.nextLayer();
    ASSERT_NE(next, nullptr);
    EXPECT_STREQ(next->getClassName(), "AlbumModeSelectScene");
}

TEST(SideStoryAlbumCharacterSelectModalLayer, AnswersReachTheAlbumAndGuardsHold) {
    SideTables tables;
    tables.otokuNo[2] = 1;
    AlbumWorld world;
    writePictures(world);
    ASSERT_TRUE(world.bootReady());
    tables.use();
    world.show(SideStoryAlbumScene::scene(SIDE_STORY_ID_0, 2, COMEFROM_CHARA_LIST));
    world.harness.runFor(0.6);
    auto* album = static_cast<SideStoryAlbumScene*>(world.screen("SideStoryAlbumScene"));
    ASSERT_NE(album, nullptr);
    // Nothing was preset, so the default of -1 shows that opening the album did not write the tab.
    // The button below then stores 0.
    EXPECT_EQ(world.store()->getIntegerForKey("album_old_tab", -1), -1);
    album->onBtnBackChara(nullptr);
    EXPECT_EQ(world.store()->getIntegerForKey("album_old_tab", -1), 0);
    world.harness.runFor(0.6);
    auto* popup = world.harness.find<SideStoryAlbumCharacterSelectModalLayer>();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->sideListener, album);
    // A sender that is no node, and tag -1: nothing.
    popup->onClickBtnChara(nullptr);
    korrin2d::Node* untagged = korrin2d::Node::create();
    popup->onClickBtnChara(untagged);
    EXPECT_EQ(world.nextLayer(), nullptr);
    int buttons = 0, dark = 0;
    countCells(world, popup, buttons, dark);
    EXPECT_EQ(buttons, 1);
    world.effectsPlayed();
    korrin2d::Node* cell = korrin2d::Node::create();
    // The handler takes the character from the sender's tag, so tag 2 must open the album of
    // character 2.
    cell->setTag(2);
    popup->onClickBtnChara(cell);
    EXPECT_EQ(world.effectsPlayed().size(), 1u);
    auto* next = dynamic_cast<SideStoryAlbumScene*>(world.nextLayer());
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->charaId, 2);
    EXPECT_EQ(next->comeFrom, COMEFROM_CHARA_LIST);
}

TEST(SideStoryAlbumCharacterSelectModalLayer, WithoutAListenerTheCloseOnlyDismisses) {
    AlbumWorld world;
    writePictures(world);
    ASSERT_TRUE(world.bootReady());
    world.show(korrin2d::Scene::create());
    SideStoryAlbumCharacterSelectModalLayer* popup = SideStoryAlbumCharacterSelectModalLayer::create();
    ASSERT_NE(popup, nullptr);
    // The popup is shown without a sideListener, so closing has nobody to answer to and must still
    // play its sound and remove the popup.
    popup->setSideId(SIDE_STORY_ID_0);
    popup->show();
    world.harness.runFor(0.6);
    world.effectsPlayed();
    popup->onClickBtnClose(nullptr);
    EXPECT_EQ(world.effectsPlayed().size(), 1u);
    world.harness.runFor(0.6);
    EXPECT_EQ(world.harness.find<SideStoryAlbumCharacterSelectModalLayer>(), nullptr);
}
