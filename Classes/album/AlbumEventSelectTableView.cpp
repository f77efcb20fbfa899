/*
 * Feeds a vertical table view from the event indexes that EventUtils supplies, acting as both its
 * data source and its delegate. Rows are built on demand in recycled cells, and a touch is turned
 * from row to event index to event id before it goes to the owner. The owner is found by walking
 * up the node tree, so the list depends on where it is added: directly under the event screen, or
 * two levels below the popup.
 */
#include "album/AlbumEventSelectTableView.h"

#include "album/AlbumEventSelectModalLayer.h"
#include "album/AlbumEventSelectScene.h"
#include "album/AlbumLayout.h"
#include "korrin2d/base/Log.h"
#include "korrin2d//scene/Label.h"
#include "korrin2d/scene/Scene.h"
#include "korrin2d/scene/Sprite.h"
#include "story/EventUtils.h"
#include "story/GameData.h"

AlbumEventSelectTableView* AlbumEventSelectTableView::create(int width, int height) {
    auto* list = new AlbumEventSelectTableView();
    // A failed init is cleaned up here, since the object is not yet in the autorelease pool. On
    // success the caller has to add the list to a parent to keep it alive.
    if (!list->init(width, height)) {
        delete list;
        return nullptr;
    }
    list->autorelease();
    return list;
}

korrin2d::Scene* AlbumEventSelectTableView::scene(int width, int height) {
    korrin2d::Scene* scene = korrin2d::Scene::create();
    if (AlbumEventSelectTableView* list = create(width, height))
        scene->addChild(list);
    return scene;
}

bool AlbumEventSelectTableView::init(int width, int height) {
    if (!Layer::init())
        return false;
    listWidth = width;
    // The table is one unit taller than the caller asked for, so a request for 638 gives 639.
    listHeight = height + 1;
    scale = album::layoutScale();
    win = album::winSize();
    setTouchMode(korrin2d::Touch::DispatchMode::ONE_BY_ONE);
    setTouchEnabled(true);
    // Must be filled before reloadData below, which asks this object for the number of rows and
    // their cells.
    events = EventUtils::getEventList();

    korrin2d::TableView* table = korrin2d::TableView::create(
        this, korrin2d::Size(static_cast<float>(width), static_cast<float>(listHeight)));
    table->setDelegate(this);
    table->setDirection(korrin2d::ScrollView::Direction::VERTICAL);
    table->setAnchorPoint(korrin2d::Vec2(0, 0));
    table->setVerticalFillOrder(korrin2d::TableView::VerticalFillOrder::TOP_DOWN);
    table->setPosition(0, 0);
    table->setTag(TABLE_TAG);
    addChild(table, 1);
    table->reloadData();
    return true;
}

korrin2d::Size AlbumEventSelectTableView::cellSizeForTable(korrin2d::TableView* table) {
    return korrin2d::Size(static_cast<float>(listWidth), 177 * scale);
}

ssize_t AlbumEventSelectTableView::numberOfCellsInTableView(korrin2d::TableView* table) {
    return static_cast<ssize_t>(events.size());
}

korrin2d::TableViewCell* AlbumEventSelectTableView::tableCellAtIndex(korrin2d::TableView* table,
                                                                     ssize_t idx) {
    korrin2d::TableViewCell* cell = table->dequeueCell();
    if (cell) {
        // A recycled cell still carries its previous row's banner and name, which are found by
        // tag. A new kind of child needs a tag and a removal here too, or it would pile up as the
        // list scrolls.
        cell->removeChildByTag(BANNER_TAG, true);
        cell->removeChildByTag(NAME_TAG, true);
    } else {
        cell = korrin2d::TableViewCell::create();
        cell->setTag(CELL_TAG);
    }
    if (idx < 0 || static_cast<size_t>(idx) >= events.size())
        return cell;
    // The list holds event indexes, not ids: the banner file and the name table go by index, while
    // isEnterEvent wants the id.
    const int index = events[static_cast<size_t>(idx)];
    const bool entered = EventUtils::isEnterEvent(EventUtils::getEventIdFromIndex(index));

    if (korrin2d::Sprite* banner = korrin2d::Sprite::create(
            korrin2d::StringUtils::format("Album/EventSelect/sorelune_event_%d.png", index))) {
        banner->setScale(0.9f);
        banner->setPosition(listWidth / 2.0f, 108 * scale);
        banner->setTag(BANNER_TAG);
        cell->addChild(banner, 1);
        if (!entered) {
            const korrin2d::Size size = banner->getContentSize();
            // The shade is a child of the banner, so it shrinks with the 0.9 scale and disappears
            // with the banner when the cell is reused.
            banner->addChild(
                korrin2d::LayerColor::create(korrin2d::Color4B(0, 0, 0, 136), size.width, size.height));
        }
    }
    // A missing name becomes an empty label, and a missing banner leaves the row with its name
    // alone.
    const char* name = g_event_short_name[eventTableRow(index)];
    korrin2d::Label* label = korrin2d::Label::createWithSystemFont(name ? name : "", "", 22 * scale);
    label->setAnchorPoint(korrin2d::Vec2(0.5f, 0.5f));
    label->setColor(entered ? korrin2d::Color3B(255, 255, 255) : korrin2d::Color3B(170, 170, 170));
    label->setPosition(listWidth / 2.0f, 20 * scale);
    label->setTag(NAME_TAG);
    cell->addChild(label);
    return cell;
}

void AlbumEventSelectTableView::tableCellTouched(korrin2d::TableView* table, korrin2d::TableViewCell* cell) {
    const ssize_t idx = cell->getIdx();
    if (idx < 0 || static_cast<size_t>(idx) >= events.size())
        return;
    const int eventId = EventUtils::getEventIdFromIndex(events[static_cast<size_t>(idx)]);
    if (!EventUtils::isEnterEvent(eventId))
        return;
    // On the full screen the list is a direct child of the tagged layer. In the popup a panel node
    // lies between, hence the step to the grandparent; under any other owner the touch has no
    // effect.
    korrin2d::Node* parent = getParent();
    if (parent && parent->getTag() == AlbumEventSelectScene::LAYER_TAG) {
        if (auto* screen = dynamic_cast<AlbumEventSelectScene*>(parent))
            screen->onBtnEventSelect(eventId);
        return;
    }
    if (parent)
        if (auto* popup = dynamic_cast<AlbumEventSelectModalLayer*>(parent->getParent()))
            popup->onBtnEventSelect(eventId);
}

void AlbumEventSelectTableView::onExit() {
    // Touches are switched off on the inner table as well as on this layer before the base class
    // handles the exit.
    if (auto* table = dynamic_cast<korrin2d::TableView*>(getChildByTag(TABLE_TAG)))
        table->setTouchEnabled(false);
    setTouchEnabled(false);
    Layer::onExit();
}
