/*
 * Checks the episode list of a side story, the grid of an episode's parts and the step from there
 * into the player. The tests set counts in the side tables, build the view and compare its rows or
 * tile tags, then touch a cell or tile and inspect the fields of the pending layer. Character,
 * episode, prologue flag and come-from mode are followed from view to view. Opening the grid also
 * changes shared state, namely the stored tab, the music and the text ad, which is tested along
 * the way.
 */
#include "album/SideStoryAlbumStoryTableView.h"

#include <gtest/gtest.h>

#include "AlbumWorld.h"
#include "SideTables.h"
#include "album/SideStoryAlbumStorySelectScene.h"
#include "album/SideStoryAlbumStorySelectTableView.h"
#include "korrin2d/audio/AudioEngine.h"
#include "korrin2d/scene/Menu.h"
#include "album/SideStoryAlbumScene.h"
#include "story/SideStoryScene.h"

namespace {

// Both the episode list and the part grid keep their table as a direct child with tag 500, so this
// one helper serves them both.
korrin2d::TableView* tableOf(korrin2d::Node* list) {
    return static_cast<korrin2d::TableView*>(list->getChildByTag(500));
}

// Kept apart from the boot so that a test can put up a new list in the same world after it has
// moved to another screen.
SideStoryAlbumStoryTableView* showEpisodes(AlbumWorld& world, int chara) {
    korrin2d::Scene* scene = korrin2d::Scene::create();
    SideStoryAlbumStoryTableView* list =
        SideStoryAlbumStoryTableView::create(SIDE_STORY_ID_0, chara, 600, COMEFROM_CHARA_LIST);
    scene->addChild(list);
    world.show(scene);
    return list;
}

SideStoryAlbumStoryTableView* openEpisodes(AlbumWorld& world, int chara, SideTables* tables = nullptr) {
    world.picture(SideStoryAlbumStoryTableView::kRowPicture, 640, 91);
    world.picture(SideStoryAlbumStoryTableView::kNoTicketIcon, 40, 40);
    EXPECT_TRUE(world.bootReady());
    if (tables)
        tables->use();
    return showEpisodes(world, chara);
}

}  // namespace

TEST(SideStoryAlbumStoryTableView, RowsOfThePrologueAndTheEpisodes) {
    struct Case {
        int prologue, episodes;
        std::vector<int> rows;  // episode of each row, 0 the prologue
    };
    // The prologue, when there is one, takes row 0 and moves the episodes down: with 1 and 3 there
    // are 4 rows and row 1 is episode 1. Without it, row 0 is already episode 1.
    for (const Case& c : {Case{0, 0, {}}, Case{1, 3, {0, 1, 2, 3}}, Case{0, 2, {1, 2}}}) {
        SCOPED_TRACE(testing::Message() << c.prologue << " " << c.episodes);
        SideTables tables;
        // Entry 8 holds the prologue, while each character's episodes are counted in the entry of
        // its own index.
        tables.chapterNum[8] = c.prologue;
        tables.chapterNum[2] = c.episodes;
        AlbumWorld world;
        SideStoryAlbumStoryTableView* list = openEpisodes(world, 2, &tables);
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->numberOfCellsInTableView(tableOf(list)), static_cast<ssize_t>(c.rows.size()));
        for (size_t i = 0; i < c.rows.size(); ++i)
            EXPECT_EQ(list->episodeOfRow(static_cast<ssize_t>(i)), c.rows[i]);
    }
}

TEST(SideStoryAlbumStoryTableView, ShippedTablesAndUnknownCharactersHaveNoRows) {
    // Character 0 is valid but has no episodes in the shipped tables, -1 is no character, and 8 is
    // the index of the prologue's entry.
    for (const int chara : {0, -1, 8}) {
        SCOPED_TRACE(chara);
        AlbumWorld world;
        SideStoryAlbumStoryTableView* list = openEpisodes(world, chara);
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->numberOfCellsInTableView(tableOf(list)), 0);
    }
}

