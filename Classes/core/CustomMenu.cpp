/*
 * Builds a button and steers it through an undisplayed holder object. The create() overloads make
 * a CustomMenuItem and pass it to wrap(), which puts it in an engine menu that the holder retains.
 * The setters then act on that menu or its item, since changing the holder's own node would not
 * move what is on screen.
 */
#include "core/CustomMenu.h"

#include <new>

using korrin2d::Color3B;
using korrin2d::Color4B;
using korrin2d::Ref;
using korrin2d::SEL_MenuHandler;
using korrin2d::Size;
using korrin2d::Vec2;

// A null item gives a null holder, so a failed CustomMenuItem::create reaches the caller as null.
CustomMenu* CustomMenu::wrap(CustomMenuItem* item) {
    if (item == nullptr) {
        return nullptr;
    }
    CustomMenu* holder = new (std::nothrow) CustomMenu();
    if (holder == nullptr) {
        return nullptr;
    }
    if (!holder->init()) {
        delete holder;
        return nullptr;
    }
    holder->autorelease();
    // Taken once, before the item joins the menu; later position or anchor changes leave itemRect
    // as it is.
    holder->itemRect = item->getBoundingBox();
    holder->menu = korrin2d::Menu::createWithItem(item);
    // The holder's own reference, given back in the destructor; a menu already added to a layer
    // outlives the holder.
    holder->menu->retain();
    holder->menu->setPosition(Vec2(0, 0));
    return holder;
}

CustomMenu* CustomMenu::create(const char* image, Ref* target, SEL_MenuHandler selector) {
    return wrap(CustomMenuItem::create(image, target, selector));
}

CustomMenu* CustomMenu::create(const char* image, Ref* target, SEL_MenuHandler selector, bool playSe) {
    return wrap(CustomMenuItem::create(image, target, selector, playSe));
}

CustomMenu* CustomMenu::create(const char* image, Ref* target, SEL_MenuHandler selector,
                               const Color4B& overlay) {
    return wrap(CustomMenuItem::create(image, target, selector, overlay));
}

CustomMenu* CustomMenu::create(const char* image, Ref* target, SEL_MenuHandler selector,
                               const Color4B& overlay, bool playSe) {
    return wrap(CustomMenuItem::create(image, target, selector, overlay, playSe));
}

CustomMenu* CustomMenu::create(const Size& size, Ref* target, SEL_MenuHandler selector,
                               const Color4B& overlay, bool playSe) {
    return wrap(CustomMenuItem::create(size, target, selector, overlay, playSe));
}

CustomMenu* CustomMenu::create(const Size& size, const Color3B& color, float opacity, Ref* target,
                               SEL_MenuHandler selector, const Color4B& overlay, bool playSe) {
    return wrap(CustomMenuItem::create(size, color, opacity, target, selector, overlay, playSe));
}

CustomMenu* CustomMenu::create(const char* normal, const char* selected, const char* disabled, Ref* target,
                               SEL_MenuHandler selector, bool playSe) {
    return wrap(CustomMenuItem::create(normal, selected, disabled, target, selector, playSe));
}

CustomMenu::~CustomMenu() {
    removeAllChildren();
    K2D_SAFE_RELEASE_NULL(menu);
}

// Null as well when the first child is not a CustomMenuItem, so callers check the result.
CustomMenuItem* CustomMenu::getItem() const {
    if (menu == nullptr || menu->getChildren().empty()) {
        return nullptr;
    }
    return dynamic_cast<CustomMenuItem*>(menu->getChildren().at(0));
}

void CustomMenu::setPosition(float x, float y) {
    setPosition(Vec2(x, y));
}

// menu is null until wrap() sets it, so a call made during init() does nothing.
void CustomMenu::setPosition(const Vec2& position) {
    if (menu != nullptr) {
        menu->setPosition(position);
    }
}

void CustomMenu::setAnchorPoint(const Vec2& anchor) {
    if (CustomMenuItem* item = getItem()) {
        item->setAnchorPoint(anchor);
    }
}

// The items get the state too, because CustomMenuItem checks its own isEnabled() and would
// otherwise go on reacting.
void CustomMenu::setEnabled(bool enabled) {
    MenuItemSprite::setEnabled(enabled);
    if (menu == nullptr) {
        return;
    }
    for (korrin2d::Node* child : menu->getChildren()) {
        if (auto* item = dynamic_cast<korrin2d::MenuItem*>(child)) {
            item->setEnabled(enabled);
        }
    }
}

void CustomMenu::setIndexTag(int tag) {
    if (CustomMenuItem* item = getItem()) {
        item->setTag(tag);
    }
}
