/*
 * Runs the life of a popup page that covers the whole window. init() measures the window, show()
 * makes the content node and hangs the popup in the scene graph, and the enter and exit hooks
 * switch the banners and the touch handling. show() reads the sizes that init() stored, so init()
 * must have succeeded first.
 */
#include "core/FullScreenBasePopup.h"

#include "korrin2d/base/Log.h"
#include "korrin2d/director/Director.h"
#include "korrin2d/scene/Scene.h"
#include "ad/AdManager.h"

using korrin2d::Color4B;
using korrin2d::Size;
using korrin2d::Vec2;

namespace {

constexpr float kDesignWidth = 640.0f;
const Color4B kBackground(255, 255, 255, 0);

}  // namespace

FullScreenBasePopup::~FullScreenBasePopup() = default;

bool FullScreenBasePopup::init() {
    if (!Layer::init()) {
        return false;
    }
    korrin2d::Director* director = korrin2d::Director::getInstance();
    parentNode.reset();
    enableAdControl = true;
    winSize = director->getWinSize();
    frameWidth = static_cast<int>(winSize.width);
    frameHeight = static_cast<int>(winSize.height);
    // On a window 1280 wide, scale is 2 and the content scale factor 0.5. Both come from the width
    // alone; the height plays no part.
    scale = winSize.width / kDesignWidth;
    director->setContentScaleFactor(kDesignWidth / winSize.width);

    korrin2d::LayerColor* background =
        korrin2d::LayerColor::create(kBackground, winSize.width, winSize.height);
    background->setPosition(Vec2(0, 0));
    addChild(background, 0);
    return true;
}

void FullScreenBasePopup::show() {
    frame = korrin2d::Node::create();
    frame->setContentSize(Size(static_cast<float>(frameWidth), static_cast<float>(frameHeight)));
    addChild(frame, FRAME_Z, FRAME_TAG);

    // isSet() tells a parent that was never given from one that has been freed: only the first
    // case falls back to the running scene.
    if (parentNode.isSet()) {
        if (korrin2d::Node* parent = parentNode.get()) {
            parent->addChild(this, PARENT_NODE_Z);
        } else {
            korrin2d::log("FullScreenBasePopup::show dropped: its parent node was freed");
        }
    } else if (korrin2d::Scene* scene = korrin2d::Director::getInstance()->getRunningScene()) {
        scene->addChild(this, SCENE_Z);
    } else {
        korrin2d::log("FullScreenBasePopup::show no running scene");
    }
    // Runs even when the popup could not be attached, so a subclass must not count on having a
    // parent here.
    setPopupContent(frame);
}

void FullScreenBasePopup::dismiss() {
    removeFromParentAndCleanup(true);
}

void FullScreenBasePopup::onEnter() {
    Layer::onEnter();
}

void FullScreenBasePopup::onEnterTransitionDidFinish() {
    Layer::onEnterTransitionDidFinish();
    if (enableAdControl) {
        AdManager::getInstance()->hideAdmobHeader();
        AdManager::getInstance()->hideAdmobFooter();
    }
    setTouchMode(korrin2d::Touch::DispatchMode::ONE_BY_ONE);
    setSwallowsTouches(true);
    setTouchEnabled(true);
}

void FullScreenBasePopup::onExit() {
    if (enableAdControl) {
        AdManager::getInstance()->showAdmobHeader();
        AdManager::getInstance()->showAdmobFooter();
    }
    setTouchEnabled(false);
    Layer::onExit();
}

bool FullScreenBasePopup::onTouchBegan(korrin2d::Touch* /*touch*/, korrin2d::Event* /*event*/) {
    return true;
}
