// Event listeners. Single-touch listeners get touches one at a time; a listener whose onTouchBegan returns
// true claims the touch and receives its moved/ended/cancelled; with swallowing on, a claimed touch goes no
// further.
#pragma once

#include <functional>

#include "korrin2d/base/Ref.h"
#include "korrin2d/events/Event.h"

namespace korrin2d {

// Listener objects carry state and callbacks; they deliver nothing themselves. The base class
// holds a kind tag fixed at construction, plus the enabled, paused and registered flags, a node
// and a priority, which outside code sets and reads through plain accessors. The derived classes
// pass their own tag up and add public std::function members for the handlers to be assigned to.
class Node;

class EventListener : public Ref {
public:
    enum class Type { TOUCH_ONE_BY_ONE, KEYBOARD, CUSTOM };
    Type getType() const { return _type; }
    void setEnabled(bool enabled) { _enabled = enabled; }
    bool isEnabled() const { return _enabled; }
    void setPaused(bool paused) { _paused = paused; }
    bool isPaused() const { return _paused; }
    bool isRegistered() const { return _registered; }
    void setRegistered(bool registered) { _registered = registered; }
    Node* getAssociatedNode() const { return _node; }
    void setAssociatedNode(Node* node) { _node = node; }
    int getFixedPriority() const { return _fixedPriority; }
    void setFixedPriority(int priority) { _fixedPriority = priority; }

protected:
    // There is no setter for the tag, so getType() keeps agreeing with the constructor that ran,
    // and code may choose its downcast by it.
    explicit EventListener(Type type) : _type(type) {}

private:
    Type _type;
    bool _enabled = true;
    // Independent of _enabled: setPaused(false) on a disabled listener leaves it disabled.
    bool _paused = false;
    bool _registered = false;
    // Plain pointer, neither retained nor released by these accessors, so it does not keep the
    // node alive.
    Node* _node = nullptr;
    int _fixedPriority = 0;
};

class EventListenerTouchOneByOne : public EventListener {
public:
    static EventListenerTouchOneByOne* create();
    bool init() { return true; }

    void setSwallowTouches(bool swallow) { _swallow = swallow; }
    bool isSwallowTouches() const { return _swallow; }

    // Empty until assigned, like the other handlers; calling an empty std::function throws
    // std::bad_function_call, so test it first.
    std::function<bool(Touch*, Event*)> onTouchBegan;
    std::function<void(Touch*, Event*)> onTouchMoved;
    std::function<void(Touch*, Event*)> onTouchEnded;
    std::function<void(Touch*, Event*)> onTouchCancelled;

    EventListenerTouchOneByOne() : EventListener(Type::TOUCH_ONE_BY_ONE) {}

private:
    bool _swallow = false;
};

class EventListenerKeyboard : public EventListener {
public:
    static EventListenerKeyboard* create();
    bool init() { return true; }

    std::function<void(EventKeyboard::KeyCode, Event*)> onKeyPressed;
    std::function<void(EventKeyboard::KeyCode, Event*)> onKeyReleased;

    EventListenerKeyboard() : EventListener(Type::KEYBOARD) {}
};

}  // namespace korrin2d
