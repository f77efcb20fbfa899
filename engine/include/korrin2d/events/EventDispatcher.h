// The event dispatcher. Touches: one at a time; scene-graph listeners first, ordered with the node drawn on
// top first (higher z, later sibling, children above their parent), then fixed-priority listeners (lower
// value first). Listeners of nodes that are not running, invisible along their parent chain, or paused are
// skipped. Keyboard events go to every enabled keyboard listener in the same order.
#pragma once

#include <memory>

#include "korrin2d/base/Ref.h"
#include "korrin2d/events/Event.h"
#include "korrin2d/events/EventListener.h"

namespace korrin2d {

class Node;

class EventDispatcher : public Ref {
public:
    EventDispatcher();
    ~EventDispatcher() override;

    void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
    void addEventListenerWithFixedPriority(EventListener* listener, int fixedPriority);
    void removeEventListener(EventListener* listener);
    void removeEventListenersForTarget(Node* target);
    void removeAllEventListeners();
    void pauseEventListenersForTarget(Node* target);
    void resumeEventListenersForTarget(Node* target);

    void setEnabled(bool enabled) { _enabled = enabled; }
    bool isEnabled() const { return _enabled; }

    // Entry points for the view (and tests): a touch in design coordinates, a key.
    void dispatchTouch(EventTouch::EventCode code, const Vec2& location, int touchId = 0);
    void dispatchKey(EventKeyboard::KeyCode code, bool pressed);

    size_t listenerCount() const;

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
    bool _enabled = true;
};

}  // namespace korrin2d
