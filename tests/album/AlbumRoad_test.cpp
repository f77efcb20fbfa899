// The album's main road, screen by screen, from the character choice to the still's save and back to the
// Top button (the story player's replay is its placeholder here: the road goes on where it hands back).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "AlbumWorld.h"
#include "album/AlbumCharacterSelectScene.h"
#include "album/AlbumEventSelectScene.h"
#include "album/AlbumModeSelectScene.h"
#include "album/AlbumScene.h"
#include "album/AlbumStillDetailScene.h"
#include "album/AlbumStillTableView.h"
#include "album/AlbumStorySelectScene.h"
#include "album/AlbumStorySelectTableView.h"
#include "album/AlbumStoryTableView.h"
#include "core/bridge/CommonBridge.h"
#include "korrin2d/scene/Menu.h"
#include "scenes/TitleScene.h"
#include "story/StoryScene.h"

namespace {

// The search is limited to the given root because several lists number their items from 1. It
// returns the first match, or null when the tag is absent, and the callers hand the result
// straight to tap.
korrin2d::Node* itemTagged(AlbumWorld& world, korrin2d::Node* root, int tag) {
    for (korrin2d::Node* n : world.harness.findAll<korrin2d::MenuItemSprite>(root))
        if (n->getTag() == tag)
            return n;
    return nullptr;
}

}  // namespace

// One world serves the whole walk, so stored statuses, the saved file and the ad count carry over
// from screen to screen. Each settle lets a scene change finish before the next screen is looked
// up by name.
TEST(AlbumRoad, CharacterChapterGridReplayStillSaveAndHomeWithTheTextAdCountBackAtItsStart) {
    AlbumWorld world;
    world.picture("CharaSelect/sorelune_chara_select_1.png", 200, 110);
    world.picture("Album/sorelune_album2_on.png", 300, 80);
    world.picture("Album/sorelune_album2_off.png", 300, 80);
    world.picture("Album/Story/sorelune_scenario_title_base.jpg", 640, 91);
    world.picture("Album/Story/Detail/sorelune_album_story_select_base.png", 162, 166);
    world.picture("Album/Main/Thumbnail/sorelune_varen_1.png", 140, 190);
    world.picture("Album/sorelune_btn_save.png", 200, 60);
    world.picture("Common/sorelune_btn_back.png", 180, 70);
    world.picture("Common/sorelune_btn_to_top.png", 180, 70);
    // This entry supplies the name of the folder into which the still is saved, which the check on
    // the external storage path relies on.
    world.harness.writeResource("en/Localizable.strings", "\"Quenlith\" = \"Quenlith\";\n");
    // All five stories of the chapter are stored with status 2. The fifth is the one that unlocks
    // still 1, which is tapped later on.
    ASSERT_TRUE(world.bootReady([&] {
        for (int s = 1; s <= 5; ++s)
            world.store()->setIntegerForKey(korrin2d::StringUtils::format("story_varen_1_1_%d", s).c_str(),
                                            2);
    }));
    // The save reads the still from the downloaded pack below the writable path. It copies the
    // bytes as they are, so the placeholder text does not have to be a real picture.
    const std::string still =
        world.harness.writablePath() + "dlinfiles/en/hd/Album/Main/Still/sorelune_varen_1.jpg";
    std::filesystem::create_directories(std::filesystem::path(still).parent_path());
    std::ofstream(still, std::ios::binary) << "jpeg bytes";
    // The walk has to start with no text ad showing, or the same check at the very end would prove
    // nothing about the album giving back what it raised.
    ASSERT_FALSE(AdManager::getInstance()->isVisibleImobileTextPopup());

    world.show(AlbumCharacterSelectScene::scene(MODE_TYPE_MAIN, EVENT_ID_MAIN));
    ASSERT_TRUE(world.harness.tap(world.harness.findSprite("CharaSelect/sorelune_chara_select_1.png")));
    world.settle();
    ASSERT_NE(world.screen("AlbumScene"), nullptr);

    // Chapter 1 (the second row, under the prologue).
    auto* chapters = world.harness.find<AlbumStoryTableView>();
    ASSERT_NE(chapters, nullptr);
    // The tags 500 and 100 are bare numbers that must match those the chapter list gives its table
    // and its row button.
    auto* table = static_cast<korrin2d::TableView*>(chapters->getChildByTag(500));
    korrin2d::TableViewCell* row = table->cellAtIndex(1);
    ASSERT_NE(row, nullptr);
    ASSERT_TRUE(world.harness.tap(row->getChildByTag(100)));
    world.settle();
    ASSERT_NE(world.screen("AlbumStorySelectScene"), nullptr);

    // Replay story 1.
    world.harness.runFor(0.2);
    ASSERT_TRUE(world.harness.tap(itemTagged(world, world.harness.find<AlbumStorySelectTableView>(), 1)));
    world.settle();
    // The player runs the replay; this world holds no scene files, so it ends at once and hands back.
    EXPECT_TRUE(world.harness.log().contains("StoryScene::startScript"));
    // The default "x" would come back if the key had not been stored at all, so the check also
    // tells a cleared flag from a missing one.
    EXPECT_EQ(world.store()->getStringForKey("album_story_flag", "x"), "");

    // The player hands back to the grid; back to the story tab; then the still tab and still 1.
    world.show(AlbumStorySelectScene::scene(MODE_TYPE_MAIN, EVENT_ID_MAIN, 0, 1, 1));
    world.harness.pressBack();
    world.settle();
    auto* album = static_cast<AlbumScene*>(world.screen("AlbumScene"));
    ASSERT_NE(album, nullptr);
    ASSERT_NE(album->getChildByTag(AlbumScene::STORY_LIST_TAG), nullptr);
    ASSERT_TRUE(world.harness.tap(album->stillToggle));
    world.harness.step(2);
    ASSERT_TRUE(world.harness.tap(itemTagged(world, world.harness.find<AlbumStillTableView>(), 1)));
    world.settle();
    ASSERT_NE(world.screen("AlbumStillDetailScene"), nullptr);
    ASSERT_TRUE(world.harness.tap(world.harness.findSprite("Album/sorelune_btn_save.png")));
    world.harness.step(2);
    // The saved name drops the "sorelune_" prefix of the source file, and the translated folder
    // name goes in front of it.
    EXPECT_TRUE(
        std::filesystem::exists(CommonBridge::getExternalStorageDirectory() + "/Quenlith/varen_1.jpg"));
    EXPECT_EQ(world.java().fileUtil().state().galleryPaths.size(), 1u);

    // Back to the still tab, then Top.
    world.harness.pressBack();
    world.settle();
    // The earlier album was replaced when the still opened, so the screen is fetched anew before
    // its members are used.
    album = static_cast<AlbumScene*>(world.screen("AlbumScene"));
    ASSERT_NE(album, nullptr);
    EXPECT_NE(album->getChildByTag(AlbumScene::STILL_LIST_TAG), nullptr);
    album->onBtnBack(nullptr);
    korrin2d::Node* next = world.nextLayer();
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->getTag(), TitleScene::LAYER_TAG);
    // An empty scene takes the place of the running change, so the album is gone and its share of
    // the ad count must be gone with it.
    world.show(korrin2d::Scene::create());
    EXPECT_FALSE(AdManager::getInstance()->isVisibleImobileTextPopup());
}

