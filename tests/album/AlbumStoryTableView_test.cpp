/*
 * Drives the album's chapter list and story grid inside a booted AlbumWorld and checks what they
 * show and start. openList and openGrid write the row pictures, boot with an optional store
 * preset, show the scene and hand back the table view found in it. The tests then call the table
 * callbacks directly or send touches through the harness. Results are read from the node tree by
 * tag, from the store, and from the layer the running transition leads to. Looped cases build a
 * fresh world each time, so read states must be preset before boot.
 */
#include "album/AlbumStoryTableView.h"

#include <gtest/gtest.h>

#include "AlbumWorld.h"
#include "album/AlbumScene.h"
#include "album/AlbumStorySelectScene.h"
#include "album/AlbumStorySelectTableView.h"
#include "korrin2d/scene/Menu.h"
#include "story/BonusStorySelectModalLayer.h"
#include "story/StoryScene.h"

namespace {

// The world starts on an empty resource root, so the pictures have to be on disk before a scene
// builds its rows. The bonus icon test searches for one of these files by name.
void writeRowPictures(AlbumWorld& world) {
    world.picture("Album/Story/sorelune_scenario_title_base.jpg", 640, 91);
    world.picture("Album/Story/Detail/sorelune_album_story_select_base.png", 162, 166);
    world.picture("Bonus/sorelune_chapter_icon_bonusstory_1.png", 40, 40);
    world.picture("Bonus/sorelune_chapter_icon_bonusstory_2.png", 40, 40);
}

// The preset runs inside bootReady, after the first-run and language keys are stored and before
// the boot itself, so the screen is built from the preset values. A failed boot is only recorded
// by EXPECT_TRUE and the helper goes on, which is why callers assert that the result is not null.
AlbumStoryTableView* openList(AlbumWorld& world, _e_mode_type mode, _e_event_id event,
                              const std::function<void()>& preset = nullptr) {
    writeRowPictures(world);
    EXPECT_TRUE(world.bootReady(preset));
    world.show(AlbumScene::scene(mode, event, 0));
    return world.harness.find<AlbumStoryTableView>();
}

// Serves both the list and the grid, which keep their table under the same tag 500. The cast is
// unchecked, so another kind of node under that tag would go unnoticed here.
korrin2d::TableView* tableOf(korrin2d::Node* list) {
    return static_cast<korrin2d::TableView*>(list->getChildByTag(500));
}

}  // namespace

TEST(AlbumStoryTableView, RowCountsOfTheTwoRoutes) {
    {
        // The block ends this world before the next one starts; both work on the same process-wide
        // singletons, such as the director and the Java host.
        AlbumWorld world;
        AlbumStoryTableView* list = openList(world, MODE_TYPE_MAIN, EVENT_ID_MAIN);
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->numberOfCellsInTableView(tableOf(list)), 20);
        // On the main route row and chapter are the same number, with row 0 for the prologue.
        // Later tests rely on this when they pass a chapter as the row index.
        EXPECT_EQ(list->chapterOfRow(0), 0);
        EXPECT_EQ(list->chapterOfRow(19), 19);
    }
    {
        AlbumWorld world;
        AlbumStoryTableView* list = openList(world, MODE_TYPE_EVENT, EVENT_ID_2001);
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->numberOfCellsInTableView(tableOf(list)), 18);
        // The event route has no prologue row, so its rows start at chapter 1.
        EXPECT_EQ(list->chapterOfRow(0), 1);
    }
}

