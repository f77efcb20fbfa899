/*
 * Follows a still through the album: which ones the stored story statuses unlock, how the list
 * lays them out, how one opens full screen and how it is saved to external storage. The dialog
 * that announces a new still is covered at the end. List tests go through openStills and detail
 * tests through openStill, and both store their values during boot. Saving is judged by the files
 * on disk and by the folder and gallery calls recorded on the Java side.
 */
#include "album/AlbumStillTableView.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "AlbumWorld.h"
#include "album/AddStillModalLayer.h"
#include "album/AlbumScene.h"
#include "album/AlbumStillDetailScene.h"
#include "core/PopupModalLayer.h"
#include "core/bridge/CommonBridge.h"
#include "korrin2d/base/ProcessState.h"
#include "korrin2d/scene/Menu.h"
#include "scenes/TitleScene.h"

namespace {

// The still tab is stored so that the album opens directly on this list. A preset runs after that
// write in the same boot step, so it can add statuses or replace the tab. The result is null if
// the album shows no still list.
AlbumStillTableView* openStills(AlbumWorld& world, _e_mode_type mode, _e_event_id event, int chara,
                                const std::function<void()>& preset = nullptr) {
    world.picture(AlbumStillTableView::kLocked, 140, 190);
    for (int n = 1; n <= 9; ++n)
        world.picture(korrin2d::StringUtils::format("Album/Main/Thumbnail/sorelune_varen_%d.png", n), 140,
                      190);
    EXPECT_TRUE(world.bootReady([&] {
        world.store()->setIntegerForKey("album_old_tab", 1);
        if (preset)
            preset();
    }));
    world.show(AlbumScene::scene(mode, event, chara));
    return world.harness.find<AlbumStillTableView>();
}

// Stills are numbered from 1, so the loop runs up to and including stillCount, and the result
// comes out in ascending order for direct comparison.
std::vector<int> unlockedStills(AlbumStillTableView* list) {
    std::vector<int> out;
    for (int n = 1; n <= list->stillCount; ++n)
        if (list->isUnlocked(n))
            out.push_back(n);
    return out;
}

}  // namespace

