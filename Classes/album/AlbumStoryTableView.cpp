/*
 * Lists a character's chapters on one route and leads from a tapped row to the chapter's story
 * grid or to the prologue. init works out the route's table row, the chapter count and the saved
 * state of the stories, and then buildList creates the table that asks this object for its rows.
 * Dimming, highlighting and tapping share the same test, isChapterOpen, so a row looks and behaves
 * alike. Row numbers shift by one when a prologue row is present, and chapterOfRow is the place
 * where that is resolved.
 */
#include "album/AlbumStoryTableView.h"

#include <algorithm>

#include "album/AlbumChapterTitle.h"
#include "album/AlbumLayout.h"
#include "album/AlbumStorySelectScene.h"
#include "korrin2d/base/Log.h"
#include "korrin2d//actions/Actions.h"
#include "korrin2d/scene/Scene.h"
#include "korrin2d/storage/UserDefault.h"
#include "story/EventUtils.h"
#include "story/BonusStoryConfig.h"
#include "story/StoryGroupConfig.h"
#include "story/StoryScene.h"

namespace {

// A picture cycling forever through frames 1 and 2 of its pattern, 0.5 s each; null when missing.
korrin2d::Sprite* animatedIcon(const char* pattern) {
    korrin2d::Sprite* icon = korrin2d::Sprite::create(korrin2d::StringUtils::format(pattern, 1));
    if (!icon)
        return nullptr;
    korrin2d::Animation* animation = korrin2d::Animation::create();
    animation->addSpriteFrameWithFile(korrin2d::StringUtils::format(pattern, 1));
    animation->addSpriteFrameWithFile(korrin2d::StringUtils::format(pattern, 2));
    animation->setDelayPerUnit(0.5f);
    icon->runAction(korrin2d::RepeatForever::create(korrin2d::Animate::create(animation)));
    return icon;
}

}  // namespace

// Gives null when init fails; otherwise the list is autoreleased and needs a parent to stay alive.
AlbumStoryTableView* AlbumStoryTableView::create(_e_mode_type mode, _e_event_id eventId, int charaId,
                                                 int height) {
    auto* list = new AlbumStoryTableView();
    if (!list->init(mode, eventId, charaId, height)) {
        delete list;
        return nullptr;
    }
    list->autorelease();
    return list;
}

korrin2d::Scene* AlbumStoryTableView::scene(_e_mode_type mode, _e_event_id eventId, int charaId, int height) {
    korrin2d::Scene* scene = korrin2d::Scene::create();
    if (AlbumStoryTableView* list = create(mode, eventId, charaId, height))
        scene->addChild(list);
    return scene;
}

bool AlbumStoryTableView::init(_e_mode_type modeType, _e_event_id event, int chara, int height) {
    if (!Layer::init())
        return false;
    mode = modeType;
    eventId = event;
    charaId = chara;
    listHeight = height + 1;
    const int eventRow = eventTableRow(EventUtils::getEventIndexFromId(eventId));
    routeRow = mode == MODE_TYPE_MAIN ? 0 : eventRow;
    // A character outside the partners reads no table: the list is empty.
    const bool partner = charaId >= 0 && charaId < PARTNER_CHARA_NUM;
    // The chapter count is read by the event's row even on the main route, while the story counts
    // below use routeRow. The cap keeps c - 1 within SCENARIO_MAX - 1 in that lookup.
    chapterCount = partner ? std::min(g_chapter_num[charaId][eventRow], SCENARIO_MAX) : 0;
    // The prologue row depends on the event's table entry, not on the mode, and is left out for a
    // character outside the partners.
    prologueRow = partner && g_event_show_prologue[eventRow];
    charaKey = partner ? g_character_names[charaId] : "";

    korrin2d::UserDefault* store = korrin2d::UserDefault::getInstance();
    // The states are read once here, so later changes in the store do not open a chapter in an
    // existing list. Just sub 1 is looked at, which is also the sub a tapped row opens.
    readStates.assign(static_cast<size_t>(chapterCount), {});
    for (int c = 1; c <= chapterCount; ++c) {
        const int stories = std::min(g_character_story_num[charaId][routeRow][c - 1], STORY_MAX);
        for (int s = 1; s <= stories; ++s) {
            // Must match the keys of AlbumStorySelectTableView::storyStatus. Chapter 2, story 5
            // ends in _2_1_5, and event keys have the event id before the chapter.
            const std::string key =
                routeRow == 0 ? korrin2d::StringUtils::format("story_%s_%d_%d_%d", charaKey.c_str(), c, 1, s)
                              : korrin2d::StringUtils::format("story_%s_%d_%d_%d_%d", charaKey.c_str(),
                                                              static_cast<int>(eventId), c, 1, s);
            readStates[static_cast<size_t>(c - 1)].push_back(store->getIntegerForKey(key.c_str(), 0));
        }
    }

    buildList();
    return true;
}

