/*
 * Shows the instructions through two layers: the screen, and a table layer inside it that reports
 * back to the screen as its scroll callback. The table layer receives the scroll events and passes
 * on the two end positions; on a first boot the lower end reveals a flashing overlay on the
 * button. Leaving goes through one flag: the button and the back key set it, and update, scheduled
 * once the entering transition has finished, turns it into a scene change. Positions are written
 * for a window 640 units wide and multiplied by scale.
 */
#include "scenes/HowtoScene.h"

#include "ad/AdManager.h"
#include "core/AudioManager.h"
#include "core/CustomMenu.h"
#include "core/DrawingHelpers.h"
#include "core/LanguageManager.h"
#include "korrin2d/base/Log.h"
#include "korrin2d/director/Director.h"
#include "korrin2d/director/Transition.h"
#include "korrin2d/events/EventDispatcher.h"
#include "korrin2d/events/EventListener.h"
#include "korrin2d/scene/Label.h"
#include "korrin2d/scene/Menu.h"
#include "korrin2d/scene/Scene.h"
#include "korrin2d/scene/Sprite.h"
#include "download/DownloadConfirmPopup.h"
#include "scenes/TitleScene.h"

using korrin2d::Color3B;
using korrin2d::Color4B;
using korrin2d::Size;
using korrin2d::Vec2;

namespace {

const Color4B kBackground(246, 221, 154, 255);
const Color4B kToTopPress(134, 144, 253, 77);
const Color4B kLinkPress(255, 255, 255, 128);
const char* const kToTopButton = "Common/sorelune_btn_to_top.png";
const char* const kHowtoPicture = "Howto/sorelune_howto.png";
const char* const kDownloadLink = "Howto/download_link.png";
// Tells players whose stories won't play that they can download the data again here. The Japanese
// text itself is the argument given to LocalizedString, so rewording it changes what that call
// receives.
const char* const kDownloadNote =
    "ストーリーが再生できない方は、\nこちらからデータの再ダウンロードをお願いします";
constexpr float kHomeFade = 0.5f;

// Sets the content scale factor from the width, then reads the size again, so that scale and
// winSize are the values that hold after the change. A width of 640 gives 1 for both; if a width
// of 320 stays as it is, the factor is 2 and scale 0.5.
void readWindow(float& scale, Size& winSize) {
    korrin2d::Director* director = korrin2d::Director::getInstance();
    director->setContentScaleFactor(640 / director->getWinSize().width);
    winSize = director->getWinSize();
    scale = winSize.width / 640;
}

// The caller's pointer doubles as the "registered" state: while it is set, a second call does
// nothing, so one key release isn't handled twice. The lambda holds a bare layer pointer, so pair
// this with stopListening while the layer is alive.
void listenForBackKey(korrin2d::Layer* layer, korrin2d::EventListenerKeyboard*& listener) {
    if (listener)
        return;
    listener = korrin2d::EventListenerKeyboard::create();
    listener->onKeyReleased = [layer](korrin2d::EventKeyboard::KeyCode code, korrin2d::Event* event) {
        layer->onKeyReleased(code, event);
    };
    layer->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, layer);
}

void stopListening(korrin2d::Layer* layer, korrin2d::EventListenerKeyboard*& listener) {
    if (!listener)
        return;
    layer->getEventDispatcher()->removeEventListener(listener);
    // Lets a later listenForBackKey register again and leaves no stale pointer behind.
    listener = nullptr;
}

}  // namespace

// --- the instructions table ---------------------------------------------------------------------------

korrin2d::Scene* HowtoTextTableView::scene() {
    korrin2d::Scene* scene = korrin2d::Scene::create();
    scene->addChild(HowtoTextTableView::create());
    return scene;
}

