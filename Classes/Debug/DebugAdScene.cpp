/*
 * Builds a plain test layer whose buttons drive the rectangle ad through CommonBridge. The show
 * and hide buttons share one handler and differ only by their index tag, which the handler reads
 * back from the sender. Leaving builds a new debug screen and fades to it, so no state is carried
 * between the two screens.
 */
#include "Debug/DebugAdScene.h"

#include "Debug/DebugScene.h"
#include "core/DrawingHelpers.h"
#include "core/bridge/CommonBridge.h"
#include "korrin2d/base/Log.h"
#include "korrin2d/director/Director.h"
#include "korrin2d/director/Transition.h"
#include "korrin2d/scene/Label.h"
#include "korrin2d/scene/Scene.h"

namespace {
// Both tags are non-zero because onBtnRect uses 0 for a sender it can't read.
constexpr int kShowTag = 1;
constexpr int kHideTag = 2;
}  // namespace

korrin2d::Scene* DebugAdScene::scene() {
    korrin2d::Scene* scene = korrin2d::Scene::create();
    // If the layer can't be created, the caller still gets a scene, only an empty one.
    if (DebugAdScene* layer = DebugAdScene::create()) {
        layer->setTag(LAYER_TAG);
        scene->addChild(layer);
    }
    return scene;
}

DebugAdScene::~DebugAdScene() = default;

bool DebugAdScene::init() {
    if (!Layer::init())
        return false;
    winSize = korrin2d::Director::getInstance()->getWinSize();
    // Positions, button sizes and font sizes are written for a 640-unit width and multiplied by
    // this factor. At a width of 960 it is 1.5, so the 48-unit title becomes 72.
    scale = winSize.width / 640;
    const float w = winSize.width, h = winSize.height, s = scale;

    korrin2d::LayerColor* background = korrin2d::LayerColor::create(korrin2d::Color4B(0, 0, 0, 255), w, h);
    addChild(background, 0);

    korrin2d::Label* title = korrin2d::Label::createWithSystemFont("広告でばっぐ画面！！", "", 48 * s);
    title->setColor(korrin2d::Color3B::WHITE);
    title->setPosition(w / 2, h - 50 * s);
    addChild(title, 2);

    CustomMenu* back =
        createBtn("戻る", korrin2d::Size(100 * s, 100 * s), this, menu_selector(DebugAdScene::onBtnBack));
    back->setPosition(w - 50 * s, h - 50 * s);
    addChild(back->getMenu(), 1);

    CustomMenu* show = createBtn("Admob\nRect\nshow", korrin2d::Size(90 * s, 90 * s), this,
                                 menu_selector(DebugAdScene::onBtnRect));
    show->setIndexTag(kShowTag);
    show->setPosition(350 * s, h - 150 * s);
    addChild(show->getMenu(), 1);

    CustomMenu* hide = createBtn("Admob\nRect\nhide", korrin2d::Size(90 * s, 90 * s), this,
                                 menu_selector(DebugAdScene::onBtnRect));
    hide->setIndexTag(kHideTag);
    hide->setPosition(450 * s, h - 150 * s);
    addChild(hide->getMenu(), 1);
    return true;
}

void DebugAdScene::onEnter() {
    Layer::onEnter();
    korrin2d::log("[%s()] (%s:%d) onEnter", "onEnter", "DebugAdScene.cpp", __LINE__);
    // Update callbacks run only between entering and leaving: onExit() unschedules them before the
    // base class's exit.
    scheduleUpdate();
}

void DebugAdScene::onExit() {
    korrin2d::log("onExit()**");
    unscheduleUpdate();
    Layer::onExit();
}

void DebugAdScene::onBtnBack(korrin2d::Ref* sender) {
    korrin2d::Director::getInstance()->replaceScene(
        korrin2d::TransitionFade::create(0.5f, DebugScene::scene()));
}

// Straight to the activity: the rectangle is set up again before each show.
void DebugAdScene::onBtnRect(korrin2d::Ref* sender) {
    auto* node = dynamic_cast<korrin2d::Node*>(sender);
    // A null sender, or one that is not a node, gives tag 0, which matches neither branch, so the
    // press does nothing.
    const int tag = node ? node->getTag() : 0;
    if (tag == kShowTag) {
        CommonBridge::initAdmobRect();
        CommonBridge::showAdmobRect();
    } else if (tag == kHideTag) {
        CommonBridge::hideAdmobRect();
    }
}
