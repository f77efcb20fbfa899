/*
 * Shows the album's entry screen and fades to the scene that matches the tag of the pressed mode
 * button. The way home is indirect: the Top button and the back key set backRequested, and update
 * performs the fade on its next run. Update and the key listener are active only between the end
 * of the entering transition and the start of the leaving one, while the text popup is raised in
 * init and lowered on leaving.
 */
#include "album/AlbumModeSelectScene.h"

#include "ad/AdManager.h"
#include "album/AlbumCharacterSelectScene.h"
#include "album/AlbumEventSelectScene.h"
#include "album/AlbumLayout.h"
#include "core/AudioManager.h"
#include "core/CustomMenu.h"
#include "korrin2d/base/Log.h"
#include "korrin2d//scene/Scene.h"
#include "scenes/TitleScene.h"
#include "album/SideStoryAlbumSelectScene.h"

using korrin2d::Color4B;

korrin2d::Scene* AlbumModeSelectScene::scene() {
    korrin2d::Scene* scene = korrin2d::Scene::create();
    // If the layer cannot be created, the caller still gets a scene, only an empty one.
    if (AlbumModeSelectScene* layer = create()) {
        layer->setTag(LAYER_TAG);
        scene->addChild(layer);
    }
    return scene;
}

bool AlbumModeSelectScene::init() {
    if (!Layer::init())
        return false;
    backRequested = false;
    // Comes before any picture is loaded, since it sets the content scale factor as well as
    // returning the scale. At a window width of 320 the offset 330 * s becomes 165.
    scale = album::layoutScale();
    win = album::winSize();
    const float s = scale;
    addChild(korrin2d::LayerColor::create(Color4B(246, 221, 154, 255), win.width, win.height), 0);
    album::addPicture(this, "Album/ModeSelect/sorelune_header_album_select.png", win.width / 2,
                      win.height / 2 + 330 * s);
    album::addPicture(this, "Album/ModeSelect/sorelune_header_album_select_2.png", win.width / 2,
                      win.height / 2 + 226 * s);
    album::addPicture(this, "Album/ModeSelect/sorelune_waku.png", win.width / 2, win.height / 2 - 68 * s);
    if (CustomMenu* main = CustomMenu::create("Album/ModeSelect/sorelune_btn_album_main.png", this,
                                              menu_selector(AlbumModeSelectScene::onBtnModeSelect))) {
        main->setAnchorPoint(korrin2d::Vec2(0.5f, 0.5f));
        main->setPosition(win.width / 2, win.height / 2 - 66 * s);
        main->setIndexTag(0);
        addChild(main->getMenu());
    }
    if (CustomMenu* top =
            CustomMenu::create("Common/sorelune_btn_to_top.png", this,
                               menu_selector(AlbumModeSelectScene::onBtnBack), album::pressOverlay())) {
        top->setPosition(win.width / 2, 140 * s);
        addChild(top->getMenu(), 10);
    }
    album::addBands(this, win, s, 2, 2);
    AdManager::getInstance()->setVisibleImobileTextPopup(true);
    return true;
}

void AlbumModeSelectScene::onEnter() {
    Layer::onEnter();
    AdManager::getInstance()->showAdmobHeader();
    AdManager::getInstance()->showAdmobFooter();
}

void AlbumModeSelectScene::onEnterTransitionDidFinish() {
    Layer::onEnterTransitionDidFinish();
    scheduleUpdate();
    // The check keeps a single listener registered; removeListener sets the pointer back to null,
    // so a later entry registers a new one.
    if (!keyListener)
        keyListener = album::listenKeys(this);
}

void AlbumModeSelectScene::onExitTransitionDidStart() {
    unscheduleUpdate();
    AdManager::getInstance()->setVisibleImobileTextPopup(false);
    album::removeListener(this, keyListener);
    Layer::onExitTransitionDidStart();
}

void AlbumModeSelectScene::onKeyReleased(korrin2d::EventKeyboard::KeyCode keyCode, korrin2d::Event* event) {
    if (keyCode == korrin2d::EventKeyboard::KeyCode::KEY_BACK)
        backRequested = true;
}

void AlbumModeSelectScene::onBtnBack(korrin2d::Ref* sender) {
    backRequested = true;
}

void AlbumModeSelectScene::onBtnModeSelect(korrin2d::Ref* sender) {
    // The tag selects the target: 0 the main route's characters, 1 the event list, any other value
    // the side stories. A sender that is not a node counts as 0.
    auto* node = dynamic_cast<korrin2d::Node*>(sender);
    const int tag = node ? node->getTag() : 0;
    AudioManager::getInstance()->playSE(SE_OK);
    // Keeps update from answering a pending back request with a second scene change.
    unscheduleUpdate();
    if (tag == 0)
        album::fadeTo(0.5f, AlbumCharacterSelectScene::scene(MODE_TYPE_MAIN, EVENT_ID_MAIN));
    else if (tag == 1)
        album::fadeTo(0.5f, AlbumEventSelectScene::scene());
    else
        album::fadeTo(0.5f, SideStoryAlbumSelectScene::scene());
}

void AlbumModeSelectScene::update(float dt) {
    if (!backRequested)
        return;
    // Stopping update and clearing the flag make the fade home start once per request, not on
    // every frame of the transition.
    unscheduleUpdate();
    backRequested = false;
    album::fadeTo(0.5f, TitleScene::scene(false));
}
