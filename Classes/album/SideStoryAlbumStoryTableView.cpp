/*
 * Lists a side story's prologue and episodes and opens the part grid of the touched row. init()
 * fixes the two row counts; the cell count, the drawing and the touch handling all depend on them,
 * so they must not change without reloading the table. episodeOfRow() is the one place that maps a
 * row to an episode. Touches end in moveStoryScene(), which passes side story, character and
 * origin along.
 */
#include "album/SideStoryAlbumStoryTableView.h"

#include <algorithm>

#include "album/AlbumChapterTitle.h"
#include "album/AlbumLayout.h"
#include "album/SideStoryAlbumStorySelectScene.h"
#include "korrin2d/base/Log.h"
#include "korrin2d/scene/Scene.h"
#include "story/SideStoryTables.h"
#include "story/StoryGroupConfig.h"

SideStoryAlbumStoryTableView* SideStoryAlbumStoryTableView::create(_e_side_story_id side, int charaId,
                                                                   int height,
                                                                   _e_side_story_comefrom_mode comeFrom) {
    auto* list = new SideStoryAlbumStoryTableView();
    if (!list->init(side, charaId, height, comeFrom)) {
        delete list;
        return nullptr;
    }
    list->autorelease();
    return list;
}

korrin2d::Scene* SideStoryAlbumStoryTableView::scene(_e_side_story_id side, int charaId, int height,
                                                     _e_side_story_comefrom_mode comeFrom) {
    korrin2d::Scene* scene = korrin2d::Scene::create();
    if (SideStoryAlbumStoryTableView* list = create(side, charaId, height, comeFrom))
        scene->addChild(list);
    return scene;
}

bool SideStoryAlbumStoryTableView::init(_e_side_story_id sideId, int chara, int height,
                                        _e_side_story_comefrom_mode from) {
    if (!Layer::init())
        return false;
    side = sideId;
    comeFrom = from;
    charaId = chara;
    listHeight = height + 1;
    const int sideIndex = static_cast<int>(side);
    // Guards the g_character_names lookup below: an index outside 0 to PARTNER_CHARA_NUM - 1 would
    // read outside the array.
    const bool known = chara >= 0 && chara < PARTNER_CHARA_NUM && sideIndex >= 0;
    charaKey = known ? g_character_names[chara] : "";
    // A character outside the tables has no episodes; the prologue row belongs to the side story.
    episodeCount = known ? std::max(0, SideStoryTables::chapters(chara + sideIndex)) : 0;
    // However many prologue chapters the table holds, they take one row: 3 gives 1, while 0 or a
    // negative answer gives 0. This does not depend on known, so a prologue can show even without
    // a valid character.
    prologueRows = sideIndex >= 0 ? std::min(1, std::max(0, SideStoryTables::chapters(8 + sideIndex))) : 0;
    if (!known)
        korrin2d::log("SideStoryAlbumStoryTableView: side story %d without a character (%d)", sideIndex,
                      chara);
    buildList();
    return true;
}

ssize_t SideStoryAlbumStoryTableView::numberOfCellsInTableView(korrin2d::TableView* table) {
    return prologueRows + episodeCount;
}

int SideStoryAlbumStoryTableView::episodeOfRow(ssize_t idx) const {
    if (prologueRows >= 1 && idx == 0)
        return 0;
    // With a prologue, row 2 gives 2 - 1 + 1 = 2; without one, row 0 gives 0 - 0 + 1 = 1.
    return static_cast<int>(idx) - prologueRows + 1;
}

korrin2d::TableViewCell* SideStoryAlbumStoryTableView::tableCellAtIndex(korrin2d::TableView* table,
                                                                        ssize_t idx) {
    const float s = scale;
    korrin2d::Sprite* row = nullptr;
    // prepareRow() hands back two things: the cell for the table, and through its reference
    // argument the row sprite that the pictures go on.
    korrin2d::TableViewCell* cell = prepareRow(table, row);
    const int episode = episodeOfRow(idx);
    if (episode == 0) {
        // No title file means no title picture, but the row is kept and still gets its icon below.
        if (const char* file = SideStoryTables::titleFileOf(8 + static_cast<int>(side)))
            album::addPicture(row, korrin2d::StringUtils::format("Album/Story/sorelune_%s.png", file),
                              win.width / 2, 45.5f * s);
    } else {
        korrin2d::Layer* title = createAlbumChapterLayer(charaId, static_cast<int>(side), episode, true);
        const korrin2d::Size size = title->getContentSize();
        title->setIgnoreAnchorPointForPosition(true);
        // Ignoring the anchor makes the position the lower left corner, so half the size is taken
        // off to centre the title: a 400 wide title in a 640 wide window starts at 120. 45.5 is
        // half the row height of 91.
        title->setPosition(win.width / 2 - size.width / 2, 45.5f * s - size.height / 2);
        row->addChild(title);
        const std::string icon = StoryGroupConfig::getInstance()->getScenarioGroupIcon(
            STORY_GROUP_SIDE, charaId, episode, static_cast<int>(side), false);
        if (!icon.empty())
            album::addPicture(row, icon, win.width / 2, 45.5f * s);
    }
    album::addPicture(row, kNoTicketIcon, win.width / 2, 45.5f * s);
    return cell;
}

void SideStoryAlbumStoryTableView::tableCellTouched(korrin2d::TableView* table,
                                                    korrin2d::TableViewCell* cell) {
    const int episode = episodeOfRow(cell->getIdx());
    // The prologue's 0 is only a row marker; its grid starts at episode 1, as tableRow() refuses
    // anything lower.
    if (episode == 0)
        moveStoryScene(1, true);
    else
        moveStoryScene(episode, false);
}

void SideStoryAlbumStoryTableView::tableCellHighlight(korrin2d::TableView* table,
                                                      korrin2d::TableViewCell* cell) {
    korrin2d::Node* holder = cell->getChildByTag(CELL_LAYER_TAG);
    // A repeated highlight would otherwise stack a second half-transparent layer, while
    // unhighlighting removes just one.
    if (!holder || holder->getChildByTag(HIGHLIGHT_TAG))
        return;
    korrin2d::LayerColor* light =
        korrin2d::LayerColor::create(korrin2d::Color4B(128, 255, 128, 128), 640 * scale, 91 * scale);
    light->setTag(HIGHLIGHT_TAG);
    holder->addChild(light, 2);
}

void SideStoryAlbumStoryTableView::tableCellUnhighlight(korrin2d::TableView* table,
                                                        korrin2d::TableViewCell* cell) {
    korrin2d::Node* holder = cell->getChildByTag(CELL_LAYER_TAG);
    if (!holder)
        return;
    // dynamic_cast of a null child gives null, so a row without a highlight needs no check of its
    // own.
    if (auto* light = dynamic_cast<korrin2d::LayerColor*>(holder->getChildByTag(HIGHLIGHT_TAG)))
        light->removeFromParentAndCleanup(true);
}

void SideStoryAlbumStoryTableView::moveStoryScene(int episode, bool isPrologue) {
    album::fadeTo(0.5f, SideStoryAlbumStorySelectScene::scene(side, charaId, episode, isPrologue, comeFrom));
}
