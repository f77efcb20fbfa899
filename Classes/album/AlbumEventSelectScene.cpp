/*
 * Lays out a full-screen layer with the event list under a header picture and the navigation
 * buttons below it. A tapped row comes back from the list through onBtnEventSelect, which fades at
 * once to the character choice, whereas the buttons and the back key merely raise flags that
 * update turns into a fade. Update and the key listener run from the end of the entering
 * transition to the start of the leaving one, so a button pressed earlier takes effect once update
 * starts.
 */
#include "album/AlbumEventSelectScene.h"

#include "ad/AdManager.h"
#include "album/AlbumCharacterSelectScene.h"
#include "album/AlbumEventSelectModalLayer.h"
#include "album/AlbumEventSelectTableView.h"
#include "album/AlbumLayout.h"
#include "album/AlbumModeSelectScene.h"
#include "core/AudioManager.h"
#include "core/CustomMenu.h"
#include "korrin2d/base/Log.h"
#include "korrin2d//scene/Scene.h"
#include "scenes/TitleScene.h"

korrin2d::Scene* AlbumEventSelectScene::scene() {
    korrin2d::Scene* scene = korrin2d::Scene::create();
    if (AlbumEventSelectScene* layer = create()) {
        // The event list recognises this screen by the tag on its parent; without it a tapped row
        // would not reach onBtnEventSelect.
        layer->setTag(LAYER_TAG);
        scene->addChild(layer);
    }
    return scene;
}

bool AlbumEventSelectScene::init() {
    if (!Layer::init())
        return false;
    backRequested = false;
    backOneRequested = false;
    // Has to run before the pictures are made and measured, because it also sets the director's
    // content scale factor. A window 320 wide gives factor 2 and scale 0.5.
    scale = album::layoutScale();
    win = album::winSize();
    const float s = scale;
    addChild(korrin2d::LayerColor::create(korrin2d::Color4B(246, 221, 154, 255), win.width, win.height), 0);
    float headerBottom = win.height / 2 + 330 * s;
    if (korrin2d::Sprite* header = album::addPicture(this, AlbumEventSelectModalLayer::kHeader, win.width / 2,
                                                     win.height / 2 + 330 * s))
        headerBottom -= header->getContentSize().height / 2;
    // The list starts at 200 * s and ends about 20 * s below the header. With s = 1, height 1136
    // and a header 80 high, headerBottom is 898 - 40 = 858, so the list gets 638 and reaches 838.
    if (AlbumEventSelectTableView* list = AlbumEventSelectTableView::create(
            static_cast<int>(win.width), static_cast<int>(headerBottom - 220 * s))) {
        list->setPosition(0, 200 * s);
        addChild(list, 2);
    }
    if (CustomMenu* top =
            CustomMenu::create("Common/sorelune_btn_to_top.png", this,
                               menu_selector(AlbumEventSelectScene::onBtnBack), album::pressOverlay())) {
        top->setPosition(win.width / 2, 140 * s);
        addChild(top->getMenu(), 10);
    }
    if (CustomMenu* back =
            CustomMenu::create("Common/sorelune_btn_back_story_select.png", this,
                               menu_selector(AlbumEventSelectScene::onBtnBackOne), album::pressOverlay())) {
        back->setPosition(win.width * 3 / 4, 140 * s);
        addChild(back->getMenu(), 10);
    }
    album::addBands(this, win, s, 2, 2);
    AdManager::getInstance()->setVisibleImobileTextPopup(true);
    return true;
}

void AlbumEventSelectScene::onEnter() {
    Layer::onEnter();
    AdManager::getInstance()->showAdmobHeader();
    AdManager::getInstance()->showAdmobFooter();
}

void AlbumEventSelectScene::onEnterTransitionDidFinish() {
    Layer::onEnterTransitionDidFinish();
    scheduleUpdate();
    if (!keyListener)
        keyListener = album::listenKeys(this);
}

void AlbumEventSelectScene::onExitTransitionDidStart() {
    unscheduleUpdate();
    // Takes back the text popup that init switched on.
    AdManager::getInstance()->setVisibleImobileTextPopup(false);
    album::removeListener(this, keyListener);
    Layer::onExitTransitionDidStart();
}

void AlbumEventSelectScene::onKeyReleased(korrin2d::EventKeyboard::KeyCode keyCode, korrin2d::Event* event) {
    if (keyCode == korrin2d::EventKeyboard::KeyCode::KEY_BACK)
        backOneRequested = true;
}

void AlbumEventSelectScene::onBtnBack(korrin2d::Ref* sender) {
    backRequested = true;
}

void AlbumEventSelectScene::onBtnBackOne(korrin2d::Ref* sender) {
    backOneRequested = true;
}

void AlbumEventSelectScene::onBtnEventSelect(int eventId) {
    AudioManager::getInstance()->playSE(SE_OK);
    // Stops update first, so that a back request still pending cannot replace the scene a second
    // time.
    unscheduleUpdate();
    album::fadeTo(0.5f, AlbumCharacterSelectScene::scene(MODE_TYPE_EVENT, static_cast<_e_event_id>(eventId)));
}

void AlbumEventSelectScene::update(float dt) {
    // If both flags are up in the same frame, the way home wins over the step back.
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