// No pictures are written here, so each screen has to cope with every file missing. Running each
// for 0.3 seconds also takes it through its first frames and not just its construction.
TEST(AlbumScreens, EveryScreenBuildsOnAnEmptyResourceRoot) {
    AlbumWorld world;
    ASSERT_TRUE(world.bootReady());
    // The lambdas capture nothing and so convert to plain function pointers. Each scene is
    // therefore created inside the loop, after boot and just before it is shown, and not while the
    // list is built.
    const std::vector<korrin2d::Scene* (*)()> screens = {
        [] { return AlbumModeSelectScene::scene(); },
        [] { return AlbumEventSelectScene::scene(); },
        [] { return AlbumCharacterSelectScene::scene(MODE_TYPE_MAIN, EVENT_ID_MAIN); },
        [] { return AlbumCharacterSelectScene::scene(MODE_TYPE_EVENT, EVENT_ID_2001); },
        [] { return AlbumScene::scene(MODE_TYPE_MAIN, EVENT_ID_MAIN, 0); },
        [] { return AlbumScene::scene(MODE_TYPE_EVENT, EVENT_ID_2001, 2); },
        [] { return AlbumStorySelectScene::scene(MODE_TYPE_MAIN, EVENT_ID_MAIN, 7, 3, 1); },
        [] { return AlbumStillDetailScene::scene(MODE_TYPE_EVENT, EVENT_ID_2001, 1, 2); },
    };
    for (auto make : screens) {
        world.show(make());
        world.harness.runFor(0.3);
        EXPECT_NE(korrin2d::Director::getInstance()->getRunningScene(), nullptr);
    }
}
