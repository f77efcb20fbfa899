// The menu: a window-sized layer that owns the touches of its items. It registers the layer's single-touch
// listener (scene-graph priority, swallowing), so a touch claimed by an item goes no further.
#include "korrin2d/scene/Menu.h"

#include <algorithm>
#include <cstdarg>
#include <vector>

#include "korrin2d/director/Director.h"

namespace korrin2d {

Menu* Menu::create() {
    return createWithArray(Vector<MenuItem*>());
}

Menu* Menu::create(MenuItem* item, ...) {
    Vector<MenuItem*> items;
    va_list args;
    va_start(args, item);
    for (MenuItem* next = item; next; next = va_arg(args, MenuItem*))
        items.pushBack(next);
    va_end(args);
    return createWithArray(items);
}

Menu* Menu::createWithArray(const Vector<MenuItem*>& items) {
    Menu* menu = new Menu();
    if (menu->initWithArray(items)) {
        menu->autorelease();
        return menu;
    }
    delete menu;
    return nullptr;
}

Menu* Menu::createWithItem(MenuItem* item) {
    Vector<MenuItem*> items;
    if (item)
        items.pushBack(item);
    return createWithArray(items);
}

bool Menu::init() {
    return initWithArray(Vector<MenuItem*>());
}

bool Menu::initWithArray(const Vector<MenuItem*>& items) {
    if (!Layer::init())
        return false;
    _enabled = true;
    _selectedItem = nullptr;
    _tracking = false;
    // The menu covers the window with its origin at the window's centre, so items placed at (0, 0) sit in
    // the middle of the screen.
    Size winSize = Director::getInstance()->getWinSize();
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setContentSize(winSize);
    setPosition(Vec2(winSize.width / 2, winSize.height / 2));
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    int z = 0;
    for (MenuItem* item : items)
        addChild(item, z++);
    setSwallowsTouches(true);
    setTouchEnabled(true);
    return true;
}

Menu::~Menu() {
    K2D_SAFE_RELEASE_NULL(_selectedItem);
}

// The pressed item is retained while the touch lasts, so a handler that removes it leaves no dangling
// pointer behind.
void Menu::setSelectedItem(MenuItem* item) {
    if (item == _selectedItem)
        return;
    K2D_SAFE_RETAIN(item);
    K2D_SAFE_RELEASE(_selectedItem);
    _selectedItem = item;
}

void Menu::alignItemsVertically() {
    alignItemsVerticallyWithPadding(5.0f);
}

void Menu::alignItemsVerticallyWithPadding(float padding) {
    float height = -padding;
    for (Node* child : getChildren())
        height += child->getContentSize().height * child->getScaleY() + padding;
    float y = height / 2.0f;
    for (Node* child : getChildren()) {
        float h = child->getContentSize().height * child->getScaleY();
        child->setPosition(Vec2(0, y - h / 2.0f));
        y -= h + padding;
    }
}

void Menu::alignItemsHorizontally() {
    alignItemsHorizontallyWithPadding(5.0f);
}

void Menu::alignItemsHorizontallyWithPadding(float padding) {
    float width = -padding;
    for (Node* child : getChildren())
        width += child->getContentSize().width * child->getScaleX() + padding;
    float x = -width / 2.0f;
    for (Node* child : getChildren()) {
        float w = child->getContentSize().width * child->getScaleX();
        child->setPosition(Vec2(x + w / 2.0f, 0));
        x += w + padding;
    }
}

void Menu::onEnter() {
    Layer::onEnter();
}

void Menu::onExit() {
    // A touch in progress ends with the menu: release the pressed item without firing it.
    if (_tracking) {
        _tracking = false;
        if (_selectedItem)
            _selectedItem->unselected();
        setSelectedItem(nullptr);
    }
    Layer::onExit();
}

MenuItem* Menu::getItemForTouch(Touch* touch) {
    Vec2 location = touch->getLocation();
    // Topmost first: higher z, then the later sibling.
    std::vector<Node*> children(getChildren().begin(), getChildren().end());
    std::stable_sort(children.begin(), children.end(),
                     [](Node* a, Node* b) { return a->getLocalZOrder() < b->getLocalZOrder(); });
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        auto* item = dynamic_cast<MenuItem*>(*it);
        if (!item || !item->isVisible() || !item->isEnabled())
            continue;
        const Size& size = item->getContentSize();
        if (size.width <= 0 || size.height <= 0)
            continue;
        Vec2 local = item->convertToNodeSpace(location);
        if (Rect(0, 0, size.width, size.height).containsPoint(local))
            return item;
    }
    return nullptr;
}

bool Menu::onTouchBegan(Touch* touch, Event* /*event*/) {
    if (_tracking || !_enabled || !isVisibleInTree())
        return false;
    MenuItem* item = getItemForTouch(touch);
    if (!item)
        return false;
    _tracking = true;
    setSelectedItem(item);
    item->selected();
    return true;
}

void Menu::onTouchMoved(Touch* touch, Event* /*event*/) {
    if (!_tracking)
        return;
    MenuItem* item = getItemForTouch(touch);
    if (item == _selectedItem)
        return;
    if (_selectedItem)
        _selectedItem->unselected();
    setSelectedItem(item);
    if (_selectedItem)
        _selectedItem->selected();
}

void Menu::onTouchEnded(Touch* touch, Event* /*event*/) {
    if (!_tracking)
        return;
    _tracking = false;
    MenuItem* item = _selectedItem;  // our reference moves to this frame
    _selectedItem = nullptr;
    if (!item)
        return;
    // The activation may remove the menu and the item; both stay alive until it returns.
    retain();
    item->unselected();
    if (_enabled && getItemForTouch(touch) == item)
        item->activate();
    item->release();
    release();
}

void Menu::onTouchCancelled(Touch* /*touch*/, Event* /*event*/) {
    if (!_tracking)
        return;
    _tracking = false;
    if (_selectedItem)
        _selectedItem->unselected();
    setSelectedItem(nullptr);
}

}  // namespace korrin2d