// Picture, note and link are created once here and placed later by tableCellAtIndex. They have to
// exist before the table does, because the table asks this layer for its cell.
bool HowtoTextTableView::init() {
    if (!Layer::init())
        return false;
    readWindow(scale, winSize);
    // The owner sets its callback after create has returned, so a scroll event raised during init
    // is just logged.
    scrollCB = nullptr;

    howtoImage = korrin2d::Sprite::create(kHowtoPicture);
    if (howtoImage) {
        // Keeps the picture alive while tableCellAtIndex moves it from one holder to another, as
        // detaching drops the parent's reference. The note and the link are retained for the same
        // reason.
        howtoImage->retain();
        const Size size = howtoImage->getContentSize();
        // Leaves 100 scaled units free below the picture for the note and the link: at scale 1 a
        // picture 1000 high is centred at y 600 and covers 100 to 1100.
        howtoImage->setPosition(size.width * 0.5f, size.height * 0.5f + 100 * scale);
    } else {
        korrin2d::log("HowtoTextTableView::init missing picture %s", kHowtoPicture);
    }

    downloadText = korrin2d::Label::createWithTTF(
        LanguageManager::getInstance()->LocalizedString(kDownloadNote, "none"), "", 20 * scale,
        Size(500 * scale, 100 * scale), korrin2d::TextHAlignment::CENTER, korrin2d::TextVAlignment::CENTER);
    downloadText->retain();
    downloadText->setColor(Color3B::BLACK);
    downloadText->setPosition(320 * scale, 70 * scale);

    downloadLink = CustomMenu::create(kDownloadLink, this,
                                      menu_selector(HowtoTextTableView::onDownloadLinkCallBack), kLinkPress);
    downloadLink->retain();
    downloadLink->setAnchorPoint(Vec2(0.5f, 0.5f));
    downloadLink->setPosition(320 * scale, 70 * scale);

    setTouchMode(korrin2d::Touch::DispatchMode::ONE_BY_ONE);
    setTouchEnabled(true);

    // On a 640 by 1136 window the view is 1136 - 312 = 824 high. HowtoScene puts this layer at y
    // 180, so the table ends at 1004, below the top band that starts at 1036.
    korrin2d::TableView* table =
        korrin2d::TableView::create(this, Size(640 * scale, winSize.height - 312 * scale));
    table->setDelegate(this);
    table->setDirection(korrin2d::ScrollView::Direction::VERTICAL);
    table->setAnchorPoint(Vec2(0, 0));
    table->setVerticalFillOrder(korrin2d::TableView::VerticalFillOrder::TOP_DOWN);
    // HowtoScene places the layer at half the window width; shifting by half the table's width
    // brings the left edge back to x 0.
    table->setPosition(-320 * scale, 0);
    table->setTag(TABLE_TAG);
    addChild(table, 1);
    table->reloadData();
    return true;
}

HowtoTextTableView::~HowtoTextTableView() {
    K2D_SAFE_RELEASE_NULL(howtoImage);
    K2D_SAFE_RELEASE_NULL(downloadText);
    K2D_SAFE_RELEASE_NULL(downloadLink);
}

void HowtoTextTableView::onExit() {
    korrin2d::log("HowtoTextTableView::onExit()**");
    // The cast gives null when the child is absent, as after an init that stopped before adding
    // the table.
    if (auto* table = dynamic_cast<korrin2d::TableView*>(getChildByTag(TABLE_TAG)))
        table->setTouchEnabled(false);
    setTouchEnabled(false);
    Layer::onExit();
}

bool HowtoTextTableView::onTouchBegan(korrin2d::Touch* touch, korrin2d::Event* event) {
    korrin2d::log("HowtoTextTableView::onTouchBegan");
    return true;
}

void HowtoTextTableView::onTouchEnded(korrin2d::Touch* touch, korrin2d::Event* event) {
    korrin2d::log("HowtoTextTableView::onTouchEnded");
}

Size HowtoTextTableView::cellSizeForTable(korrin2d::TableView* table) {
    if (!howtoImage)
        return Size(1, 1);
    // Has to agree with the layout in init: the picture plus the strip of 100 below it, so 1100
    // for a picture 1000 high at scale 1.
    return Size(640 * scale, howtoImage->getContentSize().height + 100 * scale);
}