void AlbumStoryTableView::buildList() {
    scale = album::layoutScale();
    win = album::winSize();
    addChild(korrin2d::LayerColor::create(korrin2d::Color4B(60, 45, 30, 255), win.width,
                                          static_cast<float>(listHeight)),
             1);
    setTouchMode(korrin2d::Touch::DispatchMode::ONE_BY_ONE);
    setTouchEnabled(true);

    // The list becomes the data source at creation, so scale and the row counts must be set by
    // now. The reload comes last, when direction and fill order are known.
    korrin2d::TableView* table =
        korrin2d::TableView::create(this, korrin2d::Size(640 * scale, static_cast<float>(listHeight)));
    table->setDelegate(this);
    table->setDirection(korrin2d::ScrollView::Direction::VERTICAL);
    table->setVerticalFillOrder(korrin2d::TableView::VerticalFillOrder::TOP_DOWN);
    table->setAnchorPoint(korrin2d::Vec2(0, 0));
    table->setPosition(0, 0);
    table->setTag(TABLE_TAG);
    addChild(table, 1);
    table->reloadData();
}

// With a prologue row, row 3 is chapter 3; without one, row 3 is chapter 4.
int AlbumStoryTableView::chapterOfRow(ssize_t idx) const {
    return static_cast<int>(prologueRow ? idx : idx + 1);
}

// One read story is enough. Chapter 0, the prologue's number, is out of range and counts as
// closed, so callers must test for the prologue row first. A chapter without stories is closed
// too.
bool AlbumStoryTableView::isChapterOpen(int chapter) const {
    if (chapter < 1 || chapter > static_cast<int>(readStates.size()))
        return false;
    const std::vector<int>& states = readStates[static_cast<size_t>(chapter - 1)];
    return std::find(states.begin(), states.end(), 2) != states.end();
}

korrin2d::Size AlbumStoryTableView::cellSizeForTable(korrin2d::TableView* table) {
    return korrin2d::Size(640 * scale, 91 * scale);
}

ssize_t AlbumStoryTableView::numberOfCellsInTableView(korrin2d::TableView* table) {
    return chapterCount + (prologueRow ? 1 : 0);
}

// A reused cell keeps its holder layer but loses the old row picture, with the title, dimming and
// icons on it. The highlight sits on the holder itself and has to be removed separately, or it
// would show up on another chapter's row.
korrin2d::TableViewCell* AlbumStoryTableView::prepareRow(korrin2d::TableView* table, korrin2d::Sprite*& row) {
    const float s = scale;
    korrin2d::TableViewCell* cell = table->dequeueCell();
    korrin2d::Node* holder = nullptr;
    if (cell) {
        holder = cell->getChildByTag(CELL_LAYER_TAG);
        if (holder) {
            if (korrin2d::Node* old = holder->getChildByTag(ROW_PICTURE_TAG)) {
                old->removeAllChildrenWithCleanup(true);
                old->removeFromParentAndCleanup(true);
            }
            holder->removeChildByTag(HIGHLIGHT_TAG, true);
        }
    } else {
        cell = korrin2d::TableViewCell::create();
    }
    if (!holder) {
        holder = korrin2d::LayerColor::create(korrin2d::Color4B(255, 255, 255, 0), 640 * s, 91 * s);
        holder->setTag(CELL_LAYER_TAG);
        cell->addChild(holder);
    }

    row = album::pictureOrEmpty(kRowPicture);
    row->setPosition(320 * s, 45.5f * s);
    row->setTag(ROW_PICTURE_TAG);
    holder->addChild(row);
    return cell;
}

