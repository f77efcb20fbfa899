/*
 * Lists side stories as rows of a banner and a synopsis button, and serves both the full screen
 * and the popup. A touch takes two steps: onTouchBegan() stores the point, then tableCellTouched()
 * compares it with the two pictures of the row. The banner opens the album through whichever owner
 * popup() or the parent turns out to be. The synopsis opens its own popup, which answers through
 * onClickBtnBack() or onClickBtnClose(). In the popup case the list hides its owner meanwhile and
 * restores or closes it afterwards.
 */
#include "album/SideStoryAlbumSelectTableView.h"

#include "album/AlbumLayout.h"
#include "album/SideStoryAlbumSelectModalLayer.h"
#include "album/SideStoryAlbumSelectScene.h"
#include "core/AudioManager.h"
#include "core/CustomTable.h"
#include "korrin2d/base/Log.h"
#include "korrin2d/scene/Scene.h"
#include "story/SideStoryUtils.h"

SideStoryAlbumSelectTableView* SideStoryAlbumSelectTableView::create(int width, int height,
                                                                     _e_side_story_mode mode) {
    auto* list = new SideStoryAlbumSelectTableView();
    if (!list->init(width, height, mode)) {
        delete list;
        return nullptr;
    }
    list->autorelease();
    return list;
}

korrin2d::Scene* SideStoryAlbumSelectTableView::scene(int width, int height, _e_side_story_mode mode) {
    korrin2d::Scene* scene = korrin2d::Scene::create();
    if (SideStoryAlbumSelectTableView* list = create(width, height, mode))
        scene->addChild(list);
    return scene;
}

SideStoryAlbumSelectTableView::~SideStoryAlbumSelectTableView() {
    // Gives back the reference taken in init(), which is separate from the one the parent holds.
    K2D_SAFE_RELEASE_NULL(table);
}

bool SideStoryAlbumSelectTableView::init(int width, int height, _e_side_story_mode listMode) {
    if (!Layer::init())
        return false;
    listWidth = width;
    listHeight = height + 1;
    mode = listMode;
    scale = album::layoutScale();
    win = album::winSize();
    // Other modes leave the vector empty, so the table has no rows.
    if (mode == SIDE_STORY_MODE_ALBUM)
        sideStories = createSideStoryList(SIDE_STORY_LIST_HAS_UNLOCK);
    setTouchMode(korrin2d::Touch::DispatchMode::ONE_BY_ONE);
    setTouchEnabled(true);

    auto* custom = new CustomTable();
    custom->initWithViewSize(korrin2d::Size(static_cast<float>(listWidth), static_cast<float>(listHeight)),
                             nullptr);
    custom->autorelease();
    // Data source and delegate must be set before reloadData(), which asks them for the number of
    // rows, their size and the cells.
    custom->setDataSource(this);
    custom->setDelegate(this);
    custom->ownerLayer = this;
    custom->setDirection(korrin2d::ScrollView::Direction::VERTICAL);
    custom->setVerticalFillOrder(korrin2d::TableView::VerticalFillOrder::TOP_DOWN);
    custom->setAnchorPoint(korrin2d::Vec2(0, 0));
    custom->setPosition(0, 0);
    custom->setTag(TABLE_TAG);
    table = custom;
    // Besides the child reference the list keeps its own, so table stays valid until the
    // destructor, even if the children are removed earlier.
    table->retain();
    addChild(table, 1);
    table->reloadData();
    return true;
}

korrin2d::Size SideStoryAlbumSelectTableView::cellSizeForTable(korrin2d::TableView* view) {
    return korrin2d::Size(static_cast<float>(listWidth), 230 * scale);
}

ssize_t SideStoryAlbumSelectTableView::numberOfCellsInTableView(korrin2d::TableView* view) {
    return static_cast<ssize_t>(sideStories.size());
}

korrin2d::TableViewCell* SideStoryAlbumSelectTableView::tableCellAtIndex(korrin2d::TableView* view,
                                                                         ssize_t idx) {
    const float s = scale;
    korrin2d::TableViewCell* cell = view->dequeueCell();
    // A reused cell still holds the pictures of another row, so it is emptied before it is filled
    // again.
    if (cell)
        cell->removeAllChildrenWithCleanup(true);
    else
        cell = korrin2d::TableViewCell::create();
    // An index outside the list gives an empty cell and not null.
    if (idx < 0 || static_cast<size_t>(idx) >= sideStories.size())
        return cell;
    const _e_side_story_id side = sideStories[static_cast<size_t>(idx)];
    float bannerHeight = 0;
    if (korrin2d::Sprite* banner =
            korrin2d::Sprite::create(korrin2d::StringUtils::format(kBanner, static_cast<int>(side) + 1))) {
        banner->setScale(0.9f);
        banner->setAnchorPoint(korrin2d::Vec2(0.5f, 0.5f));
        banner->setPosition(listWidth / 2.0f, 138 * s);
        // The tag carries the side story id, so the touch test and the badge removal can find the
        // banner without knowing its row.
        banner->setTag(BANNER_TAG_BASE + static_cast<int>(side));
        cell->addChild(banner, 1);
        // The content size ignores the scale of 0.9. For a banner 150 high the value is 150,
        // although 135 is drawn.
        bannerHeight = banner->getContentSize().height;
        if (!isViewSideStoryStatus(side)) {
            if (korrin2d::Sprite* badge = korrin2d::Sprite::create(kNewBadge)) {
                badge->setAnchorPoint(korrin2d::Vec2(0.5f, 0.5f));
                // The badge is a child of the banner and shrinks with it. Dividing by 0.9 cancels
                // that for the position: at scale 1, 36 becomes 40 in the banner and 36 again in
                // the cell.
                badge->setPosition(36 * s / 0.9f, 136 * s / 0.9f);
                badge->setTag(NEW_BADGE_TAG);
                banner->addChild(badge, 2);
            }
        }
    }
    if (korrin2d::Sprite* synopsis = korrin2d::Sprite::create(kSynopsis)) {
        synopsis->setAnchorPoint(korrin2d::Vec2(0.5f, 0.5f));
        // Hangs the button below the banner. At scale 1, with a banner 150 and a button 40 high,
        // the centre is 138 - 75 - 20 - 4 = 39. Without a banner its height counts as 0 and the
        // button moves up to 114.
        synopsis->setPosition(listWidth / 2.0f,
                              138 * s - bannerHeight / 2 - synopsis->getContentSize().height / 2 - 4 * s);
        synopsis->setTag(SYNOPSIS_TAG_BASE + static_cast<int>(side));
        cell->addChild(synopsis, 1);
    }
    return cell;
}

