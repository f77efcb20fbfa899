/*
 * Checks the still list of a side story and the full-screen view of one still. The list tests fill
 * the side tables, put them to use after the boot and ask which numbers are unlocked, then tap
 * thumbnails and read the pending layer and the stored tab. The detail tests save a still and
 * follow the bytes from the resource folder to external storage and the gallery, or go back to the
 * album. A static flag on the detail screen links the save to the message of the next frame.
 */
#include "album/SideStoryAlbumStillTableView.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "AlbumWorld.h"
#include "SideTables.h"
#include "album/SideStoryAlbumStillDetailScene.h"
#include "core/PopupModalLayer.h"
#include "core/bridge/CommonBridge.h"
#include "korrin2d/base/ProcessState.h"
#include "korrin2d/scene/Menu.h"
#include "album/SideStoryAlbumScene.h"

namespace {

// Opens the side list of character `chara` alone on a scene.
SideStoryAlbumStillTableView* openSideStills(AlbumWorld& world, int chara, SideTables* tables = nullptr,
                                             _e_side_story_comefrom_mode from = COMEFROM_CHARA_LIST) {
    world.picture(AlbumStillTableView::kLocked, 140, 190);
    for (int n = 1; n <= 3; ++n)
        world.picture(korrin2d::StringUtils::format("Album/Side/Thumbnail/sorelune_tolmic_1_%d.png", n), 140,
                      190);
    EXPECT_TRUE(world.bootReady());
    if (tables)
        tables->use();
    // The list is built after the tables are in use and stands alone on its scene, so no album
    // around it can affect the stored tab or the unlocked numbers.
    korrin2d::Scene* scene = korrin2d::Scene::create();
    SideStoryAlbumStillTableView* list =
        SideStoryAlbumStillTableView::create(SIDE_STORY_ID_0, chara, 700, from);
    scene->addChild(list);
    world.show(scene);
    return list;
}

// Asks for each still from 1 to stillCount. A number beyond the count is never asked, so it cannot
// appear in the result.
std::vector<int> unlockedStills(AlbumStillTableView* list) {
    std::vector<int> out;
    for (int n = 1; n <= list->stillCount; ++n)
        if (list->isUnlocked(n))
            out.push_back(n);
    return out;
}

// Thumbnails carry the still number as their tag, locked ones included. Returns null when no item
// has that number.
korrin2d::Node* thumbnail(AlbumWorld& world, korrin2d::Node* list, int still) {
    for (korrin2d::Node* item : world.harness.findAll<korrin2d::MenuItemSprite>(list))
        if (item->getTag() == still)
            return item;
    return nullptr;
}

}  // namespace

TEST(SideStoryAlbumStillTableView, ShippedTablesShowTheEmptySideTextAndAskNoConsent) {
    AlbumWorld world;
    SideStoryAlbumStillTableView* list = openSideStills(world, 0);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->stillCount, 0);
    EXPECT_NE(world.harness.findLabelContaining("この外伝ストーリーに"), nullptr);
    EXPECT_EQ(world.java().privacySettings().state().storageRequests, 0);
}

TEST(SideStoryAlbumStillTableView, ListedNumbersOfUnlockedChaptersOpenAndATouchOpensTheStill) {
    SideTables tables;
    tables.chapterNum[1] = 1;
    // The list names 1, 3, 7 and a part that is no number, while the character has three stills.
    // So 1 and 3 open, 2 stays locked because it is not named, and 7 lies past the count.
    tables.stillNum[1] = 3;
    tables.openStillNumbers[1] = "1,3,7,x";
    AlbumWorld world;
    SideStoryAlbumStillTableView* list = openSideStills(world, 1, &tables);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(unlockedStills(list), (std::vector<int>{1, 3}));
    EXPECT_TRUE(world.harness.log().contains("SideStoryAlbumStillTableView::getOpenStillNumbers::1,3,7,x"));
    EXPECT_NE(world.harness.findSprite("Album/Side/Thumbnail/sorelune_tolmic_1_3.png"), nullptr);
    EXPECT_EQ(world.java().privacySettings().state().storageRequests, 0);

    // Starting from 0 makes both outcomes visible: the locked still must leave the tab alone, the
    // open one must store 1 so that the still tab is remembered.
    world.store()->setIntegerForKey("album_old_tab", 0);
    ASSERT_TRUE(world.harness.tap(thumbnail(world, list, 2)));
    EXPECT_EQ(world.nextLayer(), nullptr);
    EXPECT_EQ(world.store()->getIntegerForKey("album_old_tab", 0), 0);
    ASSERT_TRUE(world.harness.tap(thumbnail(world, list, 3)));
    auto* detail = dynamic_cast<SideStoryAlbumStillDetailScene*>(world.nextLayer());
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->stillNum, 3);
    EXPECT_EQ(detail->charaId, 1);
    EXPECT_EQ(detail->comeFrom, COMEFROM_CHARA_LIST);
    EXPECT_EQ(world.store()->getIntegerForKey("album_old_tab", 0), 1);
}