TEST(AlbumStillTableView, UnlocksFollowTheStoredStatuses) {
    struct Case {
        const char* key;
        int value;
        _e_mode_type mode;
        std::vector<int> unlocked;
    };
    // Status 2 on a story unlocks its still, while status 1 on the same story does not. Still
    // numbers do not follow the number in the key: 16 opens still 5 and 19 opens still 9.
    const Case cases[] = {
        {"story_varen_1_1_5", 2, MODE_TYPE_MAIN, {1}},       {"story_varen_1_1_5", 1, MODE_TYPE_MAIN, {}},
        {"story_varen_19_1_5", 2, MODE_TYPE_MAIN, {9}},      {"story_varen_16_1_5", 2, MODE_TYPE_MAIN, {5}},
        {"story_varen_2001_6_1_4", 2, MODE_TYPE_EVENT, {1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        AlbumWorld world;
        AlbumStillTableView* list =
            openStills(world, c.mode, c.mode == MODE_TYPE_MAIN ? EVENT_ID_MAIN : EVENT_ID_2001, 0,
                       [&] { world.store()->setIntegerForKey(c.key, c.value); });
        ASSERT_NE(list, nullptr);
        // There must be one flag per still, locked ones included, since the flags are looked up by
        // still number.
        EXPECT_EQ(list->unlocked.size(), static_cast<size_t>(list->stillCount));
        EXPECT_EQ(unlockedStills(list), c.unlocked);
        // One still-list log line per story of the route; the event form logs each status key.
        EXPECT_GT(world.harness.log().count("AlbumStillTableView::getOpenStillNumbers::"), 0u);
        EXPECT_EQ(world.harness.log().contains("AlbumStillTableView::KEY_EVENT_STORY_STATUS::"),
                  c.mode == MODE_TYPE_EVENT);
    }
}

TEST(AlbumStillTableView, NineStillsMakeRowsOfFourFourAndOneCentred) {
    AlbumWorld world;
    AlbumStillTableView* list = openStills(world, MODE_TYPE_MAIN, EVENT_ID_MAIN, 0);
    ASSERT_NE(list, nullptr);
    auto* table = static_cast<korrin2d::TableView*>(list->getChildByTag(AlbumStillTableView::TABLE_TAG));
    // Nine stills at four to a row make two full rows and a third with the single one left over.
    ASSERT_EQ(list->numberOfCellsInTableView(table), 3);
    const float s = list->scale;
    // Items stand 160 units apart and each row is centred by itself. Four items start at -1.5 *
    // 160 = -240, and a single item stands at 0.
    const std::vector<std::vector<float>> expected = {{-240, -80, 80, 240}, {-240, -80, 80, 240}, {0}};
    for (int r = 0; r < 3; ++r) {
        korrin2d::TableViewCell* cell = list->tableCellAtIndex(table, r);
        // Positions are divided by the list's scale, so the expected numbers hold for any window
        // width.
        std::vector<float> xs;
        for (korrin2d::Node* item : cell->getChildByTag(100)->getChildByTag(101)->getChildren())
            xs.push_back(item->getPosition().x / s);
        EXPECT_EQ(xs, expected[static_cast<size_t>(r)]);
    }
    // Three and two items (the formula, outside this data).
    list->stillCount = 3;
    // The flags are resized along with the count, because building a row reads one flag for each
    // still. Three items are then expected at -160, 0 and 160.
    list->unlocked.assign(3, false);
    std::vector<float> xs;
    for (korrin2d::Node* item :
         list->tableCellAtIndex(table, 0)->getChildByTag(100)->getChildByTag(101)->getChildren())
        xs.push_back(item->getPosition().x / s);
    EXPECT_EQ(xs, (std::vector<float>{-160, 0, 160}));
}

TEST(AlbumStillTableView, OnlyAnUnlockedStillOpensFullScreen) {
    AlbumWorld world;
    AlbumStillTableView* list = openStills(world, MODE_TYPE_MAIN, EVENT_ID_MAIN, 0,
                                           [&] { world.store()->setIntegerForKey("story_varen_1_1_5", 2); });
    ASSERT_NE(list, nullptr);
    // The value 7 belongs to neither tab, so it shows whether a tap wrote the key: it must survive
    // the locked still and turn into 1 with the open one.
    world.store()->setIntegerForKey("album_old_tab", 7);
    // Locked still 2.
    korrin2d::Node* locked = nullptr;
    korrin2d::Node* open = nullptr;
    // Locked stills are menu items too and keep their number as a tag, so both can be found and
    // tapped in the same way.
    for (korrin2d::Node* item : world.harness.findAll<korrin2d::MenuItemSprite>(list)) {
        if (item->getTag() == 2)
            locked = item;
        if (item->getTag() == 1)
            open = item;
    }
    ASSERT_TRUE(world.harness.tap(locked));
    EXPECT_EQ(world.nextLayer(), nullptr);
    EXPECT_EQ(world.store()->getIntegerForKey("album_old_tab", 0), 7);
    ASSERT_TRUE(world.harness.tap(open));
    auto* detail = dynamic_cast<AlbumStillDetailScene*>(world.nextLayer());
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->stillNum, 1);
    EXPECT_EQ(detail->charaId, 0);
    EXPECT_EQ(world.store()->getIntegerForKey("album_old_tab", 0), 1);
}

TEST(AlbumStillTableView, AnEventCharacterWithoutStillsShowsTheTextAndAsksNoConsent) {
    AlbumWorld world;
    AlbumStillTableView* list = openStills(world, MODE_TYPE_EVENT, EVENT_ID_2001, 3);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->stillCount, 0);
    EXPECT_NE(world.harness.findLabelContaining("スチルはありません"), nullptr);
    // Storage access is only worth asking for when there is a still to save, so an empty list must
    // leave the request count at 0.
    EXPECT_EQ(world.java().privacySettings().state().storageRequests, 0);
}

TEST(AlbumStillTableView, AsksForStorageAccessAtEveryEntering) {
    AlbumWorld world;
    ASSERT_NE(openStills(world, MODE_TYPE_MAIN, EVENT_ID_MAIN, 0), nullptr);
    EXPECT_EQ(world.java().privacySettings().state().storageRequests, 1);
    // Showing the album again builds a new list, which asks once more. The count going from 1 to 2
    // shows that the first request is not remembered.
    world.show(AlbumScene::scene(MODE_TYPE_MAIN, EVENT_ID_MAIN, 0));
    EXPECT_EQ(world.java().privacySettings().state().storageRequests, 2);
}

// --- the full-screen still -------------------------------------------------------------------------------

