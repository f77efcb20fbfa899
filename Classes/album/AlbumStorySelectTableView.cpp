/*
 * Shows one chapter's stories as a scrolling grid and starts the replay of a tapped one. init
 * checks the position against the story tables, counts the stories, copies their read state and
 * then builds the table, whose row callbacks depend on those values. Rows hold disabled menu items
 * whose tags are tile numbers. A touch is handled in two steps: onTouchBegan stores the point, and
 * the cell callbacks then look up the tile under it. Which tiles react and how they are decorated
 * is virtual, so a subclass can change both and keep the layout.
 */
#include "album/AlbumStorySelectTableView.h"

#include <algorithm>

#include "ad/AdManager.h"
#include "album/AlbumLayout.h"
#include "core/CustomTable.h"
#include "korrin2d/actions/Actions.h"
#include "korrin2d/base/Log.h"
#include "korrin2d/scene/Menu.h"
#include "korrin2d/scene/Scene.h"
#include "korrin2d/storage/UserDefault.h"
#include "story/EventUtils.h"
#include "story/BonusStoryConfig.h"
#include "story/BonusStorySelectModalLayer.h"
#include "story/StoryGroupConfig.h"
#include "story/StoryScene.h"

namespace {

constexpr int kMaxSub = 5;
constexpr int kTilesPerRow = 3;

// Row of the route in g_character_story_num: 0 on the main route whatever the event id.
// g_chapter_num is read by the event's row in either case, so the two rows are not
// interchangeable.
int routeRowOf(_e_mode_type mode, _e_event_id eventId) {
    return mode == MODE_TYPE_MAIN ? 0 : eventTableRow(EventUtils::getEventIndexFromId(eventId));
}

// Alternates frames 1 and 2 of a numbered file pattern, half a second each. Gives null when frame
// 1 can't be loaded, so callers must check.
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

// The grid is autoreleased, so the caller must add it to a parent to keep it; a failed init gives
// null.
AlbumStorySelectTableView* AlbumStorySelectTableView::create(_e_mode_type mode, _e_event_id eventId,
                                                             int charaId, int chapter, int sub, int height) {
    auto* grid = new AlbumStorySelectTableView();
    if (!grid->init(mode, eventId, charaId, chapter, sub, height)) {
        delete grid;
        return nullptr;
    }
    grid->autorelease();
    return grid;
}

korrin2d::Scene* AlbumStorySelectTableView::scene(_e_mode_type mode, _e_event_id eventId, int charaId,
                                                  int chapter, int sub, int height) {
    korrin2d::Scene* scene = korrin2d::Scene::create();
    if (AlbumStorySelectTableView* grid = create(mode, eventId, charaId, chapter, sub, height))
        scene->addChild(grid);
    return scene;
}

// Guards the table reads in init, so the partner range is tested before charaId is used as an
// index. The last test bounds chapter and sub together: chapter 12 with sub 3 gives 11 + 2 = 13,
// which must not exceed SCENARIO_MAX - 1.
bool AlbumStorySelectTableView::isValidPosition(_e_mode_type mode, _e_event_id eventId, int charaId,
                                                int chapter, int sub) {
    if (charaId < 0 || charaId >= PARTNER_CHARA_NUM)
        return false;
    const int count = g_chapter_num[charaId][eventTableRow(EventUtils::getEventIndexFromId(eventId))];
    if (chapter < 1 || chapter > count || sub < 1 || sub > kMaxSub)
        return false;
    return chapter - 1 + sub - 1 <= SCENARIO_MAX - 1;
}

bool AlbumStorySelectTableView::init(_e_mode_type modeType, _e_event_id event, int chara, int chapterNum,
                                     int subNum, int height) {
    if (!Layer::init())
        return false;
    mode = modeType;
    eventId = event;
    charaId = chara;
    chapter = chapterNum;
    sub = subNum;
    gridHeight = height;
    touchFresh = false;
    const int row = routeRowOf(mode, eventId);
    if (isValidPosition(mode, eventId, charaId, chapter, sub)) {
        chapterCount = g_chapter_num[charaId][eventTableRow(EventUtils::getEventIndexFromId(eventId))];
        // Chapters before the last have one story count, at chapter - 1. The last chapter has one
        // per sub in consecutive slots: with 10 chapters, chapter 10 sub 3 reads index 9 + 2 = 11,
        // while chapter 4 sub 3 reads index 3.
        const int index = chapter < chapterCount ? chapter - 1 : chapter - 1 + sub - 1;
        storyCount = std::min(g_character_story_num[charaId][row][index], STORY_MAX);
    } else {
        // An invalid position does not fail init: with both counts at 0 the grid is still built
        // and holds tile 0 alone.
        korrin2d::log("AlbumStorySelectTableView: no stories at chara %d mode %d event %d chapter %d sub %d",
                      charaId, static_cast<int>(mode), static_cast<int>(eventId), chapter, sub);
        chapterCount = 0;
        storyCount = 0;
    }

    // Must follow storyCount, since storyStatus answers 0 beyond it. isActive goes by this copy,
    // while decorateTile reads the store again.
    readFlags.assign(static_cast<size_t>(storyCount), 0);
    for (int t = 1; t <= storyCount; ++t)
        readFlags[static_cast<size_t>(t - 1)] = storyStatus(t) == 2 ? 2 : 0;
    buildGrid();
    return true;
}

// Runs from init rather than the constructor, so virtual calls made while rows are built reach a
// subclass's version. scale and win come first because the row callbacks use them.
void AlbumStorySelectTableView::buildGrid() {
    scale = album::layoutScale();
    win = album::winSize();
    const float s = scale;

    korrin2d::LayerColor* background = korrin2d::LayerColor::create(
        korrin2d::Color4B(60, 45, 30, 255), win.width, static_cast<float>(gridHeight));
    addChild(background, 1);
    if (korrin2d::Sprite* line = korrin2d::Sprite::create("Album/sorelune_list_line.png")) {
        line->setAnchorPoint(korrin2d::Vec2(0, 1));
        line->setPosition(0, static_cast<float>(gridHeight));
        background->addChild(line, 1);
    }
    setTouchMode(korrin2d::Touch::DispatchMode::ONE_BY_ONE);
    setTouchEnabled(true);

    auto* table = new CustomTable();
    // Leaves a margin of 30 units above and below: at scale 1, a grid height of 700 gives a table
    // 640 high, from y 30 to y 670.
    table->initWithViewSize(korrin2d::Size(640 * s, gridHeight - 60 * s), nullptr);
    table->autorelease();
    table->setDataSource(this);
    table->setDelegate(this);
    table->ownerLayer = this;
    table->setDirection(korrin2d::ScrollView::Direction::VERTICAL);
    table->setAnchorPoint(korrin2d::Vec2(0, 0));
    table->setVerticalFillOrder(korrin2d::TableView::VerticalFillOrder::TOP_DOWN);
    table->setPosition(0, 30 * s);
    table->setTag(TABLE_TAG);
    addChild(table, 1);
    table->reloadData();
}

// A saved value of 2 means read; a missing key gives 0. Tile 0 is no story and counts as read, so
// it is not dimmed. The range check also protects the name lookup, because storyCount is above 0
// only after init has accepted charaId.
int AlbumStorySelectTableView::storyStatus(int story) const {
    if (story == 0)
        return 2;
    if (story < 0 || story > storyCount)
        return 0;
    const char* key = g_character_names[charaId].c_str();
    // On the main route, chapter 3, sub 1, story 7 ends in _3_1_7; event keys put the event id
    // before the chapter. AlbumStoryTableView::init uses the same patterns, so both must change
    // together.
    const std::string name =
        mode == MODE_TYPE_MAIN
            ? korrin2d::StringUtils::format("story_%s_%d_%d_%d", key, chapter, sub, story)
            : korrin2d::StringUtils::format("story_%s_%d_%d_%d_%d", key, static_cast<int>(eventId), chapter,
                                            sub, story);
    return korrin2d::UserDefault::getInstance()->getIntegerForKey(name.c_str(), 0);
}

bool AlbumStorySelectTableView::isActive(int tile) const {
    return tile == 0 || (tile >= 1 && tile <= storyCount && readFlags[static_cast<size_t>(tile - 1)] == 2);
}

korrin2d::Size AlbumStorySelectTableView::cellSizeForTable(korrin2d::TableView* table) {
    return korrin2d::Size(640 * scale, 176 * scale);
}

// Rounds up, counting tile 0 with the stories: 7 stories need (7 + 1 + 2) / 3 = 3 rows, and 0
// stories still need one.
ssize_t AlbumStorySelectTableView::numberOfCellsInTableView(korrin2d::TableView* table) {
    return (storyCount + 1 + kTilesPerRow - 1) / kTilesPerRow;
}

// Keeps a reused cell's holder layer but replaces its menu, so no tile, dimming or highlight of
// the previous row stays behind.
korrin2d::TableViewCell* AlbumStorySelectTableView::tableCellAtIndex(korrin2d::TableView* table,
                                                                     ssize_t idx) {
    const float s = scale;
    korrin2d::TableViewCell* cell = table->dequeueCell();
    korrin2d::Node* holder = nullptr;
    if (cell) {
        holder = cell->getChildByTag(CELL_LAYER_TAG);
        if (holder)
            holder->removeChildByTag(MENU_TAG, true);
    } else {
        cell = korrin2d::TableViewCell::create();
    }
    if (!holder) {
        holder = korrin2d::LayerColor::create(korrin2d::Color4B(255, 255, 255, 0), win.width, 176 * s);
        holder->setTag(CELL_LAYER_TAG);
        cell->addChild(holder);
    }
    korrin2d::Menu* menu = korrin2d::Menu::create();
    menu->setPosition(320 * s, 88 * s);
    menu->setTag(MENU_TAG);

    for (int i = 0; i < kTilesPerRow; ++i) {
        // Tiles are numbered row by row from 0, so row 2, column 1 is tile 7. The last row may be
        // short.
        const int t = static_cast<int>(idx) * kTilesPerRow + i;
        if (t > storyCount)
            break;
        korrin2d::Sprite* base = album::pictureOrEmpty(kTileBase);
        decorateTile(base, t);
        if (korrin2d::Sprite* picture = korrin2d::Sprite::create(korrin2d::StringUtils::format(kTile, t))) {
            picture->setAnchorPoint(korrin2d::Vec2(0, 0));
            picture->setPosition(0, 0);
            base->addChild(picture, 1);
        }
        korrin2d::MenuItemSprite* item = korrin2d::MenuItemSprite::create(base, nullptr);
        item->setPosition((i - 1) * 213 * s, 0);
        item->setTag(t);
        menu->addChild(item, 1);
    }
    // The items serve for layout and hit testing; taps are handled by the table's cell callbacks,
    // which read the tile number from the tag.
    menu->setEnabled(false);
    holder->addChild(menu);
    return cell;
}

// The caller puts the numbered picture at z 1. Dimming at 2 darkens it for an unread story, and
// the bonus icon at 3 stays bright above both.
void AlbumStorySelectTableView::decorateTile(korrin2d::Sprite* base, int t) {
    const float s = scale;
    const bool main = mode == MODE_TYPE_MAIN;
    const int status = storyStatus(t);
    const std::string icon =
        t == 0 ? std::string()
               : StoryGroupConfig::getInstance()->getStoryGroupIcon(
                     main ? STORY_GROUP_MAIN : STORY_GROUP_EVENT, static_cast<_e_chara_id>(charaId), chapter,
                     t, main ? 0 : static_cast<int>(eventId));
    if (!icon.empty())
        album::addPicture(base, icon, 130 * s, 132 * s);
    if (main && t > 0 && BonusStoryConfig::getInstance()->isBonusStory(charaId, chapter, t)) {
        if (korrin2d::Sprite* bonus = animatedIcon(kBonusIcon)) {
            bonus->setPosition(136 * s, 140 * s);
            base->addChild(bonus, 3);
        }
    }
    if (status != 2)
        base->addChild(korrin2d::LayerColor::create(korrin2d::Color4B(0, 0, 0, 128), 162 * s, 166 * s), 2);
}

bool AlbumStorySelectTableView::onTouchBegan(korrin2d::Touch* touch, korrin2d::Event* event) {
    touchPoint = touch->getLocation();
    touchFresh = true;
    return true;
}

korrin2d::Node* AlbumStorySelectTableView::touchedTile(korrin2d::TableViewCell* cell) const {
    korrin2d::Node* holder = cell->getChildByTag(CELL_LAYER_TAG);
    korrin2d::Node* menu = holder ? holder->getChildByTag(MENU_TAG) : nullptr;
    if (!menu)
        return nullptr;
    for (korrin2d::Node* item : menu->getChildren()) {
        // The box is in the menu's coordinates and the touch point in world ones, so the origin is
        // converted. The size is not, which fits as long as no node above the tile is scaled.
        korrin2d::Rect box = item->getBoundingBox();
        box.origin = item->getParent()->convertToWorldSpace(box.origin);
        if (box.containsPoint(touchPoint))
            return item;
    }
    return nullptr;
}

// Goes by the point where the touch began, not where it ended. A touch between tiles or on an
// unread story does nothing.
void AlbumStorySelectTableView::tableCellTouched(korrin2d::TableView* table, korrin2d::TableViewCell* cell) {
    korrin2d::Node* tile = touchedTile(cell);
    if (!tile)
        return;
    const int t = tile->getTag();
    if (t == 0)
        onActionAd();
    else if (isActive(t))
        onActionStory(t);
}

void AlbumStorySelectTableView::tableCellHighlight(korrin2d::TableView* table,
                                                   korrin2d::TableViewCell* cell) {
    if (!touchFresh)
        return;
    // Used up even when no tile gets lit, so a touch has a single try at a highlight.
    touchFresh = false;
    korrin2d::Node* tile = touchedTile(cell);
    if (!tile || !isActive(tile->getTag()) || tile->getChildByTag(HIGHLIGHT_TAG))
        return;
    const korrin2d::Size size = tile->getContentSize();
    korrin2d::LayerColor* light =
        korrin2d::LayerColor::create(korrin2d::Color4B(255, 255, 255, 128), size.width, size.height);
    light->setTag(HIGHLIGHT_TAG);
    tile->addChild(light, 2);
}

void AlbumStorySelectTableView::tableCellUnhighlight(korrin2d::TableView* table,
                                                     korrin2d::TableViewCell* cell) {
    touchFresh = false;
    korrin2d::Node* holder = cell->getChildByTag(CELL_LAYER_TAG);
    korrin2d::Node* menu = holder ? holder->getChildByTag(MENU_TAG) : nullptr;
    if (!menu)
        return;
    // Searches the row for the lit tile instead of using touchedTile, since the stored point may
    // have changed since the highlight.
    for (korrin2d::Node* item : menu->getChildren()) {
        if (item->getChildByTag(HIGHLIGHT_TAG)) {
            item->removeChildByTag(HIGHLIGHT_TAG, true);
            return;
        }
    }
}

void AlbumStorySelectTableView::onActionAd() {
    AdManager::getInstance()->showAdWall();
}

void AlbumStorySelectTableView::onActionStory(int story) {
    if (story < 1 || story > storyCount)
        return;
    // A main-route bonus story opens a dialog instead of the story scene. It is attached to the
    // parent screen, not to the grid; without a parent nothing opens.
    if (mode == MODE_TYPE_MAIN && BonusStoryConfig::getInstance()->isBonusStory(charaId, chapter, story)) {
        korrin2d::Node* screen = getParent();
        BonusStorySelectModalLayer* dialog = BonusStorySelectModalLayer::create(
            BONUS_SELECT_FROM_ALBUM, static_cast<_e_chara_id>(charaId), chapter, story);
        if (screen && dialog) {
            screen->addChild(dialog, BONUS_DIALOG_Z);
            dialog->exec();
        }
        return;
    }
    // In the last chapter sub selects the love points and flag, so sub 2 reads entry 1 of both
    // tables. Other chapters pass 0 points.
    const bool last = chapter == chapterCount && sub >= 1 && sub <= ENDING_NUM;
    const int love = last ? g_love_point[sub - 1] : 0;
    const char* flag = last ? g_last_flag[sub - 1] : "";
    // Written before each story scene started here, so the flag of an earlier replay is replaced.
    korrin2d::UserDefault::getInstance()->setStringForKey("album_story_flag", flag ? flag : "");
    album::fadeTo(0.5f, StoryScene::scene(static_cast<_e_chara_id>(charaId), mode, eventId, chapter, sub,
                                          story, 1, love, true, static_cast<_e_chara_id>(0)));
}

// Touches are turned off before the base class exits, so a grid on its way out takes no further
// taps.
void AlbumStorySelectTableView::onExit() {
    if (auto* table = dynamic_cast<korrin2d::TableView*>(getChildByTag(TABLE_TAG)))
        table->setTouchEnabled(false);
    setTouchEnabled(false);
    Layer::onExit();
}
