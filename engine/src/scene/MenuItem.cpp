// Menu items: the pressable children of a Menu. The menu decides which item a touch is on and calls
// selected / unselected / activate; a disabled item ignores all three.
#include <cstdarg>

#include "korrin2d/base/Log.h"
#include "korrin2d/scene/Label.h"
#include "korrin2d/scene/Menu.h"
#include "korrin2d/scene/Sprite.h"

namespace korrin2d {

namespace {

// replaceImage puts these on the image children of a MenuItemSprite. The sprite keeps its own
// pointers to the images, so the tags only serve lookups through getChildByTag.
constexpr int kNormalImageTag = 0x8001;
constexpr int kSelectedImageTag = 0x8002;
constexpr int kDisabledImageTag = 0x8003;
// MenuItemToggle::setSelectedIndex finds the shown sub-item by this tag, so no other child of a
// toggle may carry it.
constexpr int kCurrentToggleItemTag = 0x0C0C5001;

// Takes a freshly allocated item and the result of its init. On success the reference from new
// passes to the autorelease pool, so a caller that wants to keep the item must retain it or add it
// to a parent; on failure the item is deleted and the caller gets null.
template <class T>
T* finishCreate(T* item, bool ok) {
    if (ok) {
        item->autorelease();
        return item;
    }
    delete item;
    return nullptr;
}

// Wraps a target and member function as a callback. If either is null the result is empty, which
// MenuItem::activate treats as nothing to call. The lambda captures the bare target pointer
// without retaining it, so the target must outlive the item or be replaced through setTarget.
ccMenuCallback callbackFor(Ref* target, SEL_MenuHandler selector) {
    if (!target || !selector)
        return ccMenuCallback();
    return [target, selector](Ref* sender) { (target->*selector)(sender); };
}

}  // namespace

// --- MenuItem
// ------------------------------------------------------------------------------------------------

MenuItem* MenuItem::create() {
    return create(ccMenuCallback());
}

MenuItem* MenuItem::create(const ccMenuCallback& callback) {
    MenuItem* item = new MenuItem();
    return finishCreate(item, item->initWithCallback(callback));
}

MenuItem* MenuItem::create(Ref* target, SEL_MenuHandler selector) {
    MenuItem* item = new MenuItem();
    return finishCreate(item, item->initWithTarget(target, selector));
}

bool MenuItem::init() {
    return initWithCallback(ccMenuCallback());
}

bool MenuItem::initWithCallback(const ccMenuCallback& callback) {
    if (!Node::init())
        return false;
    // Centres the item on its position. MenuItemToggle::setSelectedIndex relies on this when it
    // places a sub-item in the middle of the toggle.
    setAnchorPoint(Vec2(0.5f, 0.5f));
    _callback = callback;
    _enabled = true;
    _selected = false;
    return true;
}

bool MenuItem::initWithTarget(Ref* target, SEL_MenuHandler selector) {
    return initWithCallback(callbackFor(target, selector));
}

MenuItem::~MenuItem() = default;

// Gives the item's box in its parent's coordinates. With size 100x40, anchor (0.5, 0.5) and
// position (200, 100) the result is Rect(150, 80, 100, 40). Scale and rotation do not enter into
// it, unlike Node::getBoundingBox.
Rect MenuItem::rect() const {
    const Size& size = getContentSize();
    const Vec2& anchor = getAnchorPoint();
    return Rect(getPosition().x - size.width * anchor.x, getPosition().y - size.height * anchor.y, size.width,
                size.height);
}

void MenuItem::activate() {
    if (!_enabled || !_callback)
        return;
    // The handler may remove this item (or its whole screen); keep it alive until the call returns.
    retain();
    // Calls a copy, because the handler may call setTarget on this item and so replace _callback
    // while it is still executing.
    ccMenuCallback callback = _callback;
    callback(this);
    release();
}

void MenuItem::selected() {
    if (!_enabled)
        return;
    _selected = true;
}

// Has no enabled test, so a press that began before the item was disabled can still be cleared.
void MenuItem::unselected() {
    _selected = false;
}

void MenuItem::setTarget(Ref* target, SEL_MenuHandler selector) {
    _callback = callbackFor(target, selector);
}

// --- MenuItemSprite
// ------------------------------------------------------------------------------------------

MenuItemSprite* MenuItemSprite::create(Node* normalSprite, Node* selectedSprite, Node* disabledSprite) {
    return create(normalSprite, selectedSprite, disabledSprite, ccMenuCallback());
}

MenuItemSprite* MenuItemSprite::create(Node* normalSprite, Node* selectedSprite,
                                       const ccMenuCallback& callback) {
    return create(normalSprite, selectedSprite, nullptr, callback);
}

MenuItemSprite* MenuItemSprite::create(Node* normalSprite, Node* selectedSprite, Node* disabledSprite,
                                       const ccMenuCallback& callback) {
    MenuItemSprite* item = new MenuItemSprite();
    return finishCreate(item,
                        item->initWithNormalSprite(normalSprite, selectedSprite, disabledSprite, callback));
}

MenuItemSprite* MenuItemSprite::create(Node* normalSprite, Node* selectedSprite, Ref* target,
                                       SEL_MenuHandler selector) {
    return create(normalSprite, selectedSprite, nullptr, callbackFor(target, selector));
}

MenuItemSprite* MenuItemSprite::create(Node* normalSprite, Node* selectedSprite, Node* disabledSprite,
                                       Ref* target, SEL_MenuHandler selector) {
    return create(normalSprite, selectedSprite, disabledSprite, callbackFor(target, selector));
}

// The base init comes first because it sets _enabled and _selected, which each image setter reads
// through updateImagesVisibility. Any of the three images may be null. Cascading is switched on
// last and pushes the item's colour and opacity to the images already added; later images receive
// them in addChild.
bool MenuItemSprite::initWithNormalSprite(Node* normalSprite, Node* selectedSprite, Node* disabledSprite,
                                          const ccMenuCallback& callback) {
    if (!MenuItem::initWithCallback(callback))
        return false;
    setNormalImage(normalSprite);
    setSelectedImage(selectedSprite);
    setDisabledImage(disabledSprite);
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    return true;
}

namespace {

// Replaces the image held in `slot` (a child of `item`) by `image`.
void replaceImage(Node* item, Node** slot, Node* image, int tag) {
    // Setting the same image again must stop here: addChild would refuse it because it already has
    // a parent, and the removal below would then take it out of the item while the slot still
    // pointed to it.
    if (image == *slot)
        return;
    if (image) {
        // The image's lower left corner goes to the item's origin, so a normal image fills the
        // item's box exactly. A null image skips this part and merely empties the slot.
        image->setAnchorPoint(Vec2(0, 0));
        image->setPosition(Vec2(0, 0));
        item->addChild(image, 0, tag);
    }
    if (*slot)
        item->removeChild(*slot, true);
    *slot = image;
}

}  // namespace

void MenuItemSprite::setNormalImage(Node* image) {
    replaceImage(this, &_normalImage, image, kNormalImageTag);
    // The normal image alone decides the item's size, and with it the area rect() reports. The
    // selected and disabled images may be larger or smaller without changing it.
    setContentSize(_normalImage ? _normalImage->getContentSize() : Size::ZERO);
    updateImagesVisibility();
}

void MenuItemSprite::setSelectedImage(Node* image) {
    replaceImage(this, &_selectedImage, image, kSelectedImageTag);
    updateImagesVisibility();
}

void MenuItemSprite::setDisabledImage(Node* image) {
    replaceImage(this, &_disabledImage, image, kDisabledImageTag);
    updateImagesVisibility();
}

void MenuItemSprite::selected() {
    MenuItem::selected();
    updateImagesVisibility();
}

void MenuItemSprite::unselected() {
    MenuItem::unselected();
    updateImagesVisibility();
}

// Disabling also drops the pressed state, so an item disabled during a press does not come back
// highlighted when it is enabled again.
void MenuItemSprite::setEnabled(bool enabled) {
    if (_enabled == enabled)
        return;
    MenuItem::setEnabled(enabled);
    if (!enabled)
        _selected = false;
    updateImagesVisibility();
}

// Picks the one image to show from _enabled and _selected, then hides the others. A state without
// its own image falls back to the normal one: a disabled item with no disabled image shows the
// normal image even if a selected image exists. Whatever changes the flags or the slots must call
// this afterwards.
void MenuItemSprite::updateImagesVisibility() {
    Node* shown = _normalImage;
    if (!_enabled) {
        if (_disabledImage)
            shown = _disabledImage;
    } else if (_selected && _selectedImage) {
        shown = _selectedImage;
    }
    for (Node* image : {_normalImage, _selectedImage, _disabledImage})
        if (image)
            image->setVisible(image == shown);
}

// --- MenuItemImage
// -------------------------------------------------------------------------------------------

MenuItemImage* MenuItemImage::create(const std::string& normalImage, const std::string& selectedImage,
                                     const ccMenuCallback& callback) {
    return create(normalImage, selectedImage, std::string(), callback);
}

MenuItemImage* MenuItemImage::create(const std::string& normalImage, const std::string& selectedImage,
                                     const std::string& disabledImage, const ccMenuCallback& callback) {
    // A missing picture (logged by Sprite) is left out; without a normal picture the item has no size and
    // takes no touches.
    auto load = [](const std::string& file) -> Node* {
        // A picture without a file name becomes a null image, and updateImagesVisibility then uses
        // the normal image for that state.
        return file.empty() ? nullptr : Sprite::create(file);
    };
    MenuItemImage* item = new MenuItemImage();
    return finishCreate(item, item->initWithNormalSprite(load(normalImage), load(selectedImage),
                                                         load(disabledImage), callback));
}

// --- MenuItemLabel
// -------------------------------------------------------------------------------------------

MenuItemLabel* MenuItemLabel::create(Node* label, const ccMenuCallback& callback) {
    MenuItemLabel* item = new MenuItemLabel();
    bool ok = item->initWithCallback(callback);
    if (ok && label) {
        item->_label = label;
        label->setAnchorPoint(Vec2(0, 0));
        label->setPosition(Vec2(0, 0));
        item->addChild(label);
        item->setContentSize(label->getContentSize());
        item->setCascadeColorEnabled(true);
        item->setCascadeOpacityEnabled(true);
    }
    return finishCreate(item, ok);
}

MenuItemLabel* MenuItemLabel::create(Node* label) {
    return create(label, ccMenuCallback());
}

// Works only when the node given to create is a Label; for another kind of node, or none, the call
// does nothing. The size is read again after the text changes, so the touch area follows the new
// text.
void MenuItemLabel::setString(const std::string& text) {
    if (auto* label = dynamic_cast<Label*>(_label)) {
        label->setString(text);
        setContentSize(label->getContentSize());
    }
}

// --- MenuItemToggle
// ------------------------------------------------------------------------------------------

namespace {

// Runs the init shared by the toggle factories. The toggle returned is not autoreleased yet: the
// factory adds its sub-items first and then hands its reference to the pool.
MenuItemToggle* makeToggle(MenuItemToggle* toggle, const ccMenuCallback& callback) {
    if (!toggle->initWithCallback(callback)) {
        delete toggle;
        return nullptr;
    }
    toggle->setCascadeColorEnabled(true);
    toggle->setCascadeOpacityEnabled(true);
    return toggle;
}

}  // namespace

MenuItemToggle* MenuItemToggle::createWithCallback(const ccMenuCallback& callback, MenuItem* item, ...) {
    MenuItemToggle* toggle = makeToggle(new MenuItemToggle(), callback);
    if (!toggle)
        return nullptr;
    va_list args;
    va_start(args, item);
    // Reads arguments until it meets a null pointer, so the caller must end the list with one. A
    // null first item gives a toggle without sub-items.
    for (MenuItem* next = item; next; next = va_arg(args, MenuItem*))
        toggle->addSubItem(next);
    va_end(args);
    toggle->autorelease();
    return toggle;
}

MenuItemToggle* MenuItemToggle::createWithCallback(const ccMenuCallback& callback,
                                                   const Vector<MenuItem*>& items) {
    MenuItemToggle* toggle = makeToggle(new MenuItemToggle(), callback);
    if (!toggle)
        return nullptr;
    // The length of the vector ends this list, not a null; addSubItem skips null entries.
    for (MenuItem* next : items)
        toggle->addSubItem(next);
    toggle->autorelease();
    return toggle;
}

MenuItemToggle* MenuItemToggle::createWithTarget(Ref* target, SEL_MenuHandler selector, MenuItem* item, ...) {
    MenuItemToggle* toggle = makeToggle(new MenuItemToggle(), callbackFor(target, selector));
    if (!toggle)
        return nullptr;
    va_list args;
    va_start(args, item);
    for (MenuItem* next = item; next; next = va_arg(args, MenuItem*))
        toggle->addSubItem(next);
    va_end(args);
    toggle->autorelease();
    return toggle;
}

// Starts a toggle without a callback. More items can follow through addSubItem, and setTarget can
// supply a handler.
MenuItemToggle* MenuItemToggle::create(MenuItem* item) {
    MenuItemToggle* toggle = makeToggle(new MenuItemToggle(), ccMenuCallback());
    if (!toggle)
        return nullptr;
    if (item)
        toggle->addSubItem(item);
    toggle->autorelease();
    return toggle;
}

void MenuItemToggle::addSubItem(MenuItem* item) {
    if (!item)
        return;
    _subItems.pushBack(item);
    // UINT_MAX stands for no choice made yet, so the first item added is shown at once. Later
    // items are only stored and become children when their index is chosen.
    if (_selectedIndex == UINT_MAX)
        setSelectedIndex(0);
}

void MenuItemToggle::setSelectedIndex(unsigned int index) {
    if (index >= _subItems.size()) {
        log("MenuItemToggle::setSelectedIndex index %u out of range (%zu items)", index, _subItems.size());
        return;
    }
    if (index == _selectedIndex)
        return;
    // Cleanup is false so that the outgoing sub-item keeps its actions and scheduled callbacks for
    // its next turn. It is no longer a child afterwards, so the tag it still carries cannot be
    // confused with the new item's.
    if (Node* current = getChildByTag(kCurrentToggleItemTag))
        removeChild(current, false);
    _selectedIndex = index;
    MenuItem* item = _subItems.at(index);
    const Size& size = item->getContentSize();
    // The toggle takes the size of the shown item and centres the item in it. An 80x30 item goes
    // to (40, 15) and, with its centre anchor, covers the toggle exactly.
    setContentSize(size);
    item->setPosition(Vec2(size.width / 2, size.height / 2));
    addChild(item, 0, kCurrentToggleItemTag);
}

// Returns null for a toggle without items, since the index is then not below the size.
MenuItem* MenuItemToggle::getSelectedItem() const {
    return _selectedIndex < _subItems.size() ? _subItems.at(_selectedIndex) : nullptr;
}

void MenuItemToggle::activate() {
    if (!_enabled)
        return;
    // The handler reads the new index: advance first, then call.
    if (!_subItems.empty())
        setSelectedIndex(static_cast<unsigned int>((_selectedIndex + 1) % _subItems.size()));
    // Calls the toggle's own callback with the toggle as sender. The callbacks of the sub-items
    // are not used.
    MenuItem::activate();
}

// The toggle draws nothing of its own for a press, so it passes the state on to the shown
// sub-item, which applies its own enabled test as well.
void MenuItemToggle::selected() {
    MenuItem::selected();
    if (_enabled)
        if (MenuItem* item = getSelectedItem())
            item->selected();
}

void MenuItemToggle::unselected() {
    MenuItem::unselected();
    if (MenuItem* item = getSelectedItem())
        item->unselected();
}

// Reaches the hidden sub-items too, so one that is shown later already has the toggle's state.
void MenuItemToggle::setEnabled(bool enabled) {
    MenuItem::setEnabled(enabled);
    for (MenuItem* item : _subItems)
        item->setEnabled(enabled);
}

}  // namespace korrin2d
