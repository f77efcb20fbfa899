/*
 * Makes button items and animates their press. The create() overloads go through build(), directly
 * or by way of buildFromImage(), and set the feedback mode and sound flag on the finished item.
 * selected() and unselected() later read that mode: overlay mode adds and removes a coloured
 * child, scale mode runs a tagged action that both methods share, with restScale carrying the
 * unpressed size from one to the other.
 */
#include "core/CustomMenuItem.h"

#include <algorithm>
#include <new>

#include "core/AudioManager.h"
#include "korrin2d/actions/Actions.h"
#include "korrin2d/base/Log.h"
#include "korrin2d/files/FileUtils.h"
#include "korrin2d/scene/Layer.h"
#include "korrin2d/scene/Sprite.h"

using korrin2d::Color3B;
using korrin2d::Color4B;
using korrin2d::Node;
using korrin2d::Rect;
using korrin2d::Ref;
using korrin2d::SEL_MenuHandler;
using korrin2d::Size;
using korrin2d::Sprite;

namespace {

constexpr float kPressScale = 0.9f;
constexpr float kPressDuration = 0.2f;

// The opacity is clamped before the casts, because converting a float outside the target's range
// is undefined: 300 becomes 255, -5 becomes 0 and 127.9 becomes 127.
Sprite* rectangleSprite(const Size& size, const Color3B& color, float opacity) {
    Sprite* sprite = Sprite::create();
    sprite->setTextureRect(Rect(0, 0, size.width, size.height));
    sprite->setColor(color);
    const int whole = static_cast<int>(std::clamp(opacity, 0.0f, 255.0f));
    sprite->setOpacity(static_cast<unsigned char>(whole));
    return sprite;
}

// Null both for a null name and for a picture that cannot be loaded; build() passes either on as a
// missing state picture.
Sprite* spriteOrNull(const char* file) {
    return file ? Sprite::create(file) : nullptr;
}

}  // namespace

CustomMenuItem* CustomMenuItem::build(Node* normal, Node* selected, Node* disabled, Ref* target,
                                      SEL_MenuHandler selector) {
    CustomMenuItem* item = new (std::nothrow) CustomMenuItem();
    if (item == nullptr) {
        return nullptr;
    }
    if (!item->initWithNormalSprite(normal, selected, disabled, nullptr)) {
        delete item;
        return nullptr;
    }
    item->setTarget(target, selector);
    // From here the autorelease pool owns the item, so a caller that keeps it must retain it or
    // add it to a parent.
    item->autorelease();
    return item;
}

// One picture serves all three states, each with its own sprite, since a node can have only one
// parent.
CustomMenuItem* CustomMenuItem::buildFromImage(const char* image, Ref* target, SEL_MenuHandler selector) {
    if (image == nullptr) {
        return build(Sprite::create(), Sprite::create(), Sprite::create(), target, selector);
    }
    Sprite* normal = Sprite::create(image);
    Sprite* selected = Sprite::create(image);
    Sprite* disabled = Sprite::create(image);
    if (normal == nullptr || selected == nullptr || disabled == nullptr) {
        const std::string fullPath = korrin2d::FileUtils::getInstance()->fullPathForFilename(image);
        korrin2d::log("CustomMenuItem: no image. [%s] -> [%s]", image, fullPath.c_str());
        // Goes on with no pictures at all, even if some of the three loads succeeded.
        return build(nullptr, nullptr, nullptr, target, selector);
    }
    return build(normal, selected, disabled, target, selector);
}

CustomMenuItem* CustomMenuItem::create(const char* image, Ref* target, SEL_MenuHandler selector) {
    return create(image, target, selector, false);
}

CustomMenuItem* CustomMenuItem::create(const char* image, Ref* target, SEL_MenuHandler selector,
                                       bool playSe) {
    CustomMenuItem* item = buildFromImage(image, target, selector);
    if (item != nullptr) {
        item->overlayMode = false;
        item->playSe = playSe;
    }
    return item;
}

CustomMenuItem* CustomMenuItem::create(const char* image, Ref* target, SEL_MenuHandler selector,
                                       const Color4B& overlay) {
    return create(image, target, selector, overlay, false);
}

