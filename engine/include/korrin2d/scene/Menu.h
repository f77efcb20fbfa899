// Menus and menu items. A menu claims a touch that begins on an enabled, visible item (the topmost item under
// the touch): that item is selected on began; as the touch moves the item under it is selected and the
// previous one unselected; on ended the item is unselected and, when the touch ended on it, activated.
// A disabled menu or item ignores touches. A new menu covers the window and sits at its centre; its items
// are placed relative to that centre.
#pragma once

#include <functional>

#include "korrin2d/base/Vector.h"
#include "korrin2d/scene/Layer.h"
#include "korrin2d/scene/Node.h"

namespace korrin2d {

class Sprite;
class Label;
class EventListenerTouchOneByOne;

typedef void (Ref::*SEL_MenuHandler)(Ref*);
#define menu_selector(_SELECTOR) static_cast<::korrin2d::SEL_MenuHandler>(&_SELECTOR)
using ccMenuCallback = std::function<void(Ref*)>;

class MenuItem : public Node {
public:
    static MenuItem* create();
    static MenuItem* create(const ccMenuCallback& callback);
    static MenuItem* create(Ref* target, SEL_MenuHandler selector);
    bool init() override;
    bool initWithCallback(const ccMenuCallback& callback);
    bool initWithTarget(Ref* target, SEL_MenuHandler selector);
    ~MenuItem() override;
    const char* getClassName() const override { return "MenuItem"; }

    // The item's rectangle in its parent's space.
    Rect rect() const;
    virtual void activate();
    virtual void selected();
    virtual void unselected();
    virtual bool isSelected() const { return _selected; }
    virtual void setEnabled(bool enabled) { _enabled = enabled; }
    virtual bool isEnabled() const { return _enabled; }
    void setCallback(const ccMenuCallback& callback) { _callback = callback; }
    void setTarget(Ref* target, SEL_MenuHandler selector);

protected:
    MenuItem() = default;
    bool _selected = false;
    bool _enabled = true;
    ccMenuCallback _callback;
};

class MenuItemSprite : public MenuItem {
public:
    static MenuItemSprite* create(Node* normalSprite, Node* selectedSprite, Node* disabledSprite = nullptr);
    static MenuItemSprite* create(Node* normalSprite, Node* selectedSprite, const ccMenuCallback& callback);
    static MenuItemSprite* create(Node* normalSprite, Node* selectedSprite, Node* disabledSprite,
                                  const ccMenuCallback& callback);
    static MenuItemSprite* create(Node* normalSprite, Node* selectedSprite, Ref* target,
                                  SEL_MenuHandler selector);
    static MenuItemSprite* create(Node* normalSprite, Node* selectedSprite, Node* disabledSprite, Ref* target,
                                  SEL_MenuHandler selector);
    bool initWithNormalSprite(Node* normalSprite, Node* selectedSprite, Node* disabledSprite,
                              const ccMenuCallback& callback);
    const char* getClassName() const override { return "MenuItemSprite"; }

    // The item's content size follows the normal image; the visible image follows the state.
    void setNormalImage(Node* image);
    void setSelectedImage(Node* image);
    void setDisabledImage(Node* image);
    Node* getNormalImage() const { return _normalImage; }
    Node* getSelectedImage() const { return _selectedImage; }
    Node* getDisabledImage() const { return _disabledImage; }

    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

protected:
    MenuItemSprite() = default;
    virtual void updateImagesVisibility();
    Node* _normalImage = nullptr;
    Node* _selectedImage = nullptr;
    Node* _disabledImage = nullptr;
};

class MenuItemImage : public MenuItemSprite {
public:
    static MenuItemImage* create(const std::string& normalImage, const std::string& selectedImage,
                                 const ccMenuCallback& callback);
    static MenuItemImage* create(const std::string& normalImage, const std::string& selectedImage,
                                 const std::string& disabledImage, const ccMenuCallback& callback);
    const char* getClassName() const override { return "MenuItemImage"; }

protected:
    MenuItemImage() = default;
};

class MenuItemLabel : public MenuItem {
public:
    static MenuItemLabel* create(Node* label, const ccMenuCallback& callback);
    static MenuItemLabel* create(Node* label);
    const char* getClassName() const override { return "MenuItemLabel"; }
    Node* getLabel() const { return _label; }
    void setString(const std::string& text);

protected:
    MenuItemLabel() = default;
    Node* _label = nullptr;
};

// A toggle of several items; activation first advances the selected index, then calls the callback.
class MenuItemToggle : public MenuItem {
public:
    // Variadic item lists end with nullptr.
    static MenuItemToggle* createWithCallback(const ccMenuCallback& callback, MenuItem* item, ...);
    static MenuItemToggle* createWithCallback(const ccMenuCallback& callback, const Vector<MenuItem*>& items);
    static MenuItemToggle* createWithTarget(Ref* target, SEL_MenuHandler selector, MenuItem* item, ...);
    static MenuItemToggle* create(MenuItem* item);
    const char* getClassName() const override { return "MenuItemToggle"; }

    void addSubItem(MenuItem* item);
    void setSelectedIndex(unsigned int index);
    unsigned int getSelectedIndex() const { return _selectedIndex; }
    MenuItem* getSelectedItem() const;
    const Vector<MenuItem*>& getSubItems() const { return _subItems; }

    void activate() override;
    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

protected:
    MenuItemToggle() = default;
    unsigned int _selectedIndex = UINT_MAX;
    Vector<MenuItem*> _subItems;
};

class Menu : public Layer {
public:
    // Variadic item lists end with nullptr.
    static Menu* create();
    static Menu* create(MenuItem* item, ...);
    static Menu* createWithArray(const Vector<MenuItem*>& items);
    static Menu* createWithItem(MenuItem* item);
    bool init() override;
    virtual bool initWithArray(const Vector<MenuItem*>& items);
    ~Menu() override;
    const char* getClassName() const override { return "Menu"; }

    virtual void setEnabled(bool enabled) { _enabled = enabled; }
    virtual bool isEnabled() const { return _enabled; }
    void alignItemsVertically();
    void alignItemsVerticallyWithPadding(float padding);
    void alignItemsHorizontally();
    void alignItemsHorizontallyWithPadding(float padding);

    void onEnter() override;
    void onExit() override;

    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void onTouchCancelled(Touch* touch, Event* event) override;

protected:
    Menu() = default;
    MenuItem* getItemForTouch(Touch* touch);
    void setSelectedItem(MenuItem* item);
    bool _enabled = true;
    MenuItem* _selectedItem = nullptr;
    bool _tracking = false;
};

}  // namespace korrin2d
