/*
 * Builds every picture, the tap menu and both looping actions once, then only moves them in and
 * out of one look layer. updateView remembers the last count and status, skips calls that change
 * nothing, and otherwise redraws through showDisable or show. Each look starts with clearLook,
 * because the same retained nodes and the same jump action are used again by the next look. The
 * badge and the enabled look read lastCount and showFlash, so updateView stores both before it
 * draws.
 */
#include "ad/RewardedVideoButton.h"

#include <string>

#include "core/DrawingHelpers.h"
#include "korrin2d/actions/Actions.h"
#include "korrin2d/base/Log.h"
#include "korrin2d/scene/Layer.h"
#include "korrin2d/scene/Menu.h"
#include "korrin2d/scene/Sprite.h"
#include "story/SideStoryNumberCreater.h"

using korrin2d::Vec2;

namespace {

const char* const kBase = "Title/Ad/Top/sorelune_ad_movie_base_%d_%s.png";
const char* const kBalloon = "Title/Ad/Top/sorelune_ad_movie_fukidashi_%s.png";
// Half the badge margin, unscaled: the second and third layers and the balloon sit this far left.
constexpr float kSideOffset = 15;

// Layer 2 with state "on" gives "Title/Ad/Top/sorelune_ad_movie_base_2_on.png".
std::string basePicture(int layer, const char* state) {
    return korrin2d::StringUtils::format(kBase, layer, state);
}

// A retained sprite of the picture; an empty one when it is missing.
korrin2d::Sprite* keep(const std::string& file) {
    korrin2d::Sprite* sprite = korrin2d::Sprite::create(file);
    if (!sprite) {
        korrin2d::log("RewardedVideoButton::create missing picture %s", file.c_str());
        // Callers use the result unchecked, so a missing picture must still yield a node.
        sprite = korrin2d::Sprite::create();
    }
    // The extra reference keeps the sprite alive while no look has it as a child.
    sprite->retain();
    return sprite;
}

}  // namespace

RewardedVideoButton::RewardedVideoButton(korrin2d::Layer* layer, RewardedVideoButtonListener* listener,
                                         float x, float y, float s)
    : parentLayer(layer), tapListener(listener), posX(x), posY(y), scale(s) {
    create();
}

RewardedVideoButton::~RewardedVideoButton() {
    // Gives up only the button's own references; a node that still has a parent lives on through
    // the parent's reference.
    for (korrin2d::Ref* node : std::initializer_list<korrin2d::Ref*>{
             lookLayer, base1Off, menu, base2Off, base2Loading, base2On, base3On, balloonOff, balloonLoading,
             balloonOn, wobbleAction, jumpAction})
        K2D_SAFE_RELEASE(node);
}

void RewardedVideoButton::create() {
    base1Off = keep(basePicture(1, "off"));
    base2Off = keep(basePicture(2, "off"));
    base2Loading = keep(basePicture(2, "now_loading"));
    base2On = keep(basePicture(2, "on"));
    base3On = keep(basePicture(3, "on"));
    balloonOff = keep(korrin2d::StringUtils::format(kBalloon, "off"));
    balloonLoading = keep(korrin2d::StringUtils::format(kBalloon, "now_loading"));
    balloonOn = keep(korrin2d::StringUtils::format(kBalloon, "on"));

    // Copied to a local so that the lambda captures the listener and not the button; the listener
    // must outlive the menu item.
    RewardedVideoButtonListener* listener = tapListener;
    auto* item = korrin2d::MenuItemSprite::create(keep(basePicture(1, "on")), keep(basePicture(1, "on")),
                                                  [listener](korrin2d::Ref* sender) {
                                                      if (listener)
                                                          listener->onRewardedVideoButtonTouched(sender);
                                                  });
    // The item holds the two sprites now; drop the extra references taken by keep().
    item->getNormalImage()->release();
    item->getSelectedImage()->release();
    menu = korrin2d::Menu::create(item, nullptr);
    menu->retain();

    const korrin2d::Size baseSize = base1Off->getContentSize();
    // The balloon overlaps the base by 14 scaled units: with a base 200 high, a balloon 60 high
    // and scale 1, the layer is 246 high.
    const float height = baseSize.height + balloonOn->getContentSize().height - 14 * scale;
    lookLayer = korrin2d::LayerColor::create(korrin2d::Color4B(0, 255, 0, 0), baseSize.width, height);
    lookLayer->retain();
    // posX is multiplied by scale but posY is not. With x 10, y 900, scale 2 and height 300 the
    // position is (20, 552).
    lookLayer->setPosition(posX * scale, posY - height - 24 * scale);
    parentLayer->addChild(lookLayer);

    // After a rest of 2 seconds the turns take 1 second and add up to 0 degrees (15 - 30 + 30 - 30
    // + 30 - 15), so repeating them never leaves the sprite tilted.
    wobbleAction = korrin2d::RepeatForever::create(korrin2d::Sequence::create(
        korrin2d::DelayTime::create(2.0f), korrin2d::RotateBy::create(0.1f, 15),
        korrin2d::RotateBy::create(0.2f, -30), korrin2d::RotateBy::create(0.2f, 30),
        korrin2d::RotateBy::create(0.2f, -30), korrin2d::RotateBy::create(0.2f, 30),
        korrin2d::RotateBy::create(0.1f, -15), nullptr));
    wobbleAction->retain();
    // The jump has no net movement, and its negative height makes the balloon dip twice below its
    // resting place instead of rising.
    jumpAction = korrin2d::RepeatForever::create(
        korrin2d::Sequence::create(korrin2d::DelayTime::create(1.0f),
                                   korrin2d::JumpBy::create(1.0f, Vec2(0, 0), -10 * scale, 2), nullptr));
    jumpAction->retain();
}

