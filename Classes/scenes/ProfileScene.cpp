/*
 * Builds one character's profile page and leads back to the home screen. scene() wraps the layer
 * that create() makes, and init() lays it out in units of a 640-wide design multiplied by
 * layout_scale. The button and the back key merely set back_pressed; update(), which runs from the
 * end of the entering transition, picks the flag up and changes the scene. The ads follow the same
 * life cycle: switched on by init() and onEnter(), with the text popup switched off again on
 * leaving.
 */
#include "scenes/ProfileScene.h"

#include "ad/AdManager.h"
#include "core/CustomMenu.h"
#include "korrin2d/base/Log.h"
#include "korrin2d/director/Director.h"
#include "korrin2d/director/Transition.h"
#include "korrin2d/events/EventDispatcher.h"
#include "korrin2d/events/EventListener.h"
#include "korrin2d/scene/Scene.h"
#include "korrin2d/scene/Sprite.h"
#include "scenes/TitleScene.h"

using korrin2d::Color4B;

namespace {
const char* const kProfile = "Profile/sorelune_profile_%d.jpg";
const char* const kBackButton = "Common/sorelune_btn_to_top.png";
const Color4B kBackground(60, 45, 30, 255);
const Color4B kBackPress(134, 144, 253, 77);
}  // namespace

korrin2d::Scene* ProfileScene::scene(int chara) {
    korrin2d::Scene* scene = korrin2d::Scene::create();
    // If the layer cannot be made, the caller still gets a scene, but an empty one.
    if (ProfileScene* layer = create(chara)) {
        layer->setTag(LAYER_TAG);
        scene->addChild(layer);
    }
    return scene;
}

ProfileScene* ProfileScene::create(int chara) {
    auto* layer = new ProfileScene();
    if (!layer->init(chara)) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool ProfileScene::init(int chara) {
    if (!Layer::init())
        return false;
    key_listener = nullptr;
    character = chara;
    back_pressed = false;
    const korrin2d::Size win = korrin2d::Director::getInstance()->getWinSize();
    // Converts design units to window units. A 960 x 1600 window gives 1.5, and h becomes 1600 /
    // 1.5, about 1066.7 design units, so h * layout_scale is the window's top edge again.
    layout_scale = win.width / 640;
    const float w = 640, h = win.height / layout_scale;

    korrin2d::LayerColor* background = korrin2d::LayerColor::create(kBackground, win.width, win.height);
    background->setPosition(0, 0);
    addChild(background, 0);

    // Characters count from 0 but the picture files from 1: chara 0 loads sorelune_profile_1.jpg.
    const std::string file = korrin2d::StringUtils::format(kProfile, chara + 1);
    if (korrin2d::Sprite* picture = korrin2d::Sprite::create(file)) {
        // The vertical centre is 180 units plus half the picture's height: a height of 800 gives
        // 580, which at scale 1.5 becomes 870.
        picture->setPosition(w / 2 * layout_scale,
                             (180 + picture->getContentSize().height / 2) * layout_scale);
        addChild(picture, 1);
    } else {
        korrin2d::log("ProfileScene::init missing picture %s", file.c_str());
    }

    CustomMenu* back =
        CustomMenu::create(kBackButton, this, menu_selector(ProfileScene::onBtnBack), kBackPress);
    back->setPosition(w / 2 * layout_scale, 140 * layout_scale);
    addChild(back->getMenu(), 10);

    // Added after the picture with the same z of 1, so the bar covers whatever part of the picture
    // reaches below 100 units.
    korrin2d::LayerColor* bottom =
        korrin2d::LayerColor::create(Color4B(0, 0, 0, 255), win.width, 100 * layout_scale);
    bottom->setPosition(0, 0);
    addChild(bottom, 1);
    korrin2d::LayerColor* top =
        korrin2d::LayerColor::create(Color4B(0, 0, 0, 255), win.width, 100 * layout_scale);
    top->setPosition(0, (h - 100) * layout_scale);
    addChild(top, 10);

    AdManager::getInstance()->setVisibleImobileTextPopup(true);
    return true;
}

void ProfileScene::onEnter() {
    Layer::onEnter();
    AdManager::getInstance()->showAdmobHeader();
    AdManager::getInstance()->showAdmobFooter();
}

void ProfileScene::onEnterTransitionDidFinish() {
    Layer::onEnterTransitionDidFinish();
    scheduleUpdate();
    key_listener = korrin2d::EventListenerKeyboard::create();
    // The lambda captures this, so the listener must not outlive the page;
    // onExitTransitionDidStart() removes it.
    key_listener->onKeyReleased = [this](korrin2d::EventKeyboard::KeyCode code, korrin2d::Event* event) {
        onKeyReleased(code, event);
    };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(key_listener, this);
}

void ProfileScene::onExitTransitionDidStart() {
    unscheduleUpdate();
    AdManager::getInstance()->setVisibleImobileTextPopup(false);
    // Still null if the page is left before its entering transition has finished.
    if (key_listener) {
        getEventDispatcher()->removeEventListener(key_listener);
        key_listener = nullptr;
    }
    Layer::onExitTransitionDidStart();
}

void ProfileScene::onExit() {
    Layer::onExit();
}

void ProfileScene::onBtnBack(korrin2d::Ref* sender) {
    korrin2d::log("ProfileScene::onBtnBack");
    back_pressed = true;
}

void ProfileScene::onKeyReleased(korrin2d::EventKeyboard::KeyCode keyCode, korrin2d::Event* event) {
    if (keyCode == korrin2d::EventKeyboard::KeyCode::KEY_BACK)
        onBtnBack(nullptr);
}

void ProfileScene::update(float dt) {
    if (!back_pressed)
        return;
    // Stopped before the fade begins, so that no later frame can start a second transition.
    unscheduleUpdate();
    back_pressed = false;
    korrin2d::Director::getInstance()->replaceScene(
        korrin2d::TransitionFade::create(0.5f, TitleScene::scene(false)));
    AdManager::getInstance()->showTextPopup(false);
}
