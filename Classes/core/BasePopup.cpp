/*
 * Builds a dimmed, framed popup that subclasses fill through virtual hooks. init derives sizes
 * from the window width and popupHeight; show assembles the frame, starts its opening animation
 * and attaches the popup to the chosen parent or the running scene. When the animation ends,
 * setPopupContent adds the subclass's content. Touch handling and the optional rectangle ad are
 * switched on after the enter transition and off again on exit.
 */
#include "core/BasePopup.h"

#include "korrin2d/actions/Actions.h"
#include "korrin2d/base/Log.h"
#include "korrin2d/director/Director.h"
#include "korrin2d/scene/Scene.h"
#include "korrin2d/scene/Sprite.h"
#include "ad/AdManager.h"

using korrin2d::Color4B;
using korrin2d::Rect;
using korrin2d::Size;
using korrin2d::Vec2;

namespace {

constexpr float kDesignWidth = 640.0f;
constexpr int kDimZ = 0;
constexpr int kWindowZ = 0;
const Color4B kDim(0, 0, 0, 128);

// Falls back to an empty sprite when the picture yields none, so show can position and add the
// result without null checks.
korrin2d::Sprite* spriteOrEmpty(const char* file) {
    korrin2d::Sprite* sprite = korrin2d::Sprite::create(file);
    return sprite != nullptr ? sprite : korrin2d::Sprite::create();
}

}  // namespace

BasePopup::~BasePopup() = default;

bool BasePopup::init() {
    if (!Layer::init()) {
        return false;
    }
    korrin2d::Director* director = korrin2d::Director::getInstance();
    // Clears the parent, so one must be chosen after init and before show.
    parentNode.reset();
    winSize = director->getWinSize();
    // Layout is written for a width of 640. A window 960 wide gives scale 1.5, so a popup height
    // of 336 becomes a frameHeight of 504.
    scale = winSize.width / kDesignWidth;
    keepAdOnExit = false;
    frameWidth = static_cast<int>(kWindowWidth * scale);
    frameHeight = static_cast<int>(popupHeight() * scale);
    marginTop = static_cast<int>(kBandHeight * scale);
    marginBottom = static_cast<int>(kBandHeight * scale);
    bodyHeight = static_cast<int>((popupHeight() - 2 * kBandHeight) * scale);
    // The inverse of scale, set on the shared director and therefore not confined to this popup.
    director->setContentScaleFactor(kDesignWidth / winSize.width);

    // Added to the popup rather than to the frame, so the dimming covers the window at once
    // instead of growing with the opening animation.
    korrin2d::LayerColor* dim = korrin2d::LayerColor::create(kDim, winSize.width, winSize.height);
    dim->setPosition(Vec2(0, 0));
    addChild(dim, kDimZ);
    return true;
}

// Subclasses override this before init runs; 0 leaves the frame without height.
int BasePopup::popupHeight() {
    return 0;
}

bool BasePopup::withRectangleAD() {
    return false;
}

int BasePopup::popupHeightOffset() {
    return 0;
}

void BasePopup::show() {
    frame = korrin2d::Node::create();
    frame->setContentSize(Size(static_cast<float>(frameWidth), static_cast<float>(frameHeight)));
    frame->setScale(0.0f);

    const float centreX = static_cast<float>(frameWidth / 2);
    korrin2d::Sprite* top = spriteOrEmpty(kWindowTop);
    top->setAnchorPoint(Vec2(0.5f, 0.0f));
    // The anchor is the picture's bottom edge, so the top band rests on the upper end of the body.
    top->setPosition(Vec2(centreX, static_cast<float>(marginBottom + bodyHeight)));
    frame->addChild(top, kWindowZ);

    korrin2d::Sprite* bottom = spriteOrEmpty(kWindowBottom);
    bottom->setAnchorPoint(Vec2(0.5f, 0.0f));
    bottom->setPosition(Vec2(centreX, 0.0f));
    frame->addChild(bottom, kWindowZ);

    const Rect slice(0, 0, static_cast<float>(frameWidth), 2 * scale);
    korrin2d::Scale9Sprite* body = korrin2d::Scale9Sprite::create(kWindowBody, slice, slice);
    if (body == nullptr) {
        body = korrin2d::Scale9Sprite::create();
    }
    body->setContentSize(Size(static_cast<float>(frameWidth), static_cast<float>(bodyHeight)));
    body->setPosition(Vec2(centreX, static_cast<float>(frameHeight / 2)));
    frame->addChild(body, kWindowZ);

    frame->runAction(korrin2d::Sequence::createWithTwoActions(
        korrin2d::ScaleTo::create(OPEN_SECONDS, 1.0f),
        korrin2d::CallFunc::create([this] { onInitAnimationEnd(); })));
    addChild(frame, FRAME_Z, FRAME_TAG);
    frame->setAnchorPoint(Vec2(0.5f, 0.5f));

    // With a rectangle ad the fixed raise replaces popupHeightOffset; the two are not added.
    // Positive values move the frame up.
    const float raise = withRectangleAD() ? RECTANGLE_AD_RAISE * scale : popupHeightOffset() * scale;
    frame->setPosition(Vec2(winSize.width / 2, winSize.height / 2 + raise));

    // isSet separates "no parent chosen" from "parent since freed". In the second case the popup
    // is dropped rather than moved to the running scene.
    if (parentNode.isSet()) {
        if (korrin2d::Node* parent = parentNode.get()) {
            parent->addChild(this, PARENT_NODE_Z);
        } else {
            korrin2d::log("BasePopup::show dropped: its parent node was freed");
        }
        return;
    }
    korrin2d::Scene* scene = korrin2d::Director::getInstance()->getRunningScene();
    if (scene == nullptr) {
        korrin2d::log("BasePopup::show no running scene");
        return;
    }
    scene->addChild(this, SCENE_Z);
}

// May release the last reference, so a caller that uses the popup afterwards must retain it first,
// as AppConfigErrorPopup::onRetryButton does.
void BasePopup::dismiss() {
    removeFromParentAndCleanup(true);
}

// Content arrives after the frame has reached full size, so whatever a subclass reads in
// setPopupContent must be set by then.
void BasePopup::onInitAnimationEnd() {
    setPopupContent(frame);
}

void BasePopup::onEnter() {
    Layer::onEnter();
}

void BasePopup::onEnterTransitionDidFinish() {
    Layer::onEnterTransitionDidFinish();
    if (withRectangleAD()) {
        AdManager::getInstance()->showRectangle(true);
        AdManager::getInstance()->hideAdmobFooter();
    }
    setTouchMode(korrin2d::Touch::DispatchMode::ONE_BY_ONE);
    setSwallowsTouches(true);
    setTouchEnabled(true);
}

void BasePopup::onExit() {
    // Undoes onEnterTransitionDidFinish unless keepAdOnExit is set. withRectangleAD is asked again
    // here, so an override must keep its answer for the popup's lifetime or the footer could stay
    // hidden.
    if (withRectangleAD() && !keepAdOnExit) {
        AdManager::getInstance()->showRectangle(false);
        AdManager::getInstance()->showAdmobFooter();
    }
    setTouchEnabled(false);
    Layer::onExit();
}

// Claims every touch, which together with swallowing keeps input from reaching what lies beneath.
bool BasePopup::onTouchBegan(korrin2d::Touch* /*touch*/, korrin2d::Event* /*event*/) {
    return true;
}