korrin2d::TableViewCell* AlbumStoryTableView::tableCellAtIndex(korrin2d::TableView* table, ssize_t idx) {
    const float s = scale;
    korrin2d::Sprite* row = nullptr;
    korrin2d::TableViewCell* cell = prepareRow(table, row);

    // The prologue has no chapter title, dimming or icons, so its row is finished here.
    if (prologueRow && idx == 0) {
        album::addPicture(row, "Album/Story/sorelune_0_chapter_0_a.png", win.width / 2, 45.5f * s);
        return cell;
    }
    const int chapter = chapterOfRow(idx);
    korrin2d::Layer* title = createAlbumChapterLayer(charaId, routeRow, chapter, false);
    const korrin2d::Size size = title->getContentSize();
    // Makes the position mean the title's lower left corner, which is why half its size is
    // subtracted to centre it. At scale 1 and a window width of 640, a 400 by 40 title goes to x
    // 320 - 200 = 120 and y 45.5 - 20 = 25.5.
    title->setIgnoreAnchorPointForPosition(true);
    title->setPosition(win.width / 2 - size.width / 2, 45.5f * s - size.height / 2);
    row->addChild(title);
    // Added after the title so that it darkens it; the bonus icon comes later and is drawn over
    // the dimming.
    if (!isChapterOpen(chapter)) {
        row->addChild(korrin2d::LayerColor::create(korrin2d::Color4B(0, 0, 0, 128), win.width, 91 * s));
    }
    const korrin2d::Size rowSize = row->getContentSize();
    // Main-route lookups pass 0 in place of the event id.
    const std::string icon = StoryGroupConfig::getInstance()->getScenarioGroupIcon(
        mode == MODE_TYPE_MAIN ? STORY_GROUP_MAIN : STORY_GROUP_EVENT, static_cast<_e_chara_id>(charaId),
        chapter, mode == MODE_TYPE_MAIN ? 0 : static_cast<int>(eventId), false);
    if (!icon.empty())
        album::addPicture(row, icon, rowSize.width / 2, rowSize.height / 2);
    if (mode == MODE_TYPE_MAIN && BonusStoryConfig::getInstance()->isExistBonusStory(charaId, chapter)) {
        if (korrin2d::Sprite* bonus = animatedIcon(kBonusIcon)) {
            bonus->setPosition(rowSize.width / 2, rowSize.height / 2);
            row->addChild(bonus);
        }
    }
    return cell;
}

// The prologue row is handled before the chapter test, which would reject it as chapter 0. It can
// be replayed whatever has been read.
void AlbumStoryTableView::tableCellTouched(korrin2d::TableView* table, korrin2d::TableViewCell* cell) {
    const ssize_t idx = cell->getIdx();
    if (prologueRow && idx == 0) {
        startPrologue();
        return;
    }
    const int chapter = chapterOfRow(idx);
    if (isChapterOpen(chapter))
        moveStoryScene(chapter, 1);
}

void AlbumStoryTableView::tableCellHighlight(korrin2d::TableView* table, korrin2d::TableViewCell* cell) {
    const ssize_t idx = cell->getIdx();
    // Rows that would ignore a tap do not light up either.
    if (!(prologueRow && idx == 0) && !isChapterOpen(chapterOfRow(idx)))
        return;
    korrin2d::Node* holder = cell->getChildByTag(CELL_LAYER_TAG);
    // A second highlight call on a lit row adds nothing, so one removal by tag clears it.
    if (!holder || holder->getChildByTag(HIGHLIGHT_TAG))
        return;
    korrin2d::LayerColor* light =
        korrin2d::LayerColor::create(korrin2d::Color4B(128, 255, 128, 128), 640 * scale, 91 * scale);
    light->setTag(HIGHLIGHT_TAG);
    holder->addChild(light, 2);
}

void AlbumStoryTableView::tableCellUnhighlight(korrin2d::TableView* table, korrin2d::TableViewCell* cell) {
    if (korrin2d::Node* holder = cell->getChildByTag(CELL_LAYER_TAG))
        holder->removeChildByTag(HIGHLIGHT_TAG, true);
}

// The first argument names the prologue, so the album's character is passed separately as the last
// one.
void AlbumStoryTableView::startPrologue() {
    album::fadeTo(0.5f, StoryScene::scene(CHARA_ID_PROLOGUE, MODE_TYPE_PROLOGUE, eventId, 1, 1, 1, 1, 100,
                                          true, static_cast<_e_chara_id>(charaId)));
}

// Hands the list's own route on to the grid, so the grid looks up the same mode, event and
// character.
void AlbumStoryTableView::moveStoryScene(int chapter, int sub) {
    album::fadeTo(0.5f, AlbumStorySelectScene::scene(mode, eventId, charaId, chapter, sub));
}

// The table is found by its tag and stops taking touches before the base class exits; if it isn't
// there, that step is skipped.
void AlbumStoryTableView::onExit() {
    if (auto* table = dynamic_cast<korrin2d::TableView*>(getChildByTag(TABLE_TAG)))
        table->setTouchEnabled(false);
    setTouchEnabled(false);
    Layer::onExit();
}