TEST(SideStoryAlbumStoryTableView, EveryRowHighlightsAndOpensItsPartGridWithTheComeFromMode) {
    SideTables tables;
    tables.chapterNum[8] = 1;
    tables.chapterNum[2] = 3;
    AlbumWorld world;
    SideStoryAlbumStoryTableView* list = openEpisodes(world, 2, &tables);
    ASSERT_NE(list, nullptr);
    korrin2d::TableView* table = tableOf(list);
    struct Case {
        ssize_t row;
        int episode;
        bool prologue;
    };
    // Row 0 and row 1 both open chapter 1, so the prologue flag alone tells the prologue from the
    // first episode. Row 3 shows the shift with a larger number.
    for (const Case c : {Case{0, 1, true}, Case{1, 1, false}, Case{3, 3, false}}) {
        SCOPED_TRACE(c.row);
        korrin2d::TableViewCell* cell = list->tableCellAtIndex(table, c.row);
        // The cell is requested directly and not laid out by the table, so its index has to be set
        // by hand before the handlers receive it.
        cell->setIdx(c.row);
        EXPECT_NE(world.harness.findSprite(SideStoryAlbumStoryTableView::kNoTicketIcon, cell), nullptr);
        // The highlight is a child with tag 102 on the row's node with tag 100; it must appear
        // with the touch and be gone again after it.
        list->tableCellHighlight(table, cell);
        EXPECT_NE(cell->getChildByTag(100)->getChildByTag(102), nullptr);
        list->tableCellUnhighlight(table, cell);
        EXPECT_EQ(cell->getChildByTag(100)->getChildByTag(102), nullptr);
        list->tableCellTouched(table, cell);
        auto* grid = dynamic_cast<SideStoryAlbumStorySelectScene*>(world.nextLayer());
        ASSERT_NE(grid, nullptr);
        EXPECT_EQ(grid->chapter, c.episode);
        EXPECT_EQ(grid->isPrologue, c.prologue);
        EXPECT_EQ(grid->charaId, 2);
        EXPECT_EQ(grid->comeFrom, COMEFROM_CHARA_LIST);
        world.settle();
        // The touch replaced the scene that held the list, so the next row needs a new list and
        // the table pointer that belongs to it.
        list = showEpisodes(world, 2);
        table = tableOf(list);
    }
}

// --- the part grid ---------------------------------------------------------------------------------------

namespace {

SideStoryAlbumStorySelectTableView* openGrid(AlbumWorld& world, int chara, int episode, bool prologue,
                                             SideTables* tables = nullptr) {
    world.picture(AlbumStorySelectTableView::kTileBase, 162, 166);
    // Header pictures count from 1, so character 3 uses the one numbered 4.
    world.picture(korrin2d::StringUtils::format("Album/Story/Detail/sorelune_album_story_header_base_%d.png",
                                                chara + 1),
                  640, 110);
    EXPECT_TRUE(world.bootReady([&] {
        world.store()->setIntegerForKey("album_old_tab", 1);
        world.store()->setIntegerForKey("select_typeof_story", 2);
    }));
    if (tables)
        tables->use();
    // Cleared after the boot and just before the grid is shown, so the recorded music is what the
    // grid itself started.
    korrin2d::AudioEngine::getInstance()->clearEvents();
    world.show(SideStoryAlbumStorySelectScene::scene(SIDE_STORY_ID_0, chara, episode, prologue,
                                                     COMEFROM_CHARA_LIST));
    return world.harness.find<SideStoryAlbumStorySelectTableView>();
}

// Returns the tags of one row's tiles from left to right: 0 is the ad tile and the parts count
// from 1. It also fails the test if a tile's base carries a LayerColor.
std::vector<int> tilesOfRow(AlbumStorySelectTableView* grid, int row) {
    korrin2d::TableViewCell* cell = grid->tableCellAtIndex(tableOf(grid), row);
    std::vector<int> out;
    for (korrin2d::Node* item : cell->getChildByTag(100)->getChildByTag(101)->getChildren()) {
        out.push_back(item->getTag());
        // No dimming, no icons: the tile picture alone on the base.
        auto* base = static_cast<korrin2d::MenuItemSprite*>(item)->getNormalImage();
        for (korrin2d::Node* child : base->getChildren())
            EXPECT_EQ(dynamic_cast<korrin2d::LayerColor*>(child), nullptr);
    }
    return out;
}

}  // namespace

TEST(SideStoryAlbumStorySelectTableView, ShippedTablesShowTheAdTileOnlyWithTheSideScreenRules) {
    AlbumWorld world;
    SideStoryAlbumStorySelectTableView* grid = openGrid(world, 0, 1, false);
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->storyCount, 0);
    // Even with no parts there is one row, because the ad tile takes up a place of its own.
    EXPECT_EQ(grid->numberOfCellsInTableView(tableOf(grid)), 1);
    EXPECT_EQ(tilesOfRow(grid, 0), (std::vector<int>{0}));
    // The boot stored 1, so 0 shows that the grid wrote the story tab when it opened.
    EXPECT_EQ(world.store()->getIntegerForKey("album_old_tab", -1), 0);
    EXPECT_TRUE(AdManager::getInstance()->isVisibleImobileTextPopup());
    std::string played;
    for (const auto& e : korrin2d::AudioEngine::getInstance()->getEvents())
        if (e.kind == korrin2d::AudioEngine::Event::Kind::PlayMusic)
            played = e.path;
    EXPECT_NE(played.find("bgm_top_scene"), std::string::npos) << played;
}