TEST(SideStoryAlbumStillTableView, CharactersOutsideTheTablesHaveNoStills) {
    SideTables tables;
    // Every row is filled with two open stills, so a character index that wrongly reached any row
    // would show them and not end with a count of 0.
    for (int row = 0; row < CHARA_NUM; ++row) {
        tables.chapterNum[row] = 30;
        tables.stillNum[row] = 2;
        tables.openStillNumbers[row] = "1,2";
    }
    // One index lies before the first row, one just past row 8, which is read successfully below,
    // and one far beyond.
    for (const int chara : {-1, 9, 40}) {
        SCOPED_TRACE(chara);
        AlbumWorld world;
        SideStoryAlbumStillTableView* list = openSideStills(world, chara, &tables);
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->stillCount, 0);
        EXPECT_NE(world.harness.findLabelContaining("この外伝ストーリーに"), nullptr);
    }
    // A chapter count past the still list's chapters reads the first chapter's entry only.
    AlbumWorld world;
    SideStoryAlbumStillTableView* list = openSideStills(world, 8, &tables);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(unlockedStills(list), (std::vector<int>{1, 2}));
}

// --- the full-screen side-story still ----------------------------------------------------------------

namespace {

// Creates the folders first, since an output stream does not make them. The temporary stream
// closes at the end of its statement, so the bytes are on disk before a save reads them.
void writeFile(const std::string& path, const std::string& bytes) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// A file that cannot be opened reads as an empty string, so comparing with the expected bytes
// fails without a separate check that the file exists.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

SideStoryAlbumStillDetailScene* openSideStill(AlbumWorld& world, int still, int language = 0) {
    // Language 3 takes its strings from the fr folder and any other value used here from en, so
    // the texts match the language stored in the boot below.
    world.harness.writeResource(std::string(language == 3 ? "fr" : "en") + "/Localizable.strings",
                                "\"Quenlith\" = \"Quenlith\";\n\"スチルを保存しました\" = \"Saved\";\n");
    world.picture("Album/sorelune_btn_save.png", 200, 60);
    world.picture("Common/sorelune_btn_back.png", 180, 70);
    world.picture(korrin2d::StringUtils::format("Album/Side/Still/sorelune_tolmic_1_%d.jpg", still), 400,
                  1040);
    EXPECT_TRUE(world.boot([&] {
        world.store()->setIntegerForKey("install_state", 1);
        world.store()->setIntegerForKey("selected_language", language);
    }));
    world.show(SideStoryAlbumStillDetailScene::scene(SIDE_STORY_ID_0, 1, still, COMEFROM_SIDE_LIST));
    return static_cast<SideStoryAlbumStillDetailScene*>(world.screen("SideStoryAlbumStillDetailScene"));
}

}  // namespace

