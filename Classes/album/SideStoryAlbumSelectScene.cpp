/*
 * Lays out the side-story list between a header picture and two back buttons, and opens what the
 * player picks. The list finds this screen as its parent and calls onBtnSelect(), which fades at
 * once. The back buttons and the back key go another way: they set flags that update() reads once
 * per frame, from the end of the entry transition until the screen begins to leave.
 */
#include "album/SideStoryAlbumSelectScene.h"

#include "ad/AdManager.h"
#include "album/AlbumLayout.h"
#include "album/AlbumModeSelectScene.h"
#include "album/SideStoryAlbumSelectTableView.h"
#include "core/CustomMenu.h"
#include "korrin2d/scene/Scene.h"
#include "scenes/TitleScene.h"
#include "story/SideStoryUtils.h"
#include "album/SideStoryAlbumCharacterSelectScene.h"
#include "album/SideStoryAlbumScene.h"

// The scene is returned even when the layer could not be created; it is empty then.
korrin2d::Scene* SideStoryAlbumSelectScene::scene() {
    korrin2d::Scene* scene = korrin2d::Scene::create();
    if (SideStoryAlbumSelectScene* layer = create()) {
        layer->setTag(LAYER_TAG);
        scene->addChild(layer);
    }
    return scene;
}

bool SideStoryAlbumSelectScene::init() {
    if (!Layer::init())
        return false;
    backRequested = false;
    backOneRequested = false;
    scale = album::layoutScale();
    win = album::winSize();
    const float s = scale;
    addChild(korrin2d::LayerColor::create(korrin2d::Color4B(246, 221, 154, 255), win.width, win.height), 0);
    // Starts at the header's centre line and drops by half the picture's height if there is one.
    // With height 1136, scale 1 and a picture 100 high, the centre is 898 and the edge 848.
    float headerBottom = win.height / 2 + 330 * s;
    if (korrin2d::Sprite* header = album::addPicture(this, kHeader, win.width / 2, win.height / 2 + 330 * s))
        headerBottom -= header->getContentSize().height / 2;
    // The list starts at 200 and its height is reduced by 220, which leaves a gap of 20 scaled
    // units under the header. In the example above it is 628 high and ends at 828.
    if (SideStoryAlbumSelectTableView* list = SideStoryAlbumSelectTableView::create(
            static_cast<int>(win.width), static_cast<int>(headerBottom - 220 * s), SIDE_STORY_MODE_ALBUM)) {
        list->setPosition(0, 200 * s);
        addChild(list, 2);
    }
    if (CustomMenu* top =
            CustomMenu::create("Common/sorelune_btn_to_top.png", this,
                               menu_selector(SideStoryAlbumSelectScene::onBtnBack), album::pressOverlay())) {
        top->setPosition(win.width / 2, 140 * s);
        addChild(top->getMenu(), 10);
    }
    if (CustomMenu* back = CustomMenu::create("Common/sorelune_btn_back_story_select.png", this,
                                              menu_selector(SideStoryAlbumSelectScene::onBtnBackOne),
                                              album::pressOverlay())) {
        back->setPosition(win.width * 3 / 4, 140 * s);
        addChild(back->getMenu(), 10);
    }
    album::addBands(this, win, s, 2, 2);
    return true;
}

void SideStoryAlbumSelectScene::onEnter() {
    Layer::onEnter();
    AdManager::getInstance()->setVisibleImobileTextPopup(true);
    AdManager::getInstance()->showAdmobHeader();
    AdManager::getInstance()->showAdmobFooter();
}

void SideStoryAlbumSelectScene::onEnterTransitionDidFinish() {
    Layer::onEnterTransitionDidFinish();
    // Requests made while the screen is still fading in stay in their flags and are answered from
    // the first update().
    scheduleUpdate();
    if (!keyListener)
        keyListener = album::listenKeys(this);
}

void SideStoryAlbumSelectScene::onExitTransitionDidStart() {
    unscheduleUpdate();
    AdManager::getInstance()->setVisibleImobileTextPopup(false);
    album::removeListener(this, keyListener);
    Layer::onExitTransitionDidStart();
}

void SideStoryAlbumSelectScene::onKeyReleased(korrin2d::EventKeyboard::KeyCode keyCode,
                                              korrin2d::Event* event) {
    // The key goes one step back, like the second button, and not home.
    if (keyCode == korrin2d::EventKeyboard::KeyCode::KEY_BACK)
        backOneRequested = true;
}

void SideStoryAlbumSelectScene::onBtnBack(korrin2d::Ref* sender) {
    backRequested = true;
}

void SideStoryAlbumSelectScene::onBtnBackOne(korrin2d::Ref* sender) {
    backOneRequested = true;
}

void SideStoryAlbumSelectScene::onBtnSelect(_e_side_story_id side) {
    // With one character there is nothing to choose, so the character screen is skipped.
    // COMEFROM_SIDE_LIST tells the album to leave out its button to the character choice.
    if (isEnableSideStorySingleChara(side)) {
        album::fadeTo(0.3f, SideStoryAlbumScene::scene(side, getEnableSideStorySingleCharaId(side),
                                                       COMEFROM_SIDE_LIST));
        return;
    }
    album::fadeTo(0.3f, SideStoryAlbumCharacterSelectScene::scene(side));
}

void SideStoryAlbumSelectScene::update(float dt) {
    // If both requests arrive before the same frame, home wins. Either branch stops polling first,
    // so one fade is started.
    if (backRequested) {
        unscheduleUpdate();
        backRequested = false;
        album::fadeTo(0.5f, TitleScene::scene(false));
    } else if (backOneRequested) {
        unscheduleUpdate();
        backOneRequested = false;
        album::fadeTo(0.5f, AlbumModeSelectScene::scene());
    }
}
