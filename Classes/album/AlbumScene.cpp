/*
 * Shows the album of one character in one mode and event, with a story list and a picture list of
 * which one exists at a time. Init stores the selection, builds the tabs and first list, and picks
 * the route buttons by mode and by whether the event has a single character. The tab handlers swap
 * lists through menuAction and addList. Route buttons open popups over the album, and a character
 * chosen there returns through onCharaSelect, which replaces the whole scene. The Top button and
 * back key go through backRequested and update.
 */
#include "album/AlbumScene.h"

#include "ad/AdInterstitalViewController.h"
#include "ad/AdManager.h"
#include "album/AlbumEventSelectModalLayer.h"
#include "album/AlbumLayout.h"
#include "album/AlbumStillTableView.h"
#include "album/AlbumStoryTableView.h"
#include "core/AudioManager.h"
#include "core/CustomMenu.h"
#include "core/LanguageManager.h"
#include "korrin2d/base/Log.h"
#include "korrin2d//scene/Label.h"
#include "korrin2d/scene/Menu.h"
#include "korrin2d/scene/Scene.h"
#include "korrin2d/storage/UserDefault.h"
#include "scenes/TitleScene.h"
#include "story/EventUtils.h"

namespace {
constexpr int kStoryTab = 1;
constexpr int kStillTab = 2;
}  // namespace

korrin2d::Scene* AlbumScene::scene(_e_mode_type mode, _e_event_id eventId, int charaId) {
    korrin2d::Scene* scene = korrin2d::Scene::create();
    if (AlbumScene* layer = create(mode, eventId, charaId)) {
        layer->setTag(LAYER_TAG);
        scene->addChild(layer);
    }
    return scene;
}