TEST(AlbumStoryTableView, ReadStatesDecideDimmingHighlightAndTouch) {
    struct Case {
        const char* key;  // null: nothing stored
        int value;
        int chapter;
        bool open;
    };
    // Keys end in chapter, sub and story. Value 1 leaves chapter 1 closed, while value 2 on its
    // fifth story alone opens it, so a single read story is enough and the earlier ones need not
    // be stored.
    for (const Case c : {Case{nullptr, 0, 1, false}, Case{"story_varen_1_1_1", 1, 1, false},
                         Case{"story_varen_1_1_5", 2, 1, true}, Case{"story_varen_19_1_1", 2, 19, true}}) {
        SCOPED_TRACE(c.key ? c.key : "none");
        AlbumWorld world;
        AlbumStoryTableView* list = openList(world, MODE_TYPE_MAIN, EVENT_ID_MAIN, [&] {
            if (c.key)
                world.store()->setIntegerForKey(c.key, c.value);
        });
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->isChapterOpen(c.chapter), c.open);
        korrin2d::TableView* table = tableOf(list);
        korrin2d::TableViewCell* cell = list->tableCellAtIndex(table, c.chapter);
        korrin2d::Node* row = cell->getChildByTag(100)->getChildByTag(101);
        size_t dims = 0;
        for (korrin2d::Node* child : row->getChildren())
            if (auto* shade = dynamic_cast<korrin2d::LayerColor*>(child))
                dims += shade->getOpacity() == 128 ? 1 : 0;
        EXPECT_EQ(dims, c.open ? 0u : 1u);
        // This cell comes from a direct call, not from the table's own layout, so the test gives
        // it its index. The highlight and touch callbacks receive only the table and the cell, no
        // row number.
        cell->setIdx(c.chapter);
        list->tableCellHighlight(table, cell);
        EXPECT_EQ(cell->getChildByTag(100)->getChildByTag(102) != nullptr, c.open);
        list->tableCellUnhighlight(table, cell);
        // Checked for closed chapters too: unhighlighting a row that never got a highlight must
        // leave it without one.
        EXPECT_EQ(cell->getChildByTag(100)->getChildByTag(102), nullptr);
        list->tableCellTouched(table, cell);
        // nextLayer steps one frame and gives null when no transition runs; the cast passes null
        // through, so closed chapters need no separate branch.
        auto* grid = dynamic_cast<AlbumStorySelectScene*>(world.nextLayer());
        EXPECT_EQ(grid != nullptr, c.open);
        if (grid) {
            EXPECT_EQ(grid->chapter, c.chapter);
            EXPECT_EQ(grid->sub, 1);
        }
    }
}

TEST(AlbumStoryTableView, PrologueRowReplaysThePrologueForThisCharacter) {
    AlbumWorld world;
    // Nothing is preset as read, so this also shows that the prologue row works without any stored
    // state.
    AlbumStoryTableView* list = openList(world, MODE_TYPE_MAIN, EVENT_ID_MAIN);
    ASSERT_NE(list, nullptr);
    korrin2d::TableViewCell* cell = list->tableCellAtIndex(tableOf(list), 0);
    cell->setIdx(0);
    list->tableCellTouched(tableOf(list), cell);
    // The transition itself is needed here for its duration, so the story layer is looked up by
    // tag in the incoming scene.
    korrin2d::TransitionScene* fade = world.transition();
    ASSERT_NE(fade, nullptr);
    EXPECT_FLOAT_EQ(fade->getDuration(), 0.5f);
    auto* story = dynamic_cast<StoryScene*>(fade->getInScene()->getChildByTag(StoryScene::LAYER_TAG));
    ASSERT_NE(story, nullptr);
    EXPECT_EQ(story->chara_id, CHARA_ID_PROLOGUE);
    EXPECT_EQ(story->mode_type, MODE_TYPE_PROLOGUE);
    EXPECT_EQ(story->event_id, EVENT_ID_MAIN);
    EXPECT_EQ(story->scenario_num, 1);
    EXPECT_EQ(story->love_point, 100);
    EXPECT_TRUE(story->isRecollect);
    // The player runs as the prologue's own character, while album_chara_id keeps the character
    // whose album was open.
    EXPECT_EQ(story->album_chara_id, CHARA_ID_VAREN);
}

TEST(AlbumStoryTableView, BonusIconsOnlyOnMainChaptersTwoToFourteen) {
    AlbumWorld world;
    AlbumStoryTableView* list = openList(world, MODE_TYPE_MAIN, EVENT_ID_MAIN);
    ASSERT_NE(list, nullptr);
    for (int chapter = 1; chapter <= 19; ++chapter) {
        SCOPED_TRACE(chapter);
        korrin2d::TableViewCell* cell = list->tableCellAtIndex(tableOf(list), chapter);
        // The search starts at this cell, so an icon in another row cannot count. Chapters 1 and
        // 15 to 19 must have none.
        const bool icon =
            world.harness.findSprite("Bonus/sorelune_chapter_icon_bonusstory_1.png", cell) != nullptr;
        EXPECT_EQ(icon, chapter >= 2 && chapter <= 14);
    }
}

