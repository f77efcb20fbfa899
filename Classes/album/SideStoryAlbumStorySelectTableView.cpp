/*
 * Fills the part grid of one side-story episode or prologue and starts the chosen part. init()
 * turns side story, character and episode into a table row, reads the number of parts from it and
 * builds the grid. onActionStory() later opens the player from the same stored values, so they
 * must stay unchanged while the grid is in use.
 */
#include "album/SideStoryAlbumStorySelectTableView.h"

#include <algorithm>

#include "album/AlbumLayout.h"
#include "korrin2d/scene/Scene.h"
#include "korrin2d/storage/UserDefault.h"
#include "story/SideStoryTables.h"
#include "story/SideStoryScene.h"

SideStoryAlbumStorySelectTableView* SideStoryAlbumStorySelectTableView::create(
    _e_side_story_id side, int charaId, int episode, bool isPrologue, int height,
    _e_side_story_comefrom_mode comeFrom) {
    auto* grid = new SideStoryAlbumStorySelectTableView();
    if (!grid->init(side, charaId, episode, isPrologue, height, comeFrom)) {
        delete grid;
        return nullptr;
    }
    grid->autorelease();
    return grid;
}

korrin2d::Scene* SideStoryAlbumStorySelectTableView::scene(_e_side_story_id side, int charaId, int episode,
                                                           bool isPrologue, int height,
                                                           _e_side_story_comefrom_mode comeFrom) {
    korrin2d::Scene* scene = korrin2d::Scene::create();
    if (SideStoryAlbumStorySelectTableView* grid =
            create(side, charaId, episode, isPrologue, height, comeFrom))
        scene->addChild(grid);
    return scene;
}

int SideStoryAlbumStorySelectTableView::tableRow(_e_side_story_id side, int charaId, int episode,
                                                 bool isPrologue) {
    // A prologue does not use charaId, so a negative character is refused only for ordinary
    // episodes. Refused input gives -1, which init() passes on to the part lookup.
    if (side < 0 || episode < 1 || (!isPrologue && charaId < 0))
        return -1;
    return (isPrologue ? 8 : charaId) + static_cast<int>(side) + episode - 1;
}

bool SideStoryAlbumStorySelectTableView::init(_e_side_story_id sideId, int chara, int episode, bool prologue,
                                              int height, _e_side_story_comefrom_mode from) {
    if (!Layer::init())
        return false;
    side = sideId;
    isPrologue = prologue;
    comeFrom = from;
    charaId = chara;
    chapter = episode;
    sub = 1;
    gridHeight = height;
    touchFresh = false;
    storyCount = std::max(0, SideStoryTables::parts(tableRow(side, charaId, chapter, isPrologue)));
    readFlags.assign(static_cast<size_t>(storyCount), 2);
    // isActive() compares tiles with storyCount, so the count and the flags are ready before the
    // tiles are built.
    buildGrid();
    return true;
}

void SideStoryAlbumStorySelectTableView::onActionStory(int part) {
    // isActive() also accepts tile 0, the advertisement, so this check keeps it from starting a
    // part: with 5 parts, 1 to 5 go on while 0 and 6 return.
    if (part < 1 || part > storyCount)
        return;
    korrin2d::UserDefault::getInstance()->setStringForKey("album_story_flag", "");
    album::fadeTo(0.5f, SideStoryScene::scene(static_cast<_e_chara_id>(charaId), side, chapter, part, 1,
                                              isPrologue, comeFrom));
}
