/*
 * Derives the unlocked stills from the story states in UserDefault and feeds them to a table view.
 * init fixes the still count and the unlock flags before buildList, whose reloadData makes the
 * table ask this class for rows and cells. A touch takes two steps: onTouchBegan keeps the point,
 * and tableCellTouched uses it to find the picture within the row. Still numbers run from 1
 * throughout, in file names, item tags and isUnlocked, and are shifted by one only to index the
 * flags.
 */
#include "album/AlbumStillTableView.h"

#include <algorithm>

#include "album/AlbumLayout.h"
#include "album/AlbumStillDetailScene.h"
#include "core/CustomTable.h"
#include "core/LanguageManager.h"
#include "core/Utility.h"
#include "korrin2d/base/Log.h"
#include "korrin2d/scene/Label.h"
#include "korrin2d/scene/Menu.h"
#include "korrin2d/storage/UserDefault.h"
#include "story/EventUtils.h"
#include "support/PrivacySettings.h"

// Null comes back only when init fails; a character without stills still gets a list, which shows
// the empty text.
AlbumStillTableView* AlbumStillTableView::create(_e_mode_type mode, _e_event_id eventId, int charaId,
                                                 int height) {
    auto* list = new AlbumStillTableView();
    if (!list->init(mode, eventId, charaId, height)) {
        delete list;
        return nullptr;
    }
    list->autorelease();
    return list;
}

bool AlbumStillTableView::init(_e_mode_type modeType, _e_event_id event, int chara, int height) {
    if (!Layer::init())
        return false;
    mode = modeType;
    eventId = event;
    charaId = chara;
    listHeight = height;
    const int eventRow = eventTableRow(EventUtils::getEventIndexFromId(eventId));
    routeRow = mode == MODE_TYPE_MAIN ? 0 : eventRow;
    const bool partner = charaId >= 0 && charaId < PARTNER_CHARA_NUM;
    // A character outside the partner range gets no stills, so the tables are not indexed with it,
    // and a negative table entry counts as 0.
    stillCount = partner ? std::max(0, g_still_num[charaId][routeRow]) : 0;
    unlocked.assign(static_cast<size_t>(stillCount), false);

    if (partner && stillCount > 0) {
        korrin2d::UserDefault* store = korrin2d::UserDefault::getInstance();
        const char* key = g_character_names[charaId].c_str();
        // The chapter loop is capped at SCENARIO_MAX and the story loop at STORY_MAX, even where
        // the tables hold larger numbers. A count of 0 skips its loop.
        const int chapters = std::min(g_chapter_num[charaId][eventRow], SCENARIO_MAX);
        for (int c = 1; c <= chapters; ++c) {
            const int stories = std::min(g_character_story_num[charaId][routeRow][c - 1], STORY_MAX);
            for (int j = 1; j <= stories; ++j) {
                std::string status;
                // With key "abc", chapter 2 and story 3 the state is stored under story_abc_2_1_3.
                // On an event row the event id comes after the key, so id 7 gives
                // story_abc_7_2_1_3; it is the id that is used there, not the table row.
                if (routeRow == 0) {
                    status = korrin2d::StringUtils::format("story_%s_%d_%d_%d", key, c, 1, j);
                } else {
                    status = korrin2d::StringUtils::format("story_%s_%d_%d_%d_%d", key,
                                                           static_cast<int>(eventId), c, 1, j);
                    korrin2d::log("AlbumStillTableView::KEY_EVENT_STORY_STATUS::%s", status.c_str());
                }
                const std::string stills = getOpenStillNumbers(charaId, routeRow, c, 1, j);
                korrin2d::log("AlbumStillTableView::getOpenStillNumbers::%s", stills.c_str());
                // Only the stored value 2 releases a story's stills; a story with no stored state
                // reads as 0 and is skipped.
                if (store->getIntegerForKey(status.c_str(), 0) != 2)
                    continue;
                unlockListed(stills);
            }
        }
    }

    buildList(height);
    return true;
}