// --- the story grid ----------------------------------------------------------------------------------------

namespace {

// chara is an index, not an id: the replay test passes 0 and gets CHARA_ID_VAREN.
AlbumStorySelectTableView* openGrid(AlbumWorld& world, _e_mode_type mode, _e_event_id event, int chara,
                                    int chapter, int sub, const std::function<void()>& preset = nullptr) {
    writeRowPictures(world);
    EXPECT_TRUE(world.bootReady(preset));
    world.show(AlbumStorySelectScene::scene(mode, event, chara, chapter, sub));
    return world.harness.find<AlbumStorySelectTableView>();
}

// Returns the tile tags in child order, where tag 0 is the ad tile and tag n is story n. Positions
// are appended to xs, so pass an empty vector.
std::vector<int> tilesOfRow(AlbumStorySelectTableView* grid, int row, std::vector<float>* xs = nullptr) {
    korrin2d::TableViewCell* cell = grid->tableCellAtIndex(tableOf(grid), row);
    std::vector<int> out;
    for (korrin2d::Node* item : cell->getChildByTag(100)->getChildByTag(101)->getChildren()) {
        out.push_back(item->getTag());
        if (xs)
            xs->push_back(item->getPosition().x);
    }
    return out;
}

}  // namespace

TEST(AlbumStorySelectTableView, FiveStoriesMakeTwoRowsAndDimUnreadTiles) {
    AlbumWorld world;
    AlbumStorySelectTableView* grid = openGrid(world, MODE_TYPE_MAIN, EVENT_ID_MAIN, 0, 1, 1, [&] {
        world.store()->setIntegerForKey("story_varen_1_1_2", 2);
    });
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->storyCount, 5);
    // The ad tile takes the first place: 5 stories and 1 ad make 6 tiles, at three per row 2 rows.
    EXPECT_EQ(grid->numberOfCellsInTableView(tableOf(grid)), 2);
    std::vector<float> xs;
    EXPECT_EQ(tilesOfRow(grid, 0, &xs), (std::vector<int>{0, 1, 2}));
    const float s = grid->scale;
    // Vector equality compares the floats exactly, so the grid's arithmetic has to round to the
    // same values as these products.
    EXPECT_EQ(xs, (std::vector<float>{-213 * s, 0, 213 * s}));
    EXPECT_EQ(tilesOfRow(grid, 1), (std::vector<int>{3, 4, 5}));
    korrin2d::TableViewCell* cell = grid->tableCellAtIndex(tableOf(grid), 0);
    korrin2d::Node* menu = cell->getChildByTag(100)->getChildByTag(101);
    // The shade sits on the item's normal image, not on the item itself. Any colour layer there
    // counts, whatever its opacity.
    auto dimmed = [&](int tag) {
        auto* item = static_cast<korrin2d::MenuItemSprite*>(menu->getChildByTag(tag));
        for (korrin2d::Node* child : item->getNormalImage()->getChildren())
            if (dynamic_cast<korrin2d::LayerColor*>(child))
                return true;
        return false;
    };
    EXPECT_FALSE(dimmed(0));
    EXPECT_TRUE(dimmed(1));
    EXPECT_FALSE(dimmed(2));
}

TEST(AlbumStorySelectTableView, SevenStoriesOfTheEventRouteMakeThreeRows) {
    AlbumWorld world;
    AlbumStorySelectTableView* grid = openGrid(world, MODE_TYPE_EVENT, EVENT_ID_2001, 0, 1, 1);
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->storyCount, 7);
    EXPECT_EQ(grid->numberOfCellsInTableView(tableOf(grid)), 3);
    // 7 stories and the ad tile make 8 tiles, so the third row holds only two.
    EXPECT_EQ(tilesOfRow(grid, 2), (std::vector<int>{6, 7}));
}