namespace {

// Missing parent folders are created first, since opening a file does not create them. The stream
// is a temporary, so the data is flushed and closed by the end of the statement and can be read at
// once.
void writeFile(const std::string& path, const std::string& bytes) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// A file that cannot be opened gives an empty string and no error, so comparing with known content
// also covers a file that was not written.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The name goes into the string table unescaped, so a caller that wants a backslash in it has to
// supply the table's own escape.
void writeStrings(AlbumWorld& world, const char* folder, const std::string& name) {
    world.harness.writeResource(std::string(folder) + "/Localizable.strings",
                                "\"Quenlith\" = \"" + name + "\";\n\"スチルを保存しました\" = \"Saved\";\n");
}

// The table is written to the folder of the chosen language, French for 3 and English for the
// other value used. The scene is always for character 0. Its still picture is not provided here,
// so tests that need one write it themselves.
AlbumStillDetailScene* openStill(AlbumWorld& world, _e_mode_type mode, int still,
                                 const std::string& folderName = "Quenlith", int language = 0) {
    writeStrings(world, language == 3 ? "fr" : "en", folderName);
    world.picture("Album/sorelune_btn_save.png", 200, 60);
    world.picture("Common/sorelune_btn_back.png", 180, 70);
    EXPECT_TRUE(world.boot([&] {
        world.store()->setIntegerForKey("install_state", 1);
        world.store()->setIntegerForKey("selected_language", language);
    }));
    world.show(
        AlbumStillDetailScene::scene(mode, mode == MODE_TYPE_MAIN ? EVENT_ID_MAIN : EVENT_ID_2001, 0, still));
    return static_cast<AlbumStillDetailScene*>(world.screen("AlbumStillDetailScene"));
}

std::string externalFolder(AlbumWorld&) {
    return CommonBridge::getExternalStorageDirectory();
}

}  // namespace

TEST(AlbumStillDetailScene, SaveCopiesTheEnglishPackStillByteForByteAndSaysSoNextFrame) {
    struct Case {
        _e_mode_type mode;
        int still;
        int language;
        const char* source;
        const char* target;
    };
    // The second case runs in French and still expects the English pack as its source. An event
    // still carries one more number in its file name than a main one, and the target keeps it.
    for (const Case c :
         {Case{MODE_TYPE_MAIN, 3, 0, "dlinfiles/en/hd/Album/Main/Still/sorelune_varen_3.jpg", "varen_3.jpg"},
          Case{MODE_TYPE_MAIN, 3, 3, "dlinfiles/en/hd/Album/Main/Still/sorelune_varen_3.jpg", "varen_3.jpg"},
          Case{MODE_TYPE_EVENT, 2, 0, "dlinfiles/en/hd/Album/Event/Still/sorelune_varen_1_2.jpg",
               "varen_1_2.jpg"}}) {
        SCOPED_TRACE(c.source);
        AlbumWorld world;
        AlbumStillDetailScene* detail = openStill(world, c.mode, c.still, "Quenlith", c.language);
        ASSERT_NE(detail, nullptr);
        // The length of 11 is given because the text contains zero bytes; without it the string
        // would end after the second byte. The line-end bytes would expose a copy made in text
        // mode.
        const std::string bytes("\xFF\xD8\x00\r\n\x1A\x00tail", 11);
        writeFile(world.harness.writablePath() + c.source, bytes);
        detail->onBtnSave(nullptr);
        const std::string target = externalFolder(world) + "/Quenlith/" + c.target;
        EXPECT_EQ(readFile(target), bytes);
        EXPECT_EQ(world.java().fileUtil().state().galleryPaths, std::vector<std::string>{target});
        // The message is not created inside the save itself. It must be absent right after the
        // call and present one frame later.
        EXPECT_EQ(world.harness.find<PopupModalLayer>(), nullptr);
        world.harness.step(1);
        auto* message = world.harness.find<PopupModalLayer>();
        ASSERT_NE(message, nullptr);
        EXPECT_EQ(message->getLocalZOrder(), AlbumStillDetailScene::MESSAGE_Z);
        EXPECT_EQ(message->getType(), POPUP_TYPE_OK);
        EXPECT_EQ(message->getCallBack(), nullptr);
        // A second save writes again and shows a second message.
        detail->onBtnSave(nullptr);
        world.harness.step(1);
        EXPECT_EQ(world.harness.findAll<PopupModalLayer>().size(), 2u);
        EXPECT_EQ(world.java().fileUtil().state().galleryPaths.size(), 2u);
    }
}