CustomMenuItem* CustomMenuItem::create(const char* image, Ref* target, SEL_MenuHandler selector,
                                       const Color4B& overlay, bool playSe) {
    CustomMenuItem* item = buildFromImage(image, target, selector);
    if (item != nullptr) {
        item->overlayMode = true;
        item->overlayColor = overlay;
        item->playSe = playSe;
    }
    return item;
}

CustomMenuItem* CustomMenuItem::create(const Size& size, Ref* target, SEL_MenuHandler selector,
                                       const Color4B& overlay, bool playSe) {
    return create(size, Color3B(255, 255, 255), 0.0f, target, selector, overlay, playSe);
}

CustomMenuItem* CustomMenuItem::create(const Size& size, const Color3B& color, float opacity, Ref* target,
                                       SEL_MenuHandler selector, const Color4B& overlay, bool playSe) {
    CustomMenuItem* item = build(rectangleSprite(size, color, opacity), rectangleSprite(size, color, opacity),
                                 rectangleSprite(size, color, opacity), target, selector);
    if (item != nullptr) {
        item->overlayMode = true;
        item->overlayColor = overlay;
        item->playSe = playSe;
    }
    return item;
}

CustomMenuItem* CustomMenuItem::create(const char* normal, const char* selected, const char* disabled,
                                       Ref* target, SEL_MenuHandler selector, bool playSe) {
    CustomMenuItem* item =
        build(spriteOrNull(normal), spriteOrNull(selected), spriteOrNull(disabled), target, selector);
    if (item != nullptr) {
        item->overlayMode = false;
        item->playSe = playSe;
    }
    return item;
}

CustomMenuItem::~CustomMenuItem() = default;

// The enabled check comes before the sound so that a disabled item stays silent; the sound then
// starts before the base class runs the handler.
void CustomMenuItem::activate() {
    korrin2d::log("CustomMenuItem::activate");
    if (!isEnabled()) {
        return;
    }
    if (playSe) {
        AudioManager::getInstance()->playSE(SE_OK);
    }
    MenuItemSprite::activate();
}

void CustomMenuItem::selected() {
    korrin2d::log("CustomMenuItem::selected");
    // The base class sees the press even when the item is disabled; only the feedback below is
    // skipped.
    MenuItemSprite::selected();
    if (!isEnabled()) {
        return;
    }
    if (overlayMode) {
        // Removed first, so that two presses without a release between them do not stack two
        // translucent layers.
        removeChildByTag(PRESS_OVERLAY_TAG);
        const Rect box = getBoundingBox();
        addChild(korrin2d::LayerColor::create(overlayColor, box.size.width, box.size.height), 0,
                 PRESS_OVERLAY_TAG);
        return;
    }
    // A tagged action still running means the scale is in mid-change, so restScale is kept. With a
    // rest of 1.0 and a new press at 0.95 during the release, the target stays 0.9; storing 0.95
    // would give 0.855.
    if (getActionByTag(PRESS_ACTION_TAG) != nullptr) {
        stopActionByTag(PRESS_ACTION_TAG);
    } else {
        restScale = getScale();
    }
    korrin2d::Action* shrink = korrin2d::ScaleTo::create(kPressDuration, restScale * kPressScale);
    shrink->setTag(PRESS_ACTION_TAG);
    runAction(shrink);
}

void CustomMenuItem::unselected() {
    korrin2d::log("CustomMenuItem::unselected");
    MenuItemSprite::unselected();
    if (!isEnabled()) {
        return;
    }
    if (overlayMode) {
        removeChildByTag(PRESS_OVERLAY_TAG);
        return;
    }
    // Stopping the shrink first keeps two scale actions from pulling at the item at once. The
    // growth starts from the scale reached so far, so a tap shorter than 0.2 s turns back before
    // 0.9.
    stopActionByTag(PRESS_ACTION_TAG);
    korrin2d::Action* grow = korrin2d::ScaleTo::create(kPressDuration, restScale);
    grow->setTag(PRESS_ACTION_TAG);
    runAction(grow);
}
