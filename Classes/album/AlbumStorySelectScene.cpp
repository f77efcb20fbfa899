#include "album/AlbumStorySelectScene.h"

#include "ad/AdInterstitalViewController.h"
#include "ad/AdManager.h"
#include "album/AlbumLayout.h"
#include "album/AlbumScene.h"
#include "album/AlbumStorySelectTableView.h"
#include "core/AudioManager.h"
#include "core/CustomMenu.h"
#include "core/LanguageManager.h"
#include "korrin2d/base/Log.h"
#include "korrin2d//scene/Label.h"
#include "korrin2d/scene/Scene.h"
#include "korrin2d/storage/UserDefault.h"
#include "story/EventUtils.h"

korrin2d::Scene* AlbumStorySelectScene::scene(_e_mode_type mode, _e_event_id eventId, int charaId,
                                              int chapter, int sub) {
    korrin2d::Scene* scene = korrin2d::Scene::create();
    if (AlbumStorySelectScene* layer = create(mode, eventId, charaId, chapter, sub)) {
        layer->setTag(LAYER_TAG);
        scene->addChild(layer);
    }
    return scene;
}

AlbumStorySelectScene* AlbumStorySelectScene::create(_e_mode_type mode, _e_event_id eventId, int charaId,
                                                     int chapter, int sub) {
    auto* layer = new AlbumStorySelectScene();
    if (!layer->init(mode, eventId, charaId, chapter, sub)) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool AlbumStorySelectScene::init(_e_mode_type modeType, _e_event_id event, int chara, int chapterNum,
                                 int subNum) {
    if (!Layer::init())
        return false;
    mode = modeType;
    eventId = event;
    charaId = chara;
    chapter = chapterNum;
    sub = subNum;
    backRequested = false;
    scale = album::layoutScale();
    win = album::winSize();
    const float s = scale;

    korrin2d::UserDefault::getInstance()->setIntegerForKey("album_old_tab", 0);
    addChild(korrin2d::LayerColor::create(korrin2d::Color4B(60, 45, 30, 255), win.width, win.height), 0);

    if (AlbumStorySelectTableView* grid = AlbumStorySelectTableView::create(
            mode, eventId, charaId, chapter, sub, static_cast<int>(win.height - 426 * s))) {
        grid->setPosition(0, 180 * s);
        grid->setTag(GRID_TAG);
        addChild(grid, 2);
    }

    if (korrin2d::Sprite* header = korrin2d::Sprite::create(korrin2d::StringUtils::format(
            "Album/Story/Detail/sorelune_album_story_header_base_%d.png", charaId + 1))) {
        header->setAnchorPoint(korrin2d::Vec2(0, 1));
        header->setPosition(0, win.height - 100 * s);
        addChild(header, 1);
        if (korrin2d::Sprite* kind = korrin2d::Sprite::create(
                mode == MODE_TYPE_MAIN ? "Album/Story/Detail/sorelune_album_story_header_main.png"
                                       : "Album/Story/Detail/sorelune_album_story_header_event.png")) {
            kind->setAnchorPoint(korrin2d::Vec2(0, 0));
            kind->setPosition(0, 0);
            header->addChild(kind);
        }
        const char* titleKey = nullptr;
        if (AlbumStorySelectTableView::isValidPosition(mode, eventId, charaId, chapter, sub)) {
            const int row =
                mode == MODE_TYPE_MAIN ? 0 : eventTableRow(EventUtils::getEventIndexFromId(eventId));
            titleKey = g_story_title_name[charaId][row][chapter - 1];
        }
        if (titleKey) {
            korrin2d::Label* title = korrin2d::Label::createWithTTF(
                LanguageManager::getInstance()->LocalizedString(titleKey, "none"), "arial", 22 * s,
                korrin2d::Size::ZERO, korrin2d::TextHAlignment::CENTER, korrin2d::TextVAlignment::TOP);
            title->setColor(korrin2d::Color3B(255, 255, 255));
            title->setAnchorPoint(korrin2d::Vec2(0.5f, 0.5f));
            title->setPosition(460 * s, 36 * s);
            header->addChild(title);
        }
    }

    if (CustomMenu* back =
            CustomMenu::create("Common/sorelune_btn_back.png", this,
                               menu_selector(AlbumStorySelectScene::onBtnBack), album::pressOverlay())) {
        back->setPosition(win.width / 2, 140 * s);
        addChild(back->getMenu(), 10);
    }
    album::addBands(this, win, s, 1, 10);

    AdInterstitalViewController* interstitial = AdInterstitalViewController::getInstance();
    if (interstitial->isShowAlbumStoryEnd()) {
        interstitial->showAlbumStoryEnd();
        textAdRaised = false;
    } else {
        AdManager::getInstance()->setVisibleImobileTextPopup(true);
        textAdRaised = true;
    }
    return true;
}

void AlbumStorySelectScene::onEnter() {
    Layer::onEnter();
    AudioManager::getInstance()->playBGM(EventUtils::getModeEvent() == MODE_TYPE_MAIN ? BGM_TOP
                                                                                      : BGM_EVENT_TOP);
    AdManager::getInstance()->showAdmobHeader();
    AdManager::getInstance()->showAdmobFooter();
}

void AlbumStorySelectScene::onEnterTransitionDidFinish() {
    Layer::onEnterTransitionDidFinish();
    scheduleUpdate();
    setTouchMode(korrin2d::Touch::DispatchMode::ONE_BY_ONE);
    setTouchEnabled(true);
    if (!keyListener)
        keyListener = album::listenKeys(this);
}

void AlbumStorySelectScene::onExitTransitionDidStart() {
    unscheduleUpdate();
    if (textAdRaised) {
        AdManager::getInstance()->setVisibleImobileTextPopup(false);
        textAdRaised = false;
    }
    setTouchEnabled(false);
    album::removeListener(this, keyListener);
    Layer::onExitTransitionDidStart();
}

void AlbumStorySelectScene::onKeyReleased(korrin2d::EventKeyboard::KeyCode keyCode, korrin2d::Event* event) {
    if (keyCode == korrin2d::EventKeyboard::KeyCode::KEY_BACK)
        backRequested = true;
}

void AlbumStorySelectScene::onBtnBack(korrin2d::Ref* sender) {
    backRequested = true;
}

void AlbumStorySelectScene::update(float dt) {
    if (!backRequested)
        return;
    unscheduleUpdate();
    backRequested = false;
    album::fadeTo(0.5f, AlbumScene::scene(mode, eventId, charaId));
}