// Picture, note and link exist once and a node has one parent, so each is detached from its former
// holder before it joins this one. The index doesn't matter because the table has a single row.
korrin2d::TableViewCell* HowtoTextTableView::tableCellAtIndex(korrin2d::TableView* table, ssize_t index) {
    korrin2d::TableViewCell* cell = table->dequeueCell();
    korrin2d::Node* holder = nullptr;
    if (!cell) {
        cell = korrin2d::TableViewCell::create();
        const float height = howtoImage ? howtoImage->getContentSize().height : 480 * scale;
        holder = korrin2d::LayerColor::create(Color4B(255, 0, 0, 0), 640 * scale, height);
        holder->setTag(CELL_LAYER_TAG);
        cell->addChild(holder);
    } else {
        holder = cell->getChildByTag(CELL_LAYER_TAG);
        // A reused cell keeps its holder and gets new contents, so holders don't pile up in it.
        holder->removeAllChildren();
    }
    if (howtoImage) {
        howtoImage->removeFromParent();
        howtoImage->setTag(IMAGE_TAG);
        holder->addChild(howtoImage);
    }
    downloadText->removeFromParent();
    downloadText->setTag(TEXT_TAG);
    holder->addChild(downloadText);
    korrin2d::Menu* link = downloadLink->getMenu();
    link->removeFromParent();
    link->setTag(LINK_TAG);
    holder->addChild(link);
    return cell;
}

// Reports the two ends by exact comparison. With a view 824 high and a container of 1100, offset 0
// is the bottom and 824 - 1100 = -276 the top; other offsets report nothing.
void HowtoTextTableView::scrollViewDidScroll(korrin2d::ScrollView* view) {
    const Size viewSize = view->getViewSize();
    const Size containerSize = view->getContainer()->getContentSize();
    const Vec2 offset = view->getContentOffset();
    korrin2d::log(
        "HowtoTextTableView::scrollViewDidScroll view=(%.1f, %.1f) container=(%.1f, %.1f) offset=(%.1f, "
        "%.1f)",
        viewSize.width, viewSize.height, containerSize.width, containerSize.height, offset.x, offset.y);
    if (!scrollCB)
        return;
    // Tested first, so when content and view are equally high and both ends lie at 0, the bottom
    // is reported.
    if (offset.y == 0)
        scrollCB->onBottomHowtoTextTableViewScroll(view);
    else if (offset.y == viewSize.height - containerSize.height)
        scrollCB->onTopHowtoTextTableViewScroll(view);
}

void HowtoTextTableView::scrollViewDidZoom(korrin2d::ScrollView* view) {
    korrin2d::log("HowtoTextTableView::scrollViewDidZoom");
}

void HowtoTextTableView::tableCellTouched(korrin2d::TableView* table, korrin2d::TableViewCell* cell) {
    korrin2d::log("HowtoTextTableView::tableCellTouched");
}

void HowtoTextTableView::tableCellHighlight(korrin2d::TableView* table, korrin2d::TableViewCell* cell) {
    korrin2d::log("HowtoTextTableView::tableCellHighlight");
}

void HowtoTextTableView::tableCellUnhighlight(korrin2d::TableView* table, korrin2d::TableViewCell* cell) {
    korrin2d::log("HowtoTextTableView::tableCellUnhighlight");
}

void HowtoTextTableView::onDownloadLinkCallBack(korrin2d::Ref* sender) {
    AudioManager::getInstance()->playSE(SE_OK);
    if (DownloadConfirmPopup* popup = DownloadConfirmPopup::create())
        popup->show();
}

// --- the screen ------------------------------------------------------------------------------------------

korrin2d::Scene* HowtoScene::scene(bool is_first_boot) {
    korrin2d::Scene* scene = korrin2d::Scene::create();
    // A failed create leaves the caller with an empty scene, not null.
    if (HowtoScene* layer = create(is_first_boot)) {
        layer->setTag(LAYER_TAG);
        scene->addChild(layer);
    }
    return scene;
}