TEST(AlbumStorySelectTableView, PositionsOutsideTheTablesShowOnlyTheAdTile) {
    struct Case {
        int chara, chapter, sub;
    };
    // Chapter, sub and character each leave their range in turn, the character on both sides. The
    // last case uses chapter 19, which does have stories under sub 1, with a sub that has none.
    for (const Case c :
         {Case{0, 0, 1}, Case{0, 20, 1}, Case{0, 1, 6}, Case{9, 1, 1}, Case{-1, 1, 1}, Case{0, 19, 5}}) {
        SCOPED_TRACE(testing::Message() << c.chara << " " << c.chapter << " " << c.sub);
        AlbumWorld world;
        AlbumStorySelectTableView* grid =
            openGrid(world, MODE_TYPE_MAIN, EVENT_ID_MAIN, c.chara, c.chapter, c.sub);
        ASSERT_NE(grid, nullptr);
        EXPECT_EQ(grid->storyCount, 0);
        EXPECT_EQ(grid->numberOfCellsInTableView(tableOf(grid)), 1);
        EXPECT_EQ(tilesOfRow(grid, 0), (std::vector<int>{0}));
        EXPECT_TRUE(world.harness.log().contains("AlbumStorySelectTableView: no stories"));
        // Calls the action directly, as no tile exists to tap; a story number beyond storyCount
        // must start nothing.
        grid->onActionStory(1);
        EXPECT_EQ(world.nextLayer(), nullptr);
    }
}

TEST(AlbumStorySelectTableView, ReplayWritesTheFlagAndStartsThePlayer) {
    struct Case {
        _e_mode_type mode;
        _e_event_id event;
        int chapter, story;
        const char* flag;  // null: the bonus dialog opens, the flag is untouched
    };
    for (const Case c : {Case{MODE_TYPE_MAIN, EVENT_ID_MAIN, 19, 1, "flag1"},
                         Case{MODE_TYPE_EVENT, EVENT_ID_2001, 18, 2, "flag1"},
                         Case{MODE_TYPE_MAIN, EVENT_ID_MAIN, 15, 3, ""},
                         Case{MODE_TYPE_MAIN, EVENT_ID_MAIN, 2, 4, nullptr}}) {
        SCOPED_TRACE(testing::Message() << c.mode << " " << c.chapter << "-" << c.story);
        AlbumWorld world;
        AlbumStorySelectTableView* grid = openGrid(world, c.mode, c.event, 0, c.chapter, 1, [&] {
            // The preset text differs from every flag the cases expect, so a replay that fails to
            // write is noticed.
            world.store()->setStringForKey("album_story_flag", "before");
        });
        ASSERT_NE(grid, nullptr);
        // No story is stored as read here, yet the replay starts: the read check lies on the touch
        // path, not in onActionStory.
        grid->onActionStory(c.story);
        if (!c.flag) {
            auto* dialog = world.harness.find<BonusStorySelectModalLayer>();
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(dialog->getLocalZOrder(), 100);
            EXPECT_EQ(dialog->mode, BONUS_SELECT_FROM_ALBUM);
            EXPECT_EQ(world.store()->getStringForKey("album_story_flag", ""), "before");
            // The dialog case ends here, since the checks below expect a story player.
            continue;
        }
        EXPECT_EQ(world.store()->getStringForKey("album_story_flag", "x"), c.flag);
        auto* story = dynamic_cast<StoryScene*>(world.nextLayer());
        ASSERT_NE(story, nullptr);
        EXPECT_EQ(story->chara_id, CHARA_ID_VAREN);
        EXPECT_EQ(story->mode_type, c.mode);
        EXPECT_EQ(story->event_id, c.event);
        EXPECT_EQ(story->scenario_num, c.chapter);
        EXPECT_EQ(story->scenario_sub_num, 1);
        EXPECT_EQ(story->story_num, c.story);
        EXPECT_EQ(story->scene_num, 1);
        EXPECT_EQ(story->love_point, 0);
        EXPECT_TRUE(story->isRecollect);
    }
}

