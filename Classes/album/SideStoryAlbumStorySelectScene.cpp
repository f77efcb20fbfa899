/*
 * Supplies the side-story pieces of the shared part-grid screen: the grid, the header title, the
 * music and the way back. scene() wraps create() and init(), which records the side story, the
 * prologue switch and the origin before initCommon() runs. Grid and title are both built from the
 * same side story, character, chapter and prologue switch, so they describe the same episode.
 */
#include "album/SideStoryAlbumStorySelectScene.h"

#include "album/SideStoryAlbumStorySelectTableView.h"
#include "core/AudioManager.h"
#include "korrin2d/scene/Scene.h"
#include "story/SideStoryTables.h"
#include "album/SideStoryAlbumScene.h"

korrin2d::Scene* SideStoryAlbumStorySelectScene::scene(_e_side_story_id side, int charaId, int episode,
                                                       bool isPrologue,
                                                       _e_side_story_comefrom_mode comeFrom) {
    korrin2d::Scene* scene = korrin2d::Scene::create();
    if (SideStoryAlbumStorySelectScene* layer = create(side, charaId, episode, isPrologue, comeFrom)) {
        layer->setTag(LAYER_TAG);
        scene->addChild(layer);
    }
    return scene;
}

SideStoryAlbumStorySelectScene* SideStoryAlbumStorySelectScene::create(_e_side_story_id side, int charaId,
                                                                       int episode, bool isPrologue,
                                                                       _e_side_story_comefrom_mode comeFrom) {
    auto* layer = new SideStoryAlbumStorySelectScene();
    if (!layer->init(side, charaId, episode, isPrologue, comeFrom)) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool SideStoryAlbumStorySelectScene::init(_e_side_story_id sideId, int chara, int episode, bool prologue,
                                          _e_side_story_comefrom_mode from) {
    side = sideId;
    isPrologue = prologue;
    comeFrom = from;
    sub = 1;
    // The fields above must be set first: createGrid() and headerTitle() read them and may be
    // called from here.
    return initCommon(chara, episode);
}

korrin2d::Node* SideStoryAlbumStorySelectScene::createGrid(int height) {
    // Gives null when the grid's own init() fails.
    return SideStoryAlbumStorySelectTableView::create(side, charaId, chapter, isPrologue, height, comeFrom);
}

bool SideStoryAlbumStorySelectScene::headerTitle(std::string& text) const {
    // Uses the grid's own row calculation, so the title and the part count come from the same row.
    // Without a title, text is left untouched and false is returned.
    const char* title = SideStoryTables::titleOf(
        SideStoryAlbumStorySelectTableView::tableRow(side, charaId, chapter, isPrologue));
    if (!title)
        return false;
    text = title;
    return true;
}

int SideStoryAlbumStorySelectScene::music() const {
    return BGM_TOP;
}

korrin2d::Scene* SideStoryAlbumStorySelectScene::backScene() const {
    // The chapter and the prologue switch are dropped, since the album covers the whole side
    // story.
    return SideStoryAlbumScene::scene(side, charaId, comeFrom);
}
