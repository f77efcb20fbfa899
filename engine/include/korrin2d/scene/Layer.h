// Layers: full-window nodes placed by their lower-left corner, with optional built-in touch and key handling.
// setTouchEnabled(true) registers a single-touch listener (scene-graph priority) that calls the virtual
// onTouch* methods; setKeyboardEnabled(true) registers a key listener calling onKeyPressed/onKeyReleased.
#pragma once

#include "korrin2d/events/Event.h"
#include "korrin2d/scene/Node.h"

namespace korrin2d {

class EventListenerTouchOneByOne;
class EventListenerKeyboard;

class Layer : public Node {
public:
    static Layer* create();
    bool init() override;
    ~Layer() override;
    const char* getClassName() const override { return "Layer"; }

    virtual void setTouchEnabled(bool enabled);
    virtual bool isTouchEnabled() const { return _touchEnabled; }
    virtual void setTouchMode(Touch::DispatchMode mode) { _touchMode = mode; }
    virtual Touch::DispatchMode getTouchMode() const { return _touchMode; }
    virtual void setSwallowsTouches(bool swallows);
    virtual bool isSwallowsTouches() const { return _swallowsTouches; }
    virtual void setKeyboardEnabled(bool enabled);
    virtual bool isKeyboardEnabled() const { return _keyboardEnabled; }
    void setKeypadEnabled(bool enabled) { setKeyboardEnabled(enabled); }

    virtual bool onTouchBegan(Touch* touch, Event* event) { return false; }
    virtual void onTouchMoved(Touch* touch, Event* event) {}
    virtual void onTouchEnded(Touch* touch, Event* event) {}
    virtual void onTouchCancelled(Touch* touch, Event* event) {}
    virtual void onKeyPressed(EventKeyboard::KeyCode keyCode, Event* event) {}
    virtual void onKeyReleased(EventKeyboard::KeyCode keyCode, Event* event) {}

protected:
    Layer();

private:
    bool _touchEnabled = false;
    bool _keyboardEnabled = false;
    bool _swallowsTouches = true;
    Touch::DispatchMode _touchMode = Touch::DispatchMode::ONE_BY_ONE;
    EventListenerTouchOneByOne* _touchListener = nullptr;
    EventListenerKeyboard* _keyboardListener = nullptr;
};

// A layer filled with one colour; placed by its lower-left corner. create() covers the window.
class LayerColor : public Layer {
public:
    static LayerColor* create();
    static LayerColor* create(const Color4B& color);
    static LayerColor* create(const Color4B& color, float width, float height);
    bool init() override;
    virtual bool initWithColor(const Color4B& color);
    virtual bool initWithColor(const Color4B& color, float width, float height);
    const char* getClassName() const override { return "LayerColor"; }

    void changeWidth(float width);
    void changeHeight(float height);
    void changeWidthAndHeight(float width, float height);
    Color4B getColor4B() const { return Color4B(_realColor, _realOpacity); }

protected:
    LayerColor() = default;
};

}  // namespace korrin2d
