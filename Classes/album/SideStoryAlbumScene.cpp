/*
 * Shows one list at a time, stories or stills, under a header for the character, and routes the
 * player onwards. Two toggles act as tabs: menuAction() keeps exactly one of them on and swaps the
 * list by its tag. The home button and the back key just set a flag, which update() turns into a
 * fade to the title once the entry transition has finished. The other routes go through popups,
 * and a character chosen there comes back through onSideCharaSelect(), which replaces this scene
 * with a new album.
 */
#include "album/SideStoryAlbumScene.h"

#include "ad/AdManager.h"
#include "album/AlbumLayout.h"
#include "album/SideStoryAlbumSelectModalLayer.h"
#include "album/SideStoryAlbumStillTableView.h"
#include "album/SideStoryAlbumStoryTableView.h"
#include "core/AudioManager.h"
#include "core/CustomMenu.h"
#include "core/LanguageManager.h"
#include "korrin2d/base/Log.h"
#include "korrin2d/scene/Label.h"
#include "korrin2d/scene/Menu.h"
#include "korrin2d/scene/Scene.h"
#include "korrin2d/storage/UserDefault.h"
#include "scenes/TitleScene.h"
#include "story/SideStoryTables.h"
#include "story/SideStoryUtils.h"
#include "ad/SideStoryMovieAdController.h"

namespace {
constexpr int kStoryTab = 1;
constexpr int kStillTab = 2;
}  // namespace

// If the layer can't be created, the caller still gets a scene, but an empty one.
korrin2d::Scene* SideStoryAlbumScene::scene(_e_side_story_id side, int charaId,
                                            _e_side_story_comefrom_mode comeFrom) {
    korrin2d::Scene* scene = korrin2d::Scene::create();
    if (SideStoryAlbumScene* layer = create(side, charaId, comeFrom)) {
        layer->setTag(LAYER_TAG);
        scene->addChild(layer);
    }
    return scene;
}

