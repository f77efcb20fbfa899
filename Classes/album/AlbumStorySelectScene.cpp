/*
 * Shows the stories of one chapter as a grid below a header, with music, advertising and a way
 * back to the album. initCommon builds the whole screen and gets the parts that depend on the
 * route from createGrid, headerKindPicture and headerTitle. Back button and Back key both just set
 * backRequested, which update turns into a fade. textAdRaised remembers whether this screen put up
 * the text ad, so that leaving takes down only what it raised.
 */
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
    // The scene is returned even if the layer could not be created; it then has no content.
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
    // These members must be set before initCommon, because the grid and the header it builds
    // already read them.
    mode = modeType;
    eventId = event;
    sub = subNum;
    return initCommon(chara, chapterNum);
}

bool AlbumStorySelectScene::initCommon(int chara, int episode) {
    if (!Layer::init())
        return false;
    charaId = chara;
    chapter = episode;
    backRequested = false;
    scale = album::layoutScale();
    win = album::winSize();
    const float s = scale;

    // Stored while building, so the story tab is the one selected when backScene creates the
    // album, whichever way back is used.
    korrin2d::UserDefault::getInstance()->setIntegerForKey("album_old_tab", 0);
    addChild(korrin2d::LayerColor::create(korrin2d::Color4B(60, 45, 30, 255), win.width, win.height), 0);

    // The grid starts 180 * s above the bottom and ends 246 * s below the top: at s = 1 and a
    // height of 1136 it is 710 high and reaches from 180 to 890. The header's upper edge is at
    // 1036, which leaves 146 units between the two edges.
    if (korrin2d::Node* grid = createGrid(static_cast<int>(win.height - 426 * s))) {
        grid->setPosition(0, 180 * s);
        grid->setTag(GRID_TAG);
        addChild(grid, 2);
    }

    // Header pictures are numbered from 1, so charaId 0 loads number 1. The route picture and the
    // title are children of the header and are left out when it cannot be loaded.
    if (korrin2d::Sprite* header = korrin2d::Sprite::create(korrin2d::StringUtils::format(
            "Album/Story/Detail/sorelune_album_story_header_base_%d.png", charaId + 1))) {
        header->setAnchorPoint(korrin2d::Vec2(0, 1));
        header->setPosition(0, win.height - 100 * s);
        addChild(header, 1);
        if (korrin2d::Sprite* kind = korrin2d::Sprite::create(headerKindPicture())) {
            kind->setAnchorPoint(korrin2d::Vec2(0, 0));
            kind->setPosition(0, 0);
            header->addChild(kind);
        }
        std::string text;
        if (headerTitle(text)) {
            korrin2d::Label* title = korrin2d::Label::createWithTTF(
                text, "arial", 22 * s, korrin2d::Size::ZERO, korrin2d::TextHAlignment::CENTER,
                korrin2d::TextVAlignment::TOP);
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
    // Either the interstitial or the text ad is shown, not both. showsInterstitial comes first, so
    // the controller is not asked when this screen does not use one.
    if (showsInterstitial() && interstitial->isShowAlbumStoryEnd()) {
        interstitial->showAlbumStoryEnd();
        textAdRaised = false;
    } else {
        AdManager::getInstance()->setVisibleImobileTextPopup(true);
        textAdRaised = true;
    }
    return true;
}

korrin2d::Node* AlbumStorySelectScene::createGrid(int height) {
    return AlbumStorySelectTableView::create(mode, eventId, charaId, chapter, sub, height);
}

const char* AlbumStorySelectScene::headerKindPicture() const {
    return mode == MODE_TYPE_MAIN ? "Album/Story/Detail/sorelune_album_story_header_main.png"
                                  : "Album/Story/Detail/sorelune_album_story_header_event.png";
}

// The position is checked before the title table is indexed; chapters count from 1, so chapter 3
// reads entry 2. On false, for a bad position or a missing key, text stays untouched and the
// header has no title.
bool AlbumStorySelectScene::headerTitle(std::string& text) const {
    if (!AlbumStorySelectTableView::isValidPosition(mode, eventId, charaId, chapter, sub))
        return false;
    const int row = mode == MODE_TYPE_MAIN ? 0 : eventTableRow(EventUtils::getEventIndexFromId(eventId));
    const char* key = g_story_title_name[charaId][row][chapter - 1];
    if (!key)
        return false;
    text = LanguageManager::getInstance()->LocalizedString(key, "none");
    return true;
}

// The choice follows the mode reported by EventUtils, not this screen's own mode member.
int AlbumStorySelectScene::music() const {
    return EventUtils::getModeEvent() == MODE_TYPE_MAIN ? BGM_TOP : BGM_EVENT_TOP;
}

korrin2d::Scene* AlbumStorySelectScene::backScene() const {
    return AlbumScene::scene(mode, eventId, charaId);
}

void AlbumStorySelectScene::onEnter() {
    Layer::onEnter();
    AudioManager::getInstance()->playBGM(static_cast<_e_bgm_>(music()));
    AdManager::getInstance()->showAdmobHeader();
    AdManager::getInstance()->showAdmobFooter();
}

// Input and updates wait for the end of the transition, so a Back key press during the fade-in is
// not picked up. The listener is created only if none is held.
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
    // Resetting the flag keeps the ad from being hidden a second time by this screen, after
    // another one may have raised it.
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
    // Updates stop before the fade begins, so a second press during the transition sets the flag
    // but starts no further fade.
    unscheduleUpdate();
    backRequested = false;
    album::fadeTo(0.5f, backScene());
}