// Numbers outside 1 to stillCount are ignored: with 5 stills, the entries 1, 3 and 9 unlock stills
// 1 and 3. A still listed by several stories is simply marked again.
void AlbumStillTableView::unlockListed(const std::string& stills) {
    for (const std::string& entry : split(stills, ',')) {
        const int n = leadingNumber(entry);
        if (n >= 1 && n <= stillCount)
            unlocked[static_cast<size_t>(n - 1)] = true;
    }
}

void AlbumStillTableView::buildList(int height) {
    scale = album::layoutScale();
    win = album::winSize();
    const float s = scale;
    korrin2d::LayerColor* background = korrin2d::LayerColor::create(
        korrin2d::Color4B(60, 45, 30, 255), win.width, static_cast<float>(height + 1));
    addChild(background, 1);
    if (stillCount == 0) {
        const char* text = emptyText();
        korrin2d::Label* label = korrin2d::Label::createWithSystemFont(
            LanguageManager::getInstance()->LocalizedString(text, text), "", 36 * s, korrin2d::Size::ZERO,
            korrin2d::TextHAlignment::CENTER, korrin2d::TextVAlignment::TOP);
        label->setColor(korrin2d::Color3B(0, 0, 0));
        label->setAnchorPoint(korrin2d::Vec2(0.5f, 0.5f));
        // The label is a child of the background, which is height + 1 tall, so this is its middle;
        // dividing by 2.0f keeps the half unit, 250.5 for a height of 500.
        label->setPosition(win.width / 2, (height + 1) / 2.0f);
        background->addChild(label);
    }

    setTouchMode(korrin2d::Touch::DispatchMode::ONE_BY_ONE);
    setTouchEnabled(true);
    auto* table = new CustomTable();
    table->initWithViewSize(korrin2d::Size(640 * s, static_cast<float>(height)), nullptr);
    table->autorelease();
    // Data source and delegate have to be set before reloadData, which fetches the row count and
    // the cells through them. The table is added even when there are no stills and then has no
    // rows.
    table->setDataSource(this);
    table->setDelegate(this);
    table->ownerLayer = this;
    table->setDirection(korrin2d::ScrollView::Direction::VERTICAL);
    table->setAnchorPoint(korrin2d::Vec2(0, 0));
    table->setVerticalFillOrder(korrin2d::TableView::VerticalFillOrder::TOP_DOWN);
    table->setPosition(0, 0);
    table->setTag(TABLE_TAG);
    addChild(table, 1);
    table->reloadData();
}

const char* AlbumStillTableView::emptyText() const {
    return mode == MODE_TYPE_MAIN ? "このストーリーに\nスチルはありません"
                                  : "このイベントストーリーに\nスチルはありません";
}

std::string AlbumStillTableView::charaKey() const {
    return charaId >= 0 && charaId < PARTNER_CHARA_NUM ? g_character_names[charaId] : std::string();
}

// Event thumbnails carry the route row as well: key "abc", row 2, still 3 gives
// sorelune_abc_2_3.png, and the main route sorelune_abc_3.png.
std::string AlbumStillTableView::thumbnailFile(int n) const {
    const std::string key = charaKey();
    if (mode == MODE_TYPE_EVENT)
        return korrin2d::StringUtils::format("Album/Event/Thumbnail/sorelune_%s_%d_%d.png", key.c_str(),
                                             routeRow, n);
    return korrin2d::StringUtils::format("Album/Main/Thumbnail/sorelune_%s_%d.png", key.c_str(), n);
}

void AlbumStillTableView::openStill(int n) {
    korrin2d::UserDefault::getInstance()->setIntegerForKey("album_old_tab", 1);
    album::fadeTo(0.5f, AlbumStillDetailScene::scene(mode, eventId, charaId, n));
}

// The range test comes first, so 0 or a number past the last still reads as locked instead of
// reaching outside the vector.
bool AlbumStillTableView::isUnlocked(int still) const {
    return still >= 1 && still <= stillCount && unlocked[static_cast<size_t>(still - 1)];
}

korrin2d::Size AlbumStillTableView::cellSizeForTable(korrin2d::TableView* table) {
    return korrin2d::Size(640 * scale, 214 * scale);
}

