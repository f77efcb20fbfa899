/*
 * Provides a window-sized node that can receive touches and keys, and a coloured variant of it.
 * Enabling input creates a listener whose callbacks forward to the layer's handler methods and
 * registers it with the dispatcher; disabling or destroying the layer removes it. The layer holds
 * its own reference to each listener, so it can still reach it for later changes and for removal.
 * LayerColor adds only colour, opacity and a size of its own, on top of the same setup.
 */
#include "korrin2d/scene/Layer.h"

#include "director/Director_internal.h"
#include "korrin2d/director/Director.h"
#include "korrin2d/events/EventDispatcher.h"
#include "korrin2d/events/EventListener.h"

namespace korrin2d {

Layer::Layer() {
    _ignoreAnchorPointForPosition = true;
    _anchorPoint = Vec2(0.5f, 0.5f);
}

Layer::~Layer() {
    // The listeners call back into this layer: they leave the dispatcher with it.
    Director* director = directorIfExists();
    // Without a director there is no dispatcher to leave, and only the layer's own references are
    // dropped.
    EventDispatcher* dispatcher = director ? director->getEventDispatcher() : nullptr;
    for (EventListener* listener :
         {static_cast<EventListener*>(_touchListener), static_cast<EventListener*>(_keyboardListener)}) {
        if (!listener)
            continue;
        if (dispatcher)
            dispatcher->removeEventListener(listener);
        // Balances the retain() made when the input was enabled.
        listener->release();
    }
}

Layer* Layer::create() {
    auto* layer = new Layer();
    if (layer->init()) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

bool Layer::init() {
    if (!Node::init())
        return false;
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

// The flag check means at most one touch listener exists at a time; enabling twice does not
// register a second.
void Layer::setTouchEnabled(bool enabled) {
    if (_touchEnabled == enabled)
        return;
    _touchEnabled = enabled;
    EventDispatcher* dispatcher = getEventDispatcher();
    if (!enabled) {
        if (_touchListener) {
            dispatcher->removeEventListener(_touchListener);
            // Released after the removal, which still needs the pointer, and set to null so the
            // destructor does not release it again.
            K2D_SAFE_RELEASE_NULL(_touchListener);
        }
        return;
    }
    // Only one-by-one touches exist here; the all-at-once mode is served the same way.
    auto* listener = EventListenerTouchOneByOne::create();
    // Applies a choice made before the listener existed, as when Menu sets swallowing first and
    // then enables touches.
    listener->setSwallowTouches(_swallowsTouches);
    // The lambdas hold a plain `this` and do not keep the layer alive, so the listener has to be
    // removed before the layer is gone.
    listener->onTouchBegan = [this](Touch* touch, Event* event) { return onTouchBegan(touch, event); };
    listener->onTouchMoved = [this](Touch* touch, Event* event) { onTouchMoved(touch, event); };
    listener->onTouchEnded = [this](Touch* touch, Event* event) { onTouchEnded(touch, event); };
    listener->onTouchCancelled = [this](Touch* touch, Event* event) { onTouchCancelled(touch, event); };
    // create() is paired with this retain() to give the layer its own reference, dropped on
    // disabling or in the destructor.
    listener->retain();
    _touchListener = listener;
    dispatcher->addEventListenerWithSceneGraphPriority(listener, this);
}

// The setting is stored for a listener created later and also passed to one already in place.
void Layer::setSwallowsTouches(bool swallows) {
    _swallowsTouches = swallows;
    if (_touchListener)
        _touchListener->setSwallowTouches(swallows);
}

// Follows the same pattern as setTouchEnabled(), with a separate flag and listener, so keys and
// touches can be switched independently.
void Layer::setKeyboardEnabled(bool enabled) {
    if (_keyboardEnabled == enabled)
        return;
    _keyboardEnabled = enabled;
    EventDispatcher* dispatcher = getEventDispatcher();
    if (!enabled) {
        if (_keyboardListener) {
            dispatcher->removeEventListener(_keyboardListener);
            K2D_SAFE_RELEASE_NULL(_keyboardListener);
        }
        return;
    }
    auto* listener = EventListenerKeyboard::create();
    listener->onKeyPressed = [this](EventKeyboard::KeyCode code, Event* event) { onKeyPressed(code, event); };
    listener->onKeyReleased = [this](EventKeyboard::KeyCode code, Event* event) {
        onKeyReleased(code, event);
    };
    listener->retain();
    _keyboardListener = listener;
    dispatcher->addEventListenerWithSceneGraphPriority(listener, this);
}

// --- LayerColor
// ---------------------------------------------------------------------------------------------

LayerColor* LayerColor::create() {
    auto* layer = new LayerColor();
    if (layer->init()) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

LayerColor* LayerColor::create(const Color4B& color) {
    auto* layer = new LayerColor();
    if (layer->initWithColor(color)) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

LayerColor* LayerColor::create(const Color4B& color, float width, float height) {
    auto* layer = new LayerColor();
    if (layer->initWithColor(color, width, height)) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

// A plain LayerColor is black with opacity 0, and covers the window.
bool LayerColor::init() {
    return initWithColor(Color4B(0, 0, 0, 0));
}

bool LayerColor::initWithColor(const Color4B& color) {
    Size win = Director::getInstance()->getWinSize();
    return initWithColor(color, win.width, win.height);
}

// Must call Layer::init() by its qualified name: a virtual init() would come back through
// LayerColor::init() and recurse without end.
bool LayerColor::initWithColor(const Color4B& color, float width, float height) {
    if (!Layer::init())
        return false;
    // The colour is split: (255, 0, 0, 128) becomes red with opacity 128. Real and displayed
    // values are set together so that they start out equal.
    _realColor = Color3B(color.r, color.g, color.b);
    _displayedColor = _realColor;
    _realOpacity = _displayedOpacity = color.a;
    // Comes after Layer::init(), which sets the window size and would overwrite this one.
    setContentSize(Size(width, height));
    return true;
}

void LayerColor::changeWidth(float width) {
    setContentSize(Size(width, _contentSize.height));
}

void LayerColor::changeHeight(float height) {
    setContentSize(Size(_contentSize.width, height));
}

void LayerColor::changeWidthAndHeight(float width, float height) {
    setContentSize(Size(width, height));
}

}  // namespace korrin2d