bool SideStoryAlbumSelectTableView::onTouchBegan(korrin2d::Touch* touch, korrin2d::Event* event) {
    // The table's callback names just the cell, so the point is kept here to tell banner and
    // synopsis apart. In the popup, the popup's own onTouchBegan() passes the touch on as well.
    touchPoint = touch->getLocation();
    return true;
}

void SideStoryAlbumSelectTableView::tableCellTouched(korrin2d::TableView* view,
                                                     korrin2d::TableViewCell* cell) {
    // The sound comes before the hit test, so a tap beside both pictures is heard too but opens
    // nothing.
    AudioManager::getInstance()->playSE(SE_OK);
    const ssize_t idx = cell->getIdx();
    if (idx < 0 || static_cast<size_t>(idx) >= sideStories.size())
        return;
    const _e_side_story_id side = sideStories[static_cast<size_t>(idx)];
    auto hit = [&](int tag) {
        korrin2d::Node* node = cell->getChildByTag(tag);
        if (!node)
            return false;
        korrin2d::Rect box = node->getBoundingBox();
        // The bounding box is in the cell's coordinates and the touch in world coordinates. Moving
        // the origin to the world position of the node's corner makes them comparable, while the
        // size keeps the node's own scale.
        box.origin = node->convertToWorldSpace(korrin2d::Vec2::ZERO);
        return box.containsPoint(touchPoint);
    };
    if (hit(BANNER_TAG_BASE + static_cast<int>(side)))
        onActionAlbum(side);
    else if (hit(SYNOPSIS_TAG_BASE + static_cast<int>(side)))
        onActionArasuzi(side);
}

// In the popup the list sits two levels below it, on the full screen directly below the screen.
// Null therefore means there is no popup to hide, restore or close.
SideStoryAlbumSelectModalLayer* SideStoryAlbumSelectTableView::popup() const {
    korrin2d::Node* parent = getParent();
    return parent ? dynamic_cast<SideStoryAlbumSelectModalLayer*>(parent->getParent()) : nullptr;
}

void SideStoryAlbumSelectTableView::onActionAlbum(_e_side_story_id side) {
    // The status is stored before the owner acts, so rows built from now on come without the
    // badge.
    setViewSideStoryStatus(side, true);
    // The badge goes at once, not only when the row is built again.
    for (korrin2d::Node* cell : table->getContainer()->getChildren())
        if (korrin2d::Node* banner = cell->getChildByTag(BANNER_TAG_BASE + static_cast<int>(side)))
            banner->removeChildByTag(NEW_BADGE_TAG, true);
    if (SideStoryAlbumSelectModalLayer* layer = popup()) {
        layer->onBtnSelect(side);
        return;
    }
    if (auto* screen = dynamic_cast<SideStoryAlbumSelectScene*>(getParent()))
        screen->onBtnSelect(side);
}

void SideStoryAlbumSelectTableView::enableTableView(bool enabled) {
    // Visibility and touch are switched together, so a hidden table doesn't react to taps.
    table->setTouchEnabled(enabled);
    table->setVisible(enabled);
}

void SideStoryAlbumSelectTableView::onActionArasuzi(_e_side_story_id side) {
    if (SideStoryAlbumSelectModalLayer* layer = popup()) {
        // The popup makes room for the synopsis; on the full screen the list stays visible beneath
        // it.
        layer->setVisible(false);
        enableTableView(false);
    }
    if (SideStoryArasuziPopup* synopsis = SideStoryArasuziPopup::create()) {
        synopsis->setListener(this);
        synopsis->setSideStoryId(side);
        synopsis->show();
    }
}

void SideStoryAlbumSelectTableView::onClickBtnBack() {
    if (SideStoryAlbumSelectModalLayer* layer = popup()) {
        layer->setVisible(true);
        enableTableView(true);
    }
}

void SideStoryAlbumSelectTableView::onClickBtnClose() {
    // The popup is looked up before anything is removed, because popup() walks the parent chain,
    // which is gone once the list is detached.
    SideStoryAlbumSelectModalLayer* layer = popup();
    if (!layer)
        return;
    // Both are removed while the synopsis popup's call is still on the stack: keep them until the frame ends.
    retain();
    layer->retain();
    removeFromParentAndCleanup(true);
    layer->onCloseCallback(nullptr);
    // Hands over both references taken above to the pool, so they are balanced without destroying
    // either object inside this call.
    layer->autorelease();
    autorelease();
}

void SideStoryAlbumSelectTableView::onExit() {
    // The table's touch handling is switched off apart from the layer's own, as the two are
    // enabled separately.
    if (table)
        table->setTouchEnabled(false);
    setTouchEnabled(false);
    Layer::onExit();
}