TEST(SideStoryAlbumStillDetailScene, ShowsTheSideStillAndSavesTheResourceCopyUnderItsSideName) {
    for (const int language : {0, 3}) {
        SCOPED_TRACE(language);
        AlbumWorld world;
        SideStoryAlbumStillDetailScene* detail = openSideStill(world, 2, language);
        ASSERT_NE(detail, nullptr);
        EXPECT_NE(world.harness.findSprite("Album/Side/Still/sorelune_tolmic_1_2.jpg"), nullptr);
        EXPECT_FALSE(world.harness.log().contains("AlbumStillDetailScene::onEnter"));
        EXPECT_EQ(detail->saveFileName(), "SideStory_tolmic_1_2.jpg");

        // The length is given because the third byte is zero: built from the pointer alone, the
        // string would end after two bytes. The count is 3 escaped bytes plus the 4 letters. A
        // copy that treats the picture as text would be caught by this.
        const std::string bytes("\xFF\xD8\x00side", 7);
        // The source lies under en for both languages, so saving must not look in the folder of
        // the selected language.
        writeFile(world.harness.resourceRoot() + "res/en/hd/Album/Side/Still/sorelune_tolmic_1_2.jpg", bytes);
        detail->onBtnSave(nullptr);
        EXPECT_TRUE(world.harness.log().contains("SideStoryAlbumStillDetailScene::onBtnSave"));
        const std::string target =
            CommonBridge::getExternalStorageDirectory() + "/Quenlith/SideStory_tolmic_1_2.jpg";
        EXPECT_EQ(readFile(target), bytes);
        // Comparing the whole vector also checks that the gallery is told exactly once.
        EXPECT_EQ(world.java().fileUtil().state().galleryPaths, std::vector<std::string>{target});
        // The side screen's own flag carries the message to the next frame.
        EXPECT_TRUE(SideStoryAlbumStillDetailScene::isShowPopup);
        EXPECT_FALSE(AlbumStillDetailScene::isShowPopup);
        world.harness.step(1);
        EXPECT_NE(world.harness.find<PopupModalLayer>(), nullptr);
    }
}

TEST(SideStoryAlbumStillDetailScene, AMissingSourceSavesNothing) {
    AlbumWorld world;
    SideStoryAlbumStillDetailScene* detail = openSideStill(world, 1);
    ASSERT_NE(detail, nullptr);
    // The picture for display was written by the opener, but no copy was put under res/en/hd as in
    // the test above. The frame run afterwards gives a message the chance to appear, so its
    // absence counts.
    detail->onBtnSave(nullptr);
    world.harness.step(1);
    EXPECT_TRUE(world.java().fileUtil().state().galleryPaths.empty());
    EXPECT_EQ(world.harness.find<PopupModalLayer>(), nullptr);
}

TEST(SideStoryAlbumStillDetailScene, BackByButtonOrKeyOpensTheSideAlbumOnTheStillTab) {
    for (const bool key : {false, true}) {
        SCOPED_TRACE(key);
        AlbumWorld world;
        SideStoryAlbumStillDetailScene* detail = openSideStill(world, 1);
        ASSERT_NE(detail, nullptr);
        // With 0 stored beforehand, the 1 read at the end must come from going back.
        world.store()->setIntegerForKey("album_old_tab", 0);
        if (key)
            world.harness.pressBack();
        else
            ASSERT_TRUE(world.harness.tap(world.harness.findSprite("Common/sorelune_btn_back.png")));
        auto* album = dynamic_cast<SideStoryAlbumScene*>(world.nextLayer());
        ASSERT_NE(album, nullptr);
        EXPECT_EQ(album->charaId, 1);
        EXPECT_EQ(album->side, SIDE_STORY_ID_0);
        EXPECT_EQ(album->comeFrom, COMEFROM_SIDE_LIST);
        EXPECT_EQ(world.store()->getIntegerForKey("album_old_tab", 0), 1);
        EXPECT_TRUE(world.harness.log().contains("SideStoryAlbumStillDetailScene::onBtnBack"));
    }
}

TEST(SideStoryAlbumStillDetailScene, ShowPopupFlagIsResetWithTheProcess) {
    AlbumWorld world;
    ASSERT_NE(openSideStill(world, 1), nullptr);
    EXPECT_TRUE(korrin2d::ProcessState::isRegistered("SideStoryAlbumStillDetailScene"));
    // The flag is static and would otherwise carry a pending message into the next world, so
    // resetting the process state has to clear it.
    SideStoryAlbumStillDetailScene::isShowPopup = true;
    korrin2d::ProcessState::reset();
    EXPECT_FALSE(SideStoryAlbumStillDetailScene::isShowPopup);
}
