/*
 * Shows the splash picture, wakes the managers and moves on after a short wait. init() prepares
 * the drawing scale, the tickets and the picture, onEnter() makes the remaining managers and
 * updates the local notifications, and the end of the entering transition starts a one-shot timer.
 * That timer runs nextScene(), which picks the following scene from the language settings.
 */
#include "scenes/SplashScene.h"

#include "ad/SideStoryMovieAdController.h"
#include "core/LanguageManager.h"
#include "core/LocalNotification.h"
#include "core/TimeManager.h"
#include "korrin2d/base/Log.h"
#include "korrin2d/director/Director.h"
#include "korrin2d/director/Transition.h"
#include "korrin2d/scene/Scene.h"
#include "korrin2d/scene/Sprite.h"
#include "story/EventManager.h"
#include "story/RecoveryTimeManager.h"
#include "story/SideStoryTicketPieceManager.h"
#include "story/TicketManager.h"
#include "scenes/LangSelectScene.h"
#include "scenes/StartPageScene.h"
#include "story/StoryGroupConfig.h"

namespace {
const char* const kPicture = "Common/sorelune_splash.png";
const char* const kTallPicture = "Common/sorelune_splash_568.png";
constexpr float kDesignWidth = 640.0f;
constexpr float kTallHeight = 1136.0f;
constexpr float kFade = 0.5f;
}  // namespace

korrin2d::Scene* SplashScene::scene() {
    korrin2d::Scene* scene = korrin2d::Scene::create();
    if (SplashScene* layer = create()) {
        scene->addChild(layer, 0, kLayerTag);
    }
    return scene;
}

SplashScene::~SplashScene() {
    korrin2d::log("~SplashScene");
}

bool SplashScene::init() {
    if (!Layer::init()) {
        return false;
    }
    korrin2d::Director* director = korrin2d::Director::getInstance();
    const korrin2d::Size window = director->getWinSize();
    // The reciprocal of the width ratio: a 960-wide window gives 640 / 960, about 0.67. It is set
    // before the picture is created.
    director->setContentScaleFactor(kDesignWidth / window.width);
    isAlreadyStart = false;
    TicketManager::getInstance()->load();
    // The returned instances are not used here; the calls are made so that the singletons exist
    // from now on.
    TimeManager::getInstance();
    StoryGroupConfig::getInstance();

    // The window height itself decides, not its ratio to the width: 1136 or more takes the tall
    // picture, 960 the ordinary one.
    korrin2d::Sprite* picture =
        korrin2d::Sprite::create(window.height >= kTallHeight ? kTallPicture : kPicture);
    if (picture != nullptr) {
        picture->setPosition(korrin2d::Vec2(window.width * 0.5f, window.height * 0.5f));
        addChild(picture, 0, kPictureTag);
    }
    return true;
}

void SplashScene::onEnter() {
    Layer::onEnter();
    korrin2d::log("SplashScene::onEnter");
    RecoveryTimeManager::getInstance();
    EventManager::getInstance();
    SideStoryTicketPieceManager::getInstance();
    SideStoryMovieAdController::getInstance();
    updateLocalPush();
}

void SplashScene::onEnterTransitionDidFinish() {
    Layer::onEnterTransitionDidFinish();
    scheduleOnce(schedule_selector(SplashScene::nextScene), kNextSceneDelay);
}

void SplashScene::nextScene(float /*dt*/) {
    korrin2d::log("SplashScene::nextScene isAlreadyStart=%d", isAlreadyStart ? 1 : 0);
    if (isAlreadyStart) {
        return;
    }
    // Set before the transition begins, so that another call during the fade returns at the top.
    isAlreadyStart = true;
    LanguageManager* language = LanguageManager::getInstance();
    korrin2d::Scene* next = nullptr;
    // Both conditions are needed for the language choice: a stored language, or a build with a
    // single language, goes straight to the start page.
    if (language->getSelectedLanguage() == LanguageManager::LANGUAGE_DEVICE &&
        !language->isEnableSingleLanguage()) {
        next = LangSelectScene::scene(false);
    } else {
        next = StartPageScene::scene();
    }
    korrin2d::Director::getInstance()->replaceScene(korrin2d::TransitionFade::create(kFade, next));
}