AlbumScene* AlbumScene::create(_e_mode_type mode, _e_event_id eventId, int charaId) {
    auto* layer = new AlbumScene();
    if (!layer->init(mode, eventId, charaId)) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool AlbumScene::init(_e_mode_type modeType, _e_event_id event, int chara) {
    if (!Layer::init())
        return false;
    // The selection, scale and window size must be set before addList runs, because it reads them
    // from the members.
    mode = modeType;
    eventId = event;
    charaId = chara;
    backRequested = false;
    scale = album::layoutScale();
    win = album::winSize();
    const float s = scale;

    addChild(korrin2d::LayerColor::create(korrin2d::Color4B(60, 45, 30, 255), win.width, win.height), 0);

    // In both toggles index 0 is the lit picture and index 1 the dark one. Both start lit, so the
    // tab that is not shown gets index 1 below.
    storyToggle = album::makeToggle("Album/sorelune_album1_on.png", "Album/sorelune_album1_off.png", this,
                                    menu_selector(AlbumScene::toggleActionMenu1));
    stillToggle = album::makeToggle("Album/sorelune_album2_on.png", "Album/sorelune_album2_off.png", this,
                                    menu_selector(AlbumScene::toggleActionMenu2));
    storyToggle->setPosition(win.width / 2 - 160 * s, 0);
    stillToggle->setPosition(win.width / 2 + 160 * s, 0);
    korrin2d::Menu* tabs = korrin2d::Menu::create(storyToggle, stillToggle, nullptr);
    tabs->setPosition(0, win.height - 285 * s);
    addChild(tabs, 10);

    // Any stored value other than 0 opens the picture list first; a missing key counts as 0 and
    // opens the stories.
    if (korrin2d::UserDefault::getInstance()->getIntegerForKey("album_old_tab", 0) != 0) {
        addList(kStillTab);
        storyToggle->setSelectedIndex(1);
    } else {
        addList(kStoryTab);
        stillToggle->setSelectedIndex(1);
    }

    // Character ids start at 0 but the files at 1: character 0 on the main route loads
    // Album/Main/sorelune_chara_top_1.png.
    const std::string headerFile = korrin2d::StringUtils::format(
        "Album/%s/sorelune_chara_top_%d.png", mode == MODE_TYPE_MAIN ? "Main" : "Event", charaId + 1);
    if (korrin2d::Sprite* header = korrin2d::Sprite::create(headerFile)) {
        header->setAnchorPoint(korrin2d::Vec2(0, 0));
        header->setPosition(0, win.height - 330 * s);
        header->setTag(HEADER_TAG);
        addChild(header, 1);
        if (mode == MODE_TYPE_EVENT) {
            // The event id is turned into an index and then a table row, whose entry is a key for
            // the language table rather than the text itself. The label hangs on the header, so
            // without the header picture no event name appears.
            const int row = eventTableRow(EventUtils::getEventIndexFromId(eventId));
            const char* key = g_event_name[row];
            korrin2d::Label* name = korrin2d::Label::createWithSystemFont(
                LanguageManager::getInstance()->LocalizedString(key ? key : "", "none"), "", 22 * s);
            name->setAnchorPoint(korrin2d::Vec2(0.5f, 0.5f));
            name->setColor(korrin2d::Color3B(255, 255, 255));
            name->setPosition(460 * s, 120 * s);
            header->addChild(name);
        }
    }

    if (CustomMenu* top = CustomMenu::create("Common/sorelune_btn_to_top.png", this,
                                             menu_selector(AlbumScene::onBtnBack), album::pressOverlay())) {
        top->setPosition(win.width / 2, 140 * s);
        addChild(top->getMenu(), 10);
    }
    auto route = [&](const char* file, korrin2d::SEL_MenuHandler handler, float x, int z) {
        if (CustomMenu* button = CustomMenu::create(file, this, handler, album::pressOverlay())) {
            button->setPosition(x, 140 * s);
            addChild(button->getMenu(), z);
        }
    };
    // The character choice is offered only where there is more than one character. A main album
    // then gets that one button or none; an event album gets the event button alone, or both side
    // by side.
    const bool single = EventUtils::isEnableSingleChara(eventId);
    if (mode == MODE_TYPE_MAIN) {
        if (!single)
            route("Common/sorelune_btn_to_chara2.png", menu_selector(AlbumScene::onBtnBackChara),
                  win.width * 3 / 4, 12);
    } else if (single) {
        route("Common/sorelune_btn_back_event_story_select.png", menu_selector(AlbumScene::onBtnBackEvent),
              win.width / 2 + 6 * s, 12);
    } else {
        route("Common/sorelune_btn_to_event.png", menu_selector(AlbumScene::onBtnBackEvent),
              win.width / 2 + 6 * s, 12);
        route("Common/sorelune_btn_to_chara1.png", menu_selector(AlbumScene::onBtnBackChara),
              win.width * 5 / 6 + 2 * s, 11);
    }

    // The bottom band lies at z 1, below the list at 2, and the top band at 10, above the list and
    // the header.
    album::addBands(this, win, s, 1, 10);

    // Either the full-page ad or the text popup is shown, not both. textAdRaised records which, so
    // that leaving the screen lowers the popup only if this layer raised it.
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

void AlbumScene::addList(int type) {
    // The list fills the space from 180 * scale up to the header's lower edge at 330 * scale below
    // the top. With scale 1 and a height of 1136 it is 626 high and runs from 180 to 806.
    const int height = static_cast<int>(win.height - 510 * scale);
    korrin2d::Layer* list = nullptr;
    int tag = 0;
    if (type == kStillTab) {
        list = AlbumStillTableView::create(mode, eventId, charaId, height);
        tag = STILL_LIST_TAG;
    } else {
        list = AlbumStoryTableView::create(mode, eventId, charaId, height);
        tag = STORY_LIST_TAG;
    }
    if (!list)
        return;
    list->setPosition(0, 180 * scale);
    // menuAction removes the old list by this tag, so each kind of list needs its own.
    list->setTag(tag);
    addChild(list, 2);
}

void AlbumScene::onEnter() {
    Layer::onEnter();
    // The music follows the mode held by EventUtils, not this layer's own mode member.
    AudioManager::getInstance()->playBGM(EventUtils::getModeEvent() == MODE_TYPE_MAIN ? BGM_TOP
                                                                                      : BGM_EVENT_TOP);
    AdManager::getInstance()->showAdmobHeader();
    AdManager::getInstance()->showAdmobFooter();
}

void AlbumScene::onEnterTransitionDidFinish() {
    Layer::onEnterTransitionDidFinish();
    scheduleUpdate();
    setTouchMode(korrin2d::Touch::DispatchMode::ONE_BY_ONE);
    setTouchEnabled(true);
    if (!keyListener)
        keyListener = album::listenKeys(this);
}

void AlbumScene::onExitTransitionDidStart() {
    unscheduleUpdate();
    if (textAdRaised) {
        AdManager::getInstance()->setVisibleImobileTextPopup(false);
        textAdRaised = false;
    }
    setTouchEnabled(false);
    album::removeListener(this, keyListener);
    Layer::onExitTransitionDidStart();
}

void AlbumScene::onKeyReleased(korrin2d::EventKeyboard::KeyCode keyCode, korrin2d::Event* event) {
    if (keyCode == korrin2d::EventKeyboard::KeyCode::KEY_BACK)
        backRequested = true;
}

void AlbumScene::toggleActionMenu1(korrin2d::Ref* sender) {
    menuAction(sender, kStoryTab);
}

void AlbumScene::toggleActionMenu2(korrin2d::Ref* sender) {
    menuAction(sender, kStillTab);
}

void AlbumScene::menuAction(korrin2d::Ref* sender, int type) {
    auto* toggle = dynamic_cast<korrin2d::MenuItemToggle*>(sender);
    // The toggle has already moved to its next picture when the handler runs. Index 1 therefore
    // means the lit tab was pressed: it is lit again and the list stays. Pressing the dark tab
    // moves it from 1 to 0, so the code below darkens the other tab and swaps the lists.
    if (toggle && toggle->getSelectedIndex() == 1) {
        toggle->setSelectedIndex(0);
        return;
    }
    if (type == kStillTab) {
        storyToggle->setSelectedIndex(1);
        removeChildByTag(STORY_LIST_TAG, true);
        addList(kStillTab);
    } else {
        stillToggle->setSelectedIndex(1);
        removeChildByTag(STILL_LIST_TAG, true);
        addList(kStoryTab);
    }
}

void AlbumScene::onBtnBack(korrin2d::Ref* sender) {
    backRequested = true;
}

void AlbumScene::onBtnBackChara(korrin2d::Ref* sender) {
    // Resets the remembered tab, so the next album opens on its stories. This happens even if the
    // popup is then closed without a choice.
    korrin2d::UserDefault::getInstance()->setIntegerForKey("album_old_tab", 0);
    if (AlbumCharacterSelectModalLayer* popup = AlbumCharacterSelectModalLayer::create(eventId)) {
        popup->setEventId(eventId);
        // The popup reports the chosen character to this layer's onCharaSelect, so the listener is
        // set before it is shown.
        popup->setListener(this);
        popup->show();
    }
}

void AlbumScene::onBtnBackEvent(korrin2d::Ref* sender) {
    korrin2d::UserDefault::getInstance()->setIntegerForKey("album_old_tab", 0);
    korrin2d::Node* parent = getParent();
    if (!parent)
        return;
    if (AlbumEventSelectModalLayer* popup = AlbumEventSelectModalLayer::create()) {
        // The popup becomes a sibling of this layer in the scene, not its child, which is why a
        // parent is required.
        parent->addChild(popup, 2);
        popup->exec();
    }
}

void AlbumScene::onCharaSelect(int chara, int event) {
    // The mode is derived from the event id: 0 means the main route and any other id an event.
    // Character 2 with event 0 thus opens the main album of character 2.
    album::fadeTo(
        0.3f, scene(event != 0 ? MODE_TYPE_EVENT : MODE_TYPE_MAIN, static_cast<_e_event_id>(event), chara));
}

void AlbumScene::update(float dt) {
    if (!backRequested)
        return;
    // Update stops before the fade begins, so one press starts one transition.
    unscheduleUpdate();
    backRequested = false;
    album::fadeTo(0.5f, TitleScene::scene(false));
}