HowtoScene* HowtoScene::create(bool is_first_boot) {
    auto* layer = new HowtoScene();
    if (!layer->init(is_first_boot)) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

HowtoScene::~HowtoScene() = default;

bool HowtoScene::init(bool firstBoot) {
    if (!Layer::init())
        return false;
    isBackKeyPressed = false;
    flashSprite = nullptr;
    keyboardListener = nullptr;
    readWindow(scale, winSize);
    is_first_boot = firstBoot;
    const float w = winSize.width;

    korrin2d::LayerColor* background = korrin2d::LayerColor::create(kBackground, w, winSize.height);
    background->setPosition(0, 0);
    addChild(background, 0);

    HowtoTextTableView* table = HowtoTextTableView::create();
    table->setHowtoTextTableViewScrollCB(this);
    table->setPosition(w * 0.5f, 180 * scale);
    addChild(table, 10);

    CustomMenu* toTop =
        CustomMenu::create(kToTopButton, this, menu_selector(HowtoScene::onBtnBack), kToTopPress);
    toTop->setPosition(w * 0.5f, 140 * scale);
    addChild(toTop->getMenu(), 10);

    // The overlay is a child of the button's item, hence centred in the item's own coordinates. It
    // stays hidden until onBottomHowtoTextTableViewScroll shows it.
    if (is_first_boot) {
        flashSprite = createFillSpriteWithFlashing(kToTopButton, Color3B::WHITE);
        CustomMenuItem* item = toTop->getItem();
        const Size itemSize = item->getContentSize();
        flashSprite->setPosition(itemSize.width * 0.5f, itemSize.height * 0.5f);
        flashSprite->setVisible(false);
        item->addChild(flashSprite);
    }

    // Black bands at the bottom and top edges, at y 0 and 1036 on a window 1136 high. Z 2 puts
    // them above the background and below the table and button at 10.
    for (float y : {0.0f, winSize.height - 100 * scale}) {
        korrin2d::LayerColor* band = korrin2d::LayerColor::create(Color4B(0, 0, 0, 255), w, 100 * scale);
        band->setPosition(0, y);
        addChild(band, 2);
    }
    AdManager::getInstance()->setVisibleImobileTextPopup(true);
    return true;
}

void HowtoScene::onEnter() {
    Layer::onEnter();
    AdManager::getInstance()->showAdmobHeader();
    AdManager::getInstance()->showAdmobFooter();
}

void HowtoScene::onEnterTransitionDidFinish() {
    Layer::onEnterTransitionDidFinish();
    // A tap on the button during the entering fade has only set the flag; the first update acts on
    // it.
    scheduleUpdate();
    listenForBackKey(this, keyboardListener);
}

void HowtoScene::onExitTransitionDidStart() {
    Layer::onExitTransitionDidStart();
    unscheduleUpdate();
    AdManager::getInstance()->setVisibleImobileTextPopup(false);
    stopListening(this, keyboardListener);
}

void HowtoScene::onExit() {
    Layer::onExit();
}

void HowtoScene::update(float dt) {
    if (!isBackKeyPressed)
        return;
    // Stopped before the scene is replaced: another press during the fade sets the flag again, but
    // no update reads it to start a second change.
    unscheduleUpdate();
    isBackKeyPressed = false;
    korrin2d::Director::getInstance()->replaceScene(
        korrin2d::TransitionFade::create(kHomeFade, TitleScene::scene(false)));
    AdManager::getInstance()->showTextPopup(false);
}

void HowtoScene::onKeyReleased(korrin2d::EventKeyboard::KeyCode keyCode, korrin2d::Event* event) {
    if (keyCode == korrin2d::EventKeyboard::KeyCode::KEY_BACK)
        onBtnBack(nullptr);
}

void HowtoScene::onBtnBack(korrin2d::Ref* sender) {
    korrin2d::log("HowtoScene::onBtnBack");
    isBackKeyPressed = true;
}

void HowtoScene::onBottomHowtoTextTableViewScroll(korrin2d::ScrollView* view) {
    korrin2d::log("---------HowtoScene::onBottomHowtoTextTableViewScroll: is_first_boot = %d", is_first_boot);
    // Nothing hides the overlay again, so it stays visible when the player scrolls back up.
    if (is_first_boot && flashSprite)
        flashSprite->setVisible(true);
}

void HowtoScene::onTopHowtoTextTableViewScroll(korrin2d::ScrollView* view) {
    korrin2d::log("HowtoScene::onTopHowtoTextTableViewScroll");
}