SideStoryAlbumScene* SideStoryAlbumScene::create(_e_side_story_id side, int charaId,
                                                 _e_side_story_comefrom_mode comeFrom) {
    auto* layer = new SideStoryAlbumScene();
    // The layer enters the autorelease pool after init() has succeeded, so a failed one can be
    // deleted directly.
    if (!layer->init(side, charaId, comeFrom)) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool SideStoryAlbumScene::init(_e_side_story_id sideId, int chara, _e_side_story_comefrom_mode from) {
    if (!Layer::init())
        return false;
    // Building the album is enough to mark the side story as viewed, whatever route led here. The
    // choice list reads that status when it decides on the new badge.
    setViewSideStoryStatus(sideId, true);
    side = sideId;
    charaId = chara;
    comeFrom = from;
    backRequested = false;
    // The range check logs and nothing more: with -1 or PARTNER_CHARA_NUM the screen is still
    // built with that id.
    if (chara < 0 || chara >= PARTNER_CHARA_NUM)
        korrin2d::log("SideStoryAlbumScene: side story %d opened for character %d, which has no tables",
                      static_cast<int>(side), chara);
    scale = album::layoutScale();
    win = album::winSize();
    const float s = scale;
    // The list fills the space between the bottom buttons and the header. With a window height of
    // 1136 and scale 1 it is 626 high; addList() puts it at y 180, so it ends at 806, which is
    // also the header's lower edge (1136 - 330).
    listHeight = static_cast<int>(win.height - 510 * s);

    addChild(korrin2d::LayerColor::create(korrin2d::Color4B(60, 45, 30, 255), win.width, win.height), 0);

    storyToggle = album::makeToggle("Album/sorelune_album1_on.png", "Album/sorelune_album1_off.png", this,
                                    menu_selector(SideStoryAlbumScene::toggleActionMenu1));
    stillToggle = album::makeToggle("Album/sorelune_album2_on.png", "Album/sorelune_album2_off.png", this,
                                    menu_selector(SideStoryAlbumScene::toggleActionMenu2));
    // The toggles are placed relative to the menu, which carries the height for both, hence y 0.
    storyToggle->setPosition(win.width / 2 - 160 * s, 0);
    stillToggle->setPosition(win.width / 2 + 160 * s, 0);
    korrin2d::Menu* tabs = korrin2d::Menu::create(storyToggle, stillToggle, nullptr);
    tabs->setPosition(0, win.height - 285 * s);
    addChild(tabs, 10);

    // The list and the toggles must agree from the start: index 0 is the lit state, so the tab
    // that isn't shown is set to index 1.
    if (korrin2d::UserDefault::getInstance()->getIntegerForKey("album_old_tab", 0) != 0) {
        addList(kStillTab);
        storyToggle->setSelectedIndex(1);
    } else {
        addList(kStoryTab);
        stillToggle->setSelectedIndex(1);
    }

    // Picture numbers start at 1 while character ids start at 0, so character 0 loads
    // sorelune_chara_top_1.png.
    korrin2d::Node* header = korrin2d::Sprite::create(
        korrin2d::StringUtils::format("Album/%s/sorelune_chara_top_%d.png", "Side", chara + 1));
    if (!header) {
        // No picture (a character without one): the name still shows where the header would be.
        header = korrin2d::Node::create();
    }
    header->setAnchorPoint(korrin2d::Vec2(0, 0));
    header->setPosition(0, win.height - 330 * s);
    header->setTag(HEADER_TAG);
    addChild(header, 1);
    // nameOf() may give null for a side story; an empty key is passed then, so the lookup gets a
    // valid string.
    const char* nameKey = SideStoryTables::nameOf(static_cast<int>(side));
    korrin2d::Label* name = korrin2d::Label::createWithSystemFont(
        LanguageManager::getInstance()->LocalizedString(nameKey ? nameKey : "", "none"), "", 22 * s);
    name->setAnchorPoint(korrin2d::Vec2(0.5f, 0.5f));
    name->setColor(korrin2d::Color3B(0, 0, 0));
    // The label is a child of the header, so this position counts from the header's lower left
    // corner and not from the window's.
    name->setPosition(460 * s, 120 * s);
    header->addChild(name);

    if (CustomMenu* top =
            CustomMenu::create("Common/sorelune_btn_to_top.png", this,
                               menu_selector(SideStoryAlbumScene::onBtnBack), album::pressOverlay())) {
        top->setPosition(win.width / 2, 140 * s);
        addChild(top->getMenu(), 10);
    }
    auto route = [&](const char* file, korrin2d::SEL_MenuHandler handler, float x, int z) {
        if (CustomMenu* button = CustomMenu::create(file, this, handler, album::pressOverlay())) {
            button->setPosition(x, 140 * s);
            addChild(button->getMenu(), z);
        }
    };
    // The button to the character choice exists just on this route. Otherwise the side-story
    // button stands alone, at three quarters of the width, with a different picture.
    if (comeFrom == COMEFROM_CHARA_LIST) {
        route("Common/sorelune_btn_to_side1.png", menu_selector(SideStoryAlbumScene::onBtnBackSideStory),
              win.width / 2 + 6 * s, 12);
        route("Common/sorelune_btn_to_chara1.png", menu_selector(SideStoryAlbumScene::onBtnBackChara),
              win.width * 5 / 6 + 2 * s, 11);
    } else {
        route("Common/sorelune_btn_to_side2.png", menu_selector(SideStoryAlbumScene::onBtnBackSideStory),
              win.width * 3 / 4, 12);
    }
    album::addBands(this, win, s, 1, 10);
    return true;
}

// Creates the list for a tab and tags it by kind, so that menuAction() can find the old one. Any
// type other than kStillTab gives the story list.
void SideStoryAlbumScene::addList(int type) {
    korrin2d::Layer* list = nullptr;
    int tag = 0;
    if (type == kStillTab) {
        list = SideStoryAlbumStillTableView::create(side, charaId, listHeight, comeFrom);
        tag = STILL_LIST_TAG;
    } else {
        list = SideStoryAlbumStoryTableView::create(side, charaId, listHeight, comeFrom);
        tag = STORY_LIST_TAG;
    }
    // Without a list the tab stays empty; the toggles keep working, and the next switch tries to
    // create the other list.
    if (!list)
        return;
    list->setPosition(0, 180 * scale);
    list->setTag(tag);
    addChild(list, 2);
}

void SideStoryAlbumScene::onEnter() {
    Layer::onEnter();
    SideStoryMovieAdController::getInstance()->setSideAdMovieFukidashiShow(false);
    AudioManager::getInstance()->playBGM(BGM_TOP);
    AdManager::getInstance()->setVisibleImobileTextPopup(true);
    AdManager::getInstance()->showAdmobHeader();
    AdManager::getInstance()->showAdmobFooter();
}

void SideStoryAlbumScene::onEnterTransitionDidFinish() {
    Layer::onEnterTransitionDidFinish();
    // Polling starts after the entry transition, so a back request raised during it waits in
    // backRequested and is not lost.
    scheduleUpdate();
    if (!keyListener)
        keyListener = album::listenKeys(this);
}

// Undoes what the end of the entry transition set up, polling and key listener, before the leaving
// transition runs.
void SideStoryAlbumScene::onExitTransitionDidStart() {
    unscheduleUpdate();
    AdManager::getInstance()->setVisibleImobileTextPopup(false);
    album::removeListener(this, keyListener);
    Layer::onExitTransitionDidStart();
}

void SideStoryAlbumScene::onKeyReleased(korrin2d::EventKeyboard::KeyCode keyCode, korrin2d::Event* event) {
    // The key shares the flag of the home button, so on this screen it leads to the title and not
    // one step back.
    if (keyCode == korrin2d::EventKeyboard::KeyCode::KEY_BACK)
        backRequested = true;
}

void SideStoryAlbumScene::toggleActionMenu1(korrin2d::Ref* sender) {
    menuAction(sender, kStoryTab);
}

void SideStoryAlbumScene::toggleActionMenu2(korrin2d::Ref* sender) {
    menuAction(sender, kStillTab);
}

void SideStoryAlbumScene::menuAction(korrin2d::Ref* sender, int type) {
    auto* toggle = dynamic_cast<korrin2d::MenuItemToggle*>(sender);
    // The toggle has already flipped when its handler runs. A tap on the lit tab therefore arrives
    // with index 1; it is set back to 0 and the list stays as it is, with its scroll position. A
    // tap on the unlit tab arrives with index 0 and goes on to the switch.
    if (toggle && toggle->getSelectedIndex() == 1) {
        toggle->setSelectedIndex(0);
        return;
    }
    if (type == kStillTab) {
        storyToggle->setSelectedIndex(1);
        // The old list goes first, so two lists are not stacked in the same place.
        removeChildByTag(STORY_LIST_TAG, true);
        addList(kStillTab);
    } else {
        stillToggle->setSelectedIndex(1);
        removeChildByTag(STILL_LIST_TAG, true);
        addList(kStoryTab);
    }
}

void SideStoryAlbumScene::onBtnBack(korrin2d::Ref* sender) {
    backRequested = true;
}

void SideStoryAlbumScene::onBtnBackSideStory(korrin2d::Ref* sender) {
    // Clears the remembered tab, so an album opened from the popup starts on the story tab.
    korrin2d::UserDefault::getInstance()->setIntegerForKey("album_old_tab", 0);
    korrin2d::Node* parent = getParent();
    if (!parent)
        return;
    if (SideStoryAlbumSelectModalLayer* popup = SideStoryAlbumSelectModalLayer::create()) {
        // The popup becomes a sibling of this layer and not its child. It lies above the album as
        // a whole, including the buttons with their higher z orders, which count within this layer
        // alone.
        parent->addChild(popup, 2);
        popup->exec();
    }
}

void SideStoryAlbumScene::onBtnBackChara(korrin2d::Ref* sender) {
    korrin2d::UserDefault::getInstance()->setIntegerForKey("album_old_tab", 0);
    // The button is built just for this route; the check keeps the handler to the same condition.
    if (comeFrom != COMEFROM_CHARA_LIST)
        return;
    if (SideStoryAlbumCharacterSelectModalLayer* popup = SideStoryAlbumCharacterSelectModalLayer::create()) {
        popup->setSideId(side);
        popup->setListener(this);
        popup->show();
    }
}

void SideStoryAlbumScene::onSideCharaSelect(int chara, _e_side_story_id sideId) {
    // The new album is marked as coming from the character list, so it offers the character button
    // again.
    album::fadeTo(0.3f, scene(sideId, chara, COMEFROM_CHARA_LIST));
}

void SideStoryAlbumScene::update(float dt) {
    if (!backRequested)
        return;
    // Polling stops and the flag is cleared before the fade, so repeated presses start one
    // transition and not one per frame.
    unscheduleUpdate();
    backRequested = false;
    album::fadeTo(0.5f, TitleScene::scene(false));
}