TEST(SideStoryAlbumStorySelectTableView, FourPartsAllOpenAndEachReplaysWithTheEmptyFlag) {
    SideTables tables;
    // The entry is the character plus the episode less one: character 3 and episode 2 give 4. The
    // title is looked up by the same index.
    tables.characterStoryNum[3 + 2 - 1] = 4;
    tables.title[3 + 2 - 1] = "Side title";
    AlbumWorld world;
    SideStoryAlbumStorySelectTableView* grid = openGrid(world, 3, 2, false, &tables);
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->storyCount, 4);
    // The ad tile comes first and a row holds three tiles, so 1 + 4 = 5 tiles split into 0, 1, 2
    // and then 3, 4.
    EXPECT_EQ(tilesOfRow(grid, 0), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(tilesOfRow(grid, 1), (std::vector<int>{3, 4}));
    EXPECT_NE(world.harness.findLabelContaining("Side title"), nullptr);
    world.harness.runFor(0.6);
    // A value is stored first so that the check after the tap proves the tap replaced it.
    world.store()->setStringForKey("album_story_flag", "before");
    korrin2d::Node* tile = nullptr;
    for (korrin2d::Node* n : world.harness.findAll<korrin2d::MenuItemSprite>(grid))
        if (n->getTag() == 4)
            tile = n;
    ASSERT_TRUE(world.harness.tap(tile));
    EXPECT_EQ(world.store()->getStringForKey("album_story_flag", "x"), "");
    auto* player = dynamic_cast<SideStoryScene*>(world.nextLayer());
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->chara_id, static_cast<_e_chara_id>(3));
    EXPECT_EQ(player->side_story_id, SIDE_STORY_ID_0);
    // The episode becomes scenario_num and the tile's tag story_num, while replay starts at scene
    // 1.
    EXPECT_EQ(player->scenario_num, 2);
    EXPECT_EQ(player->story_num, 4);
    EXPECT_EQ(player->scene_num, 1);
    EXPECT_FALSE(player->isPrologue);
    EXPECT_EQ(player->comefrom, COMEFROM_CHARA_LIST);
}

TEST(SideStoryAlbumStorySelectTableView, ThePrologueUsesItsOwnRowAndRowsPastTheTablesAreEmpty) {
    SideTables tables;
    tables.characterStoryNum[8] = 2;
    // Character 3 with episode 1 would read entry 3 and find 5 parts, so a count of 2 proves that
    // the prologue flag led to entry 8 instead.
    tables.characterStoryNum[3] = 5;
    {
        AlbumWorld world;
        SideStoryAlbumStorySelectTableView* grid = openGrid(world, 3, 1, true, &tables);
        ASSERT_NE(grid, nullptr);
        EXPECT_EQ(grid->storyCount, 2);
    }
    // Character -1 with episode 5 works out to entry 3, which holds 5 parts, so a count of 0 shows
    // that the character is checked and not just the sum. Character 7 works out to 11, past the
    // tables.
    for (const int chara : {-1, 7}) {
        AlbumWorld world;
        SideStoryAlbumStorySelectTableView* grid = openGrid(world, chara, 5, false, &tables);
        ASSERT_NE(grid, nullptr);
        EXPECT_EQ(grid->storyCount, 0);
    }
}

TEST(SideStoryAlbumStorySelectScene, BackKeepsTheComeFromModeAndLowersTheTextAd) {
    AlbumWorld world;
    ASSERT_NE(openGrid(world, 2, 1, false), nullptr);
    world.harness.pressBack();
    auto* album = dynamic_cast<SideStoryAlbumScene*>(world.nextLayer());
    ASSERT_NE(album, nullptr);
    EXPECT_EQ(album->charaId, 2);
    EXPECT_EQ(album->comeFrom, COMEFROM_CHARA_LIST);
    // The grid lowers what it raised; the album raises and lowers its own.
    world.settle();
    EXPECT_TRUE(AdManager::getInstance()->isVisibleImobileTextPopup());
    // The empty scene raises no ad of its own, so only here can a raise that the grid or the album
    // failed to take back be noticed.
    world.show(korrin2d::Scene::create());
    world.settle();
    EXPECT_FALSE(AdManager::getInstance()->isVisibleImobileTextPopup());
}