ssize_t AlbumStillTableView::numberOfCellsInTableView(korrin2d::TableView* table) {
    // Rounds up to whole rows of four: 8 stills give 11 / 4 = 2 rows, 9 give 3, and 0 give none.
    return (stillCount + 3) / 4;
}

korrin2d::TableViewCell* AlbumStillTableView::tableCellAtIndex(korrin2d::TableView* table, ssize_t idx) {
    const float s = scale;
    korrin2d::TableViewCell* cell = table->dequeueCell();
    korrin2d::Node* holder = nullptr;
    if (cell) {
        holder = cell->getChildByTag(CELL_LAYER_TAG);
        // A reused cell still holds the pictures of its former row. The holder layer is kept, but
        // the menu has to go before the one for this row is added.
        if (holder)
            holder->removeChildByTag(MENU_TAG, true);
    } else {
        cell = korrin2d::TableViewCell::create();
    }
    if (!holder) {
        holder = korrin2d::LayerColor::create(korrin2d::Color4B(255, 255, 255, 0), 640 * s, 214 * s);
        holder->setTag(CELL_LAYER_TAG);
        cell->addChild(holder);
    }
    korrin2d::Menu* menu = korrin2d::Menu::create();
    menu->setPosition(320 * s, 107 * s);
    menu->setTag(MENU_TAG);
    const int r = static_cast<int>(idx);
    // The last row may be short: with 9 stills, row 2 gets min(4, 9 - 8) = 1 picture.
    const int k = std::min(4, stillCount - 4 * r);
    for (int i = 1; i <= k; ++i) {
        const int n = 4 * r + i;
        const std::string file = isUnlocked(n) ? thumbnailFile(n) : std::string(kLocked);
        korrin2d::MenuItemSprite* item =
            korrin2d::MenuItemSprite::create(album::pictureOrEmpty(file), nullptr);
        // Centres the row around the menu's position, 160 * s apart. At s = 1 four pictures stand
        // at -240, -80, 80 and 240, and a single one at 0.
        item->setPosition((static_cast<float>(i) - (k + 1) / 2.0f) * 160 * s, 0);
        item->setTag(n);
        menu->addChild(item);
    }
    // The items serve as pictures and hit boxes only. The disabled menu leaves touches to the
    // table, which reports them through tableCellTouched.
    menu->setEnabled(false);
    holder->addChild(menu);
    return cell;
}

// tableCellTouched is told the cell but not the point, so the position is kept here for it.
bool AlbumStillTableView::onTouchBegan(korrin2d::Touch* touch, korrin2d::Event* event) {
    touchPoint = touch->getLocation();
    return true;
}

void AlbumStillTableView::tableCellTouched(korrin2d::TableView* table, korrin2d::TableViewCell* cell) {
    korrin2d::Node* holder = cell->getChildByTag(CELL_LAYER_TAG);
    korrin2d::Node* menu = holder ? holder->getChildByTag(MENU_TAG) : nullptr;
    if (!menu)
        return;
    for (korrin2d::Node* item : menu->getChildren()) {
        korrin2d::Rect box = item->getBoundingBox();
        // touchPoint is in world coordinates while the box is in the menu's, so the origin is
        // converted. The size is taken over as it is, which holds as long as the menu and its
        // parents are not scaled.
        box.origin = menu->convertToWorldSpace(box.origin);
        if (!box.containsPoint(touchPoint))
            continue;
        const int n = item->getTag();
        if (!isUnlocked(n))
            return;
        openStill(n);
        return;
    }
}

void AlbumStillTableView::onEnter() {
    Layer::onEnter();
    // Storage access is asked for only when there are stills to save, and a derived list can turn
    // the question off through asksConsent.
    if (asksConsent() && stillCount > 0)
        PrivacySettings::Provider::consentExternalStorageAccess();
}

void AlbumStillTableView::onExit() {
    if (auto* table = dynamic_cast<korrin2d::TableView*>(getChildByTag(TABLE_TAG)))
        table->setTouchEnabled(false);
    setTouchEnabled(false);
    Layer::onExit();
}
