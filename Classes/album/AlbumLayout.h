// Small layout helpers shared by the album's screens, lists and popups.
#pragma once

#include <functional>
#include <string>

#include "korrin2d/director/Director.h"
#include "korrin2d/director/Transition.h"
#include "korrin2d/events/EventDispatcher.h"
#include "korrin2d/events/EventListener.h"
#include "korrin2d/scene/Layer.h"
#include "korrin2d/scene/Menu.h"
#include "korrin2d/scene/Sprite.h"

namespace album {

// The press overlay of the album's navigation buttons.
inline korrin2d::Color4B pressOverlay() {
    return korrin2d::Color4B(134, 144, 253, 77);
}

// Sets the content scale factor to 640 / W and returns the layout scale W / 640.
inline float layoutScale() {
    korrin2d::Director* director = korrin2d::Director::getInstance();
    const float width = director->getWinSize().width;
    if (width > 0)
        director->setContentScaleFactor(640 / width);
    return width / 640;
}

inline korrin2d::Size winSize() {
    return korrin2d::Director::getInstance()->getWinSize();
}

// The black bands behind the header and footer banners.
inline void addBands(korrin2d::Node* parent, const korrin2d::Size& win, float scale, int zBottom, int zTop) {
    korrin2d::LayerColor* bottom =
        korrin2d::LayerColor::create(korrin2d::Color4B(0, 0, 0, 255), win.width, 100 * scale);
    bottom->setPosition(0, 0);
    parent->addChild(bottom, zBottom);
    korrin2d::LayerColor* top =
        korrin2d::LayerColor::create(korrin2d::Color4B(0, 0, 0, 255), win.width, 100 * scale);
    top->setPosition(0, win.height - 100 * scale);
    parent->addChild(top, zTop);
}

// A picture added to parent at (x, y) and z, or null (and nothing added) when it cannot be read.
inline korrin2d::Sprite* addPicture(korrin2d::Node* parent, const std::string& file, float x, float y,
                                    int z = 0) {
    korrin2d::Sprite* picture = korrin2d::Sprite::create(file);
    if (!picture)
        return nullptr;
    picture->setPosition(x, y);
    parent->addChild(picture, z);
    return picture;
}

// The picture, or an empty sprite when it cannot be read (for menu items, which need a node).
inline korrin2d::Sprite* pictureOrEmpty(const std::string& file) {
    korrin2d::Sprite* picture = korrin2d::Sprite::create(file);
    return picture ? picture : korrin2d::Sprite::create();
}

// A tab toggle of the album screens: the "on" picture first, then the "off" one.
inline korrin2d::MenuItemToggle* makeToggle(const char* on, const char* off, korrin2d::Ref* target,
                                            korrin2d::SEL_MenuHandler handler) {
    korrin2d::MenuItemSprite* onItem = korrin2d::MenuItemSprite::create(pictureOrEmpty(on), nullptr);
    korrin2d::MenuItemSprite* offItem = korrin2d::MenuItemSprite::create(pictureOrEmpty(off), nullptr);
    return korrin2d::MenuItemToggle::createWithTarget(target, handler, onItem, offItem, nullptr);
}

inline void fadeTo(float seconds, korrin2d::Scene* scene) {
    korrin2d::Director::getInstance()->replaceScene(korrin2d::TransitionFade::create(seconds, scene));
}

// Registers a key-release listener on layer calling its onKeyReleased; returns it.
inline korrin2d::EventListenerKeyboard* listenKeys(korrin2d::Layer* node) {
    korrin2d::EventListenerKeyboard* listener = korrin2d::EventListenerKeyboard::create();
    listener->onKeyReleased = [node](korrin2d::EventKeyboard::KeyCode code, korrin2d::Event* event) {
        node->onKeyReleased(code, event);
    };
    node->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, node);
    return listener;
}

inline void removeListener(korrin2d::Node* node, korrin2d::EventListenerKeyboard*& listener) {
    if (listener) {
        node->getEventDispatcher()->removeEventListener(listener);
        listener = nullptr;
    }
}

}  // namespace album