TEST(AlbumStillDetailScene, FailedSavesCallNothingAndSayNothing) {
    {
        // A missing source: the folder is made all the same.
        AlbumWorld world;
        AlbumStillDetailScene* detail = openStill(world, MODE_TYPE_MAIN, 4);
        ASSERT_NE(detail, nullptr);
        detail->onBtnSave(nullptr);
        world.harness.step(1);
        // The folder is created before the source is read, so it exists even though nothing could
        // be copied into it.
        EXPECT_FALSE(world.java().fileUtil().state().madeFolders.empty());
        EXPECT_FALSE(std::filesystem::exists(externalFolder(world) + "/Quenlith/varen_4.jpg"));
        EXPECT_TRUE(world.java().fileUtil().state().galleryPaths.empty());
        EXPECT_EQ(world.harness.find<PopupModalLayer>(), nullptr);
    }
    {
        // A target that is a folder.
        AlbumWorld world;
        AlbumStillDetailScene* detail = openStill(world, MODE_TYPE_MAIN, 4);
        ASSERT_NE(detail, nullptr);
        writeFile(world.harness.writablePath() + "dlinfiles/en/hd/Album/Main/Still/sorelune_varen_4.jpg",
                  "jpeg");
        // A folder already has the target's name, so the file cannot be opened for writing
        // although the source is there. Neither the gallery nor the player may then be told of a
        // save.
        std::filesystem::create_directories(externalFolder(world) + "/Quenlith/varen_4.jpg");
        detail->onBtnSave(nullptr);
        world.harness.step(1);
        EXPECT_TRUE(world.java().fileUtil().state().galleryPaths.empty());
        EXPECT_EQ(world.harness.find<PopupModalLayer>(), nullptr);
    }
}

TEST(AlbumStillDetailScene, AFolderNameThatIsNotOnePlainNameIsRefused) {
    // The folder name comes from the string table, so a translation decides part of the path. The
    // backslashes are escaped twice, once for C++ and once for the table, which leaves a single
    // one in the name.
    for (const char* name : {"../x", "..", "a/b", "a\\\\b", ""}) {
        SCOPED_TRACE(name);
        AlbumWorld world;
        AlbumStillDetailScene* detail = openStill(world, MODE_TYPE_MAIN, 1, name);
        ASSERT_NE(detail, nullptr);
        writeFile(world.harness.writablePath() + "dlinfiles/en/hd/Album/Main/Still/sorelune_varen_1.jpg",
                  "jpeg");
        detail->onBtnSave(nullptr);
        world.harness.step(1);
        // The name is checked before any folder is made, in contrast to a missing source, where
        // the folder already exists when the save fails.
        EXPECT_TRUE(world.java().fileUtil().state().madeFolders.empty());
        EXPECT_TRUE(world.java().fileUtil().state().galleryPaths.empty());
        EXPECT_FALSE(std::filesystem::exists(externalFolder(world) + "/x"));
        EXPECT_EQ(world.harness.find<PopupModalLayer>(), nullptr);
        EXPECT_TRUE(world.harness.log().contains("refused the folder name"));
    }
    EXPECT_TRUE(AlbumStillDetailScene::isSafeFolderName("Quenlith"));
    // The length of 3 keeps the zero byte inside the string. Built without it the text would be
    // just "a", and the refusal of an embedded zero would go untested.
    EXPECT_FALSE(AlbumStillDetailScene::isSafeFolderName(std::string("a\0b", 3)));
}

TEST(AlbumStillDetailScene, StillsShowFiveHundredTwentyHighAndAMissingStillLeavesTheFrameEmpty) {
    struct Case {
        int w, h;
        bool present;
    };
    // The two sizes need scaling in opposite directions: 400 high is enlarged by 520 / 400 = 1.3,
    // and 1200 high is reduced by 520 / 1200, about 0.43.
    for (const Case c : {Case{300, 400, true}, Case{1600, 1200, true}, Case{0, 0, false}}) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
        AlbumWorld world;
        world.picture("Album/sorelune_still_waku.png", 600, 700);
        if (c.present)
            world.picture("Album/Main/Still/sorelune_varen_2.jpg", c.w, c.h);
        AlbumStillDetailScene* detail = openStill(world, MODE_TYPE_MAIN, 2);
        ASSERT_NE(detail, nullptr);
        korrin2d::Node* still = world.harness.findSprite("Album/Main/Still/sorelune_varen_2.jpg");
        EXPECT_EQ(still != nullptr, c.present);
        // The bounding box includes the sprite's scale, so it measures the height as shown and not
        // that of the picture file.
        if (still)
            EXPECT_NEAR(still->getBoundingBox().size.height, 520 * detail->scale, 0.01);
        else
            EXPECT_TRUE(world.harness.log().contains("charaImg = 0x0"));
    }
}