TEST(AlbumStorySelectTableView, TouchesReachOnlyTheAdTileAndReadStories) {
    AlbumWorld world;
    AlbumStorySelectTableView* grid = openGrid(world, MODE_TYPE_MAIN, EVENT_ID_MAIN, 0, 1, 1, [&] {
        world.store()->setIntegerForKey("story_varen_1_1_2", 2);
    });
    ASSERT_NE(grid, nullptr);
    world.harness.runFor(0.6);
    // Looks the tile up again on each call, across all rows, so no node pointer is kept while
    // frames run.
    auto tileNode = [&](int tag) -> korrin2d::Node* {
        for (korrin2d::Node* n : world.harness.findAll<korrin2d::MenuItemSprite>(grid))
            if (n->getTag() == tag)
                return n;
        return nullptr;
    };
    // An unread story: nothing.
    ASSERT_TRUE(world.harness.tap(tileNode(1)));
    // The unread tap has to come first: after the read one a transition is running, and nextLayer
    // would no longer be null.
    EXPECT_EQ(world.nextLayer(), nullptr);
    // A read story: the replay.
    ASSERT_TRUE(world.harness.tap(tileNode(2)));
    auto* story = dynamic_cast<StoryScene*>(world.nextLayer());
    ASSERT_NE(story, nullptr);
    EXPECT_EQ(story->story_num, 2);
}

TEST(AlbumStorySelectTableView, HighlightOnlyReadTilesAndADragStartsNothing) {
    AlbumWorld world;
    AlbumStorySelectTableView* grid = openGrid(world, MODE_TYPE_MAIN, EVENT_ID_MAIN, 0, 1, 1, [&] {
        world.store()->setIntegerForKey("story_varen_1_1_2", 2);
    });
    ASSERT_NE(grid, nullptr);
    world.harness.runFor(0.6);
    auto tileNode = [&](int tag) -> korrin2d::Node* {
        for (korrin2d::Node* n : world.harness.findAll<korrin2d::MenuItemSprite>(grid))
            if (n->getTag() == tag)
                return n;
        return nullptr;
    };
    // Tile 1 is unread and must stay plain; tile 2 is read and tile 0 is the ad, so both light up.
    for (const int tag : {1, 2, 0}) {
        SCOPED_TRACE(tag);
        const korrin2d::Vec2 at = world.harness.centreOf(tileNode(tag));
        world.harness.touchBegan(at);
        // The touch is held for 12 frames before the highlight is looked for.
        world.harness.step(12);
        EXPECT_EQ(tileNode(tag)->getChildByTag(AlbumStorySelectTableView::HIGHLIGHT_TAG) != nullptr,
                  tag != 1);
        // A drag far along the list: unhighlighted, no action.
        world.harness.touchMoved(at + korrin2d::Vec2(0, 200));
        world.harness.step(1);
        world.harness.touchEnded(at + korrin2d::Vec2(0, 200));
        world.harness.step(1);
        EXPECT_EQ(tileNode(tag)->getChildByTag(AlbumStorySelectTableView::HIGHLIGHT_TAG), nullptr);
        EXPECT_EQ(world.nextLayer(), nullptr);
        // Lets the list run on for half a second after the drag before the next tile's centre is
        // measured.
        world.harness.runFor(0.5);
    }
}

TEST(AlbumStorySelectScene, BackOpensTheStoryTabEvenAfterTheStillTab) {
    AlbumWorld world;
    ASSERT_NE(openGrid(world, MODE_TYPE_MAIN, EVENT_ID_MAIN, 0, 1, 1,
                       [&] { world.store()->setIntegerForKey("album_old_tab", 1); }),
              nullptr);
    // Opening the grid has already replaced the preset 1 with 0, before back is pressed. The
    // default of -1 tells a missing key from a stored 0.
    EXPECT_EQ(world.store()->getIntegerForKey("album_old_tab", -1), 0);
    world.harness.pressBack();
    auto* album = dynamic_cast<AlbumScene*>(world.nextLayer());
    ASSERT_NE(album, nullptr);
    EXPECT_NE(album->getChildByTag(AlbumScene::STORY_LIST_TAG), nullptr);
}
