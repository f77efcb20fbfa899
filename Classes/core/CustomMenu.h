// Every button of the system: a holder that builds one CustomMenuItem inside its own engine menu. The holder
// is never shown; callers add getMenu() to their layer (and may then drop the holder; a caller that keeps
// using the holder after the current frame retains it). The menu sits at (0, 0) of its parent, so
// setPosition places the item's anchor. Main thread only.
#pragma once

#include "core/CustomMenuItem.h"
#include "korrin2d/math/Math.h"
#include "korrin2d/scene/Menu.h"

class CustomMenu : public korrin2d::MenuItemSprite {
public:
    // The same arguments as the CustomMenuItem::create overloads.
    static CustomMenu* create(const char* image, korrin2d::Ref* target, korrin2d::SEL_MenuHandler selector);
    static CustomMenu* create(const char* image, korrin2d::Ref* target, korrin2d::SEL_MenuHandler selector,
                              bool playSe);
    static CustomMenu* create(const char* image, korrin2d::Ref* target, korrin2d::SEL_MenuHandler selector,
                              const korrin2d::Color4B& overlay);
    static CustomMenu* create(const char* image, korrin2d::Ref* target, korrin2d::SEL_MenuHandler selector,
                              const korrin2d::Color4B& overlay, bool playSe);
    static CustomMenu* create(const korrin2d::Size& size, korrin2d::Ref* target,
                              korrin2d::SEL_MenuHandler selector, const korrin2d::Color4B& overlay,
                              bool playSe);
    static CustomMenu* create(const korrin2d::Size& size, const korrin2d::Color3B& color, float opacity,
                              korrin2d::Ref* target, korrin2d::SEL_MenuHandler selector,
                              const korrin2d::Color4B& overlay, bool playSe);
    static CustomMenu* create(const char* normal, const char* selected, const char* disabled,
                              korrin2d::Ref* target, korrin2d::SEL_MenuHandler selector, bool playSe);

    ~CustomMenu() override;
    const char* getClassName() const override { return "CustomMenu"; }

    korrin2d::Menu* getMenu() const { return menu; }
    // The one item of the menu.
    CustomMenuItem* getItem() const;
    // Move the menu, and so the button.
    void setPosition(float x, float y) override;
    void setPosition(const korrin2d::Vec2& position) override;
    // Sets the anchor point of the item.
    void setAnchorPoint(const korrin2d::Vec2& anchor) override;
    // The holder's own state and that of every item of its menu.
    void setEnabled(bool enabled) override;
    // The item's tag, so that one handler tells several buttons apart by the sender's tag.
    void setIndexTag(int tag);

    korrin2d::Rect itemRect;

protected:
    CustomMenu() = default;

private:
    // Adopts a freshly made item (null: no button); null when there is none.
    static CustomMenu* wrap(CustomMenuItem* item);

    korrin2d::Menu* menu = nullptr;
};