TEST(AlbumStillDetailScene, BackByButtonOrKeyOpensTheStillTab) {
    for (const bool key : {false, true}) {
        AlbumWorld world;
        AlbumStillDetailScene* detail = openStill(world, MODE_TYPE_MAIN, 1);
        ASSERT_NE(detail, nullptr);
        // The story tab is stored first, so the still list can only appear if going back sets the
        // tab itself.
        world.store()->setIntegerForKey("album_old_tab", 0);
        if (key)
            world.harness.pressBack();
        else
            ASSERT_TRUE(world.harness.tap(world.harness.findSprite("Common/sorelune_btn_back.png")));
        auto* album = dynamic_cast<AlbumScene*>(world.nextLayer());
        ASSERT_NE(album, nullptr);
        EXPECT_NE(album->getChildByTag(AlbumScene::STILL_LIST_TAG), nullptr);
        EXPECT_TRUE(world.harness.log().contains("AlbumStillDetailScene::onBtnBack"));
    }
}

TEST(AlbumStillDetailScene, ShowPopupFlagIsResetWithTheProcess) {
    AlbumWorld world;
    ASSERT_NE(openStill(world, MODE_TYPE_MAIN, 1), nullptr);
    EXPECT_TRUE(korrin2d::ProcessState::isRegistered("AlbumStillDetailScene"));
    // The flag is static and outlives every screen, so it has to be cleared through the registered
    // process reset and not by a destructor.
    AlbumStillDetailScene::isShowPopup = true;
    korrin2d::ProcessState::reset();
    EXPECT_FALSE(AlbumStillDetailScene::isShowPopup);
}

// --- the still-acquired dialog ---------------------------------------------------------------------------

TEST(AddStillModalLayer, ButtonsAppearOnlyAfterTheOpeningAndLeadOn) {
    // The close button counts as "later": it leads to the title and logs the same handler. Only
    // the "now" button opens the album.
    struct Case {
        const char* button;
        bool now;
    };
    for (const Case c :
         {Case{"Common/sorelune_btn_view_now.png", true}, Case{"Common/sorelune_btn_view_later.png", false},
          Case{"Common/sorelune_btn_x_close.png", false}}) {
        SCOPED_TRACE(c.button);
        AlbumWorld world;
        world.picture("Common/sorelune_btn_view_now.png", 300, 80);
        world.picture("Common/sorelune_btn_view_later.png", 300, 80);
        world.picture("Common/sorelune_btn_x_close.png", 60, 60);
        ASSERT_TRUE(world.bootReady());
        korrin2d::Scene* scene = korrin2d::Scene::create();
        world.show(scene);
        AddStillModalLayer* dialog = AddStillModalLayer::create(MODE_TYPE_EVENT, EVENT_ID_2001, 1);
        scene->addChild(dialog, 100);
        world.harness.step(1);
        // One frame after the dialog is added the button must not exist yet, so it cannot be
        // pressed during the opening. After 0.3 seconds it has to be there.
        EXPECT_EQ(world.harness.findSprite(c.button), nullptr);
        world.harness.runFor(0.3);
        ASSERT_NE(world.harness.findSprite(c.button), nullptr);
        world.effectsPlayed();
        ASSERT_TRUE(world.harness.tap(world.harness.findSprite(c.button)));
        EXPECT_EQ(world.effectsPlayed().size(), 1u);
        // The bracketed numbers are part of the logged text, so changing them in the dialog makes
        // this check fail.
        EXPECT_TRUE(
            world.harness.log().contains(c.now ? "onBtnViewNow() Line(212)" : "onBtnViewLater() Line(225)"));
        korrin2d::Node* next = world.nextLayer();
        ASSERT_NE(next, nullptr);
        if (c.now) {
            auto* album = dynamic_cast<AlbumScene*>(next);
            ASSERT_NE(album, nullptr);
            EXPECT_EQ(album->eventId, EVENT_ID_2001);
            EXPECT_EQ(album->charaId, 1);
            // The album decides by the stored tab which list to open, so the dialog has to write 1
            // for the new still to be on view at once.
            EXPECT_EQ(world.store()->getIntegerForKey("album_old_tab", 0), 1);
            EXPECT_NE(album->getChildByTag(AlbumScene::STILL_LIST_TAG), nullptr);
        } else {
            EXPECT_EQ(next->getTag(), TitleScene::LAYER_TAG);
        }
    }
}