// A change of flash alone does not redraw; the new value is taken only when the count or the
// status changes too and videos remain.
void RewardedVideoButton::updateView(int remaining, Ad::AdStatus status, bool flash) {
    int previous = lastCount;
    if (firstUpdate) {
        // No stored count is ever -1, so the first call draws the disabled look even though
        // lastCount already starts at 0.
        previous = -1;
        firstUpdate = false;
    } else if (remaining == lastCount && status == lastStatus) {
        return;
    }
    lastStatus = status;
    if (remaining <= 0) {
        // The disabled look does not depend on the status, so a status change with no videos left
        // needs no redraw.
        if (previous == 0)
            return;
        // Negative counts are stored as 0, so that the check above recognises the disabled look on
        // the next call.
        lastCount = 0;
        showDisable();
        return;
    }
    lastCount = remaining;
    showFlash = flash;
    show();  // the look of the status just stored
}

void RewardedVideoButton::clearLook() {
    lookLayer->stopAllActions();
    // The children outlive their removal, so their actions are stopped here; the single jump
    // action must have left its old balloon before addBalloon runs it on another.
    for (korrin2d::Node* child : lookLayer->getChildren())
        child->stopAllActions();
    lookLayer->removeAllChildrenWithCleanup(true);
}

void RewardedVideoButton::addBase(korrin2d::Node* base, korrin2d::Sprite* second) {
    const korrin2d::Size size = lookLayer->getContentSize();
    // Centres the base against the top edge, leaving the bottom for the balloon: layer height 246
    // and base height 200 give y = 146.
    const float y = size.height - base1Off->getContentSize().height / 2;
    base->setPosition(size.width / 2, y);
    lookLayer->addChild(base, 0, base1Tag);
    second->setPosition(size.width / 2 - kSideOffset, y);
    lookLayer->addChild(second, 1, base2Tag);
}

void RewardedVideoButton::addBalloon(korrin2d::Sprite* balloon, int z) {
    // Anchored at the middle of its bottom edge, the balloon stands on the layer's lower border
    // whatever its height.
    balloon->setAnchorPoint(Vec2(0.5f, 0));
    balloon->setPosition(lookLayer->getContentSize().width / 2 - kSideOffset, 0);
    lookLayer->addChild(balloon, z, balloonTag);
    balloon->runAction(jumpAction);
}

void RewardedVideoButton::showDisable() {
    clearLook();
    addBase(base1Off, base2Off);
    addBalloon(balloonOff, 2);
}

void RewardedVideoButton::showLoading() {
    clearLook();
    // Uses the plain base sprite; the menu stays detached, so this look takes no taps.
    addBase(base1Off, base2Loading);
    addBalloon(balloonLoading, 2);
    createBadge();
    // createBadge adds the badge at order 0, or adds none, so it is looked up by tag and raised
    // above the balloon's order 2.
    if (korrin2d::Node* badge = lookLayer->getChildByTag(badgeTag))
        badge->setLocalZOrder(3);
}

void RewardedVideoButton::showEnable() {
    clearLook();
    // The drawing order runs menu 0, second picture 1, third 2, flash 3, balloon 4, badge 5.
    addBase(menu, base2On);
    const korrin2d::Size size = lookLayer->getContentSize();
    const float y = size.height - base1Off->getContentSize().height / 2;
    base3On->setPosition(size.width / 2 - kSideOffset, y);
    lookLayer->addChild(base3On, 2, base3Tag);
    if (showFlash) {
        // Unlike the other sprites, the flash is made anew for each look and not retained, so
        // clearLook lets it go.
        korrin2d::Sprite* flash =
            createFillSpriteWithFlashing(basePicture(1, "on"), korrin2d::Color3B::WHITE);
        flash->setPosition(size.width / 2, y);
        lookLayer->addChild(flash, 3, flashTag);
    }
    addBalloon(balloonOn, 4);
    createBadge();
    if (korrin2d::Node* badge = lookLayer->getChildByTag(badgeTag))
        badge->setLocalZOrder(5);
    base2On->runAction(wobbleAction);
}

void RewardedVideoButton::createBadge() {
    korrin2d::Layer* badge = SideStoryNumberCreater::createBadge(lastCount);
    if (!badge)
        return;
    const korrin2d::Size size = lookLayer->getContentSize();
    const korrin2d::Size badgeSize = badge->getContentSize();
    badge->setAnchorPoint(Vec2(0.5f, 0.5f));
    // Measured from the top right corner with the unscaled badge size: layer width 200, margin 30
    // and badge width 40 give x = 150.
    badge->setPosition(size.width - badgeMargin - badgeSize.width / 2, size.height - badgeSize.height / 2);
    badge->setScale(0.6f);
    lookLayer->addChild(badge, 0, badgeTag);
}

void RewardedVideoButton::show() {
    switch (lastStatus) {
        case Ad::NotReady:
        case Ad::Loading:
            showLoading();
            break;
        case Ad::Ready:
            showEnable();
            break;
        default:
            // Any other status, such as Unknown, leaves the layer empty.
            clearLook();
            break;
    }
}

void RewardedVideoButton::hide() {
    // The remembered count and status stay, so updateView with unchanged values returns early and
    // the layer remains empty.
    clearLook();
}
