// The event dispatcher. Listener order is computed per event from the running scene: a walk in draw order
// (children with z < 0, the node, children with z >= 0, each list in its sorted order) numbers the nodes;
// scene-graph listeners are called highest global z first, then latest drawn first, so the node drawn on
// top comes first. Fixed-priority listeners follow, lower value first. Listeners are retained for the
// length of a dispatch, so handlers may remove any listener (or node) safely; listeners added during a
// dispatch take part from the next event.
#include "korrin2d/events/EventDispatcher.h"

#include <algorithm>
#include <unordered_map>

#include "director/Director_internal.h"
#include "korrin2d/base/Log.h"
#include "korrin2d/director/Director.h"
#include "korrin2d/scene/Scene.h"

namespace korrin2d {

namespace {

struct Ordered {
    EventListener* listener;
    float globalZ;
    long drawIndex;  // -1 for fixed-priority listeners
    size_t registration;
};

}  // namespace

struct EventDispatcher::Impl {
    std::vector<EventListener*> listeners;  // retained, in registration order
    std::unordered_map<Node*, std::vector<EventListener*>> byNode;

    // The touch in progress: one at a time.
    Touch* touch = nullptr;
    int touchId = 0;
    std::vector<EventListenerTouchOneByOne*> claimed;  // retained

    void drop(EventListener* listener) {
        listener->setRegistered(false);
        listeners.erase(std::remove(listeners.begin(), listeners.end(), listener), listeners.end());
        if (Node* node = listener->getAssociatedNode()) {
            auto it = byNode.find(node);
            if (it != byNode.end()) {
                auto& list = it->second;
                list.erase(std::remove(list.begin(), list.end(), listener), list.end());
                if (list.empty())
                    byNode.erase(it);
            }
        }
        listener->release();
    }

    void endTouch() {
        for (auto* l : claimed)
            l->release();
        claimed.clear();
        K2D_SAFE_RELEASE_NULL(touch);
    }

    // Numbers every node of the running scene in draw order; invisible subtrees are left out when asked.
    void walk(Node* node, bool skipInvisible, long& counter, std::unordered_map<Node*, long>& order) const {
        if (skipInvisible && !node->isVisible())
            return;
        const auto& children = node->getChildren();
        size_t i = 0;
        for (; i < children.size() && children.at(i)->getLocalZOrder() < 0; ++i)
            walk(children.at(i), skipInvisible, counter, order);
        long index = counter++;
        if (byNode.count(node))
            order[node] = index;
        for (; i < children.size(); ++i)
            walk(children.at(i), skipInvisible, counter, order);
    }

    // The listeners of `type` in dispatch order, retained (release with releaseAll).
    std::vector<EventListener*> ordered(EventListener::Type type, bool skipInvisible) const {
        std::unordered_map<Node*, long> drawOrder;
        bool anySceneGraph = false;
        for (EventListener* l : listeners) {
            if (l->getType() == type && l->getAssociatedNode()) {
                anySceneGraph = true;
                break;
            }
        }
        if (anySceneGraph) {
            Director* director = directorIfExists();
            Scene* scene = director ? director->getRunningScene() : nullptr;
            long counter = 0;
            if (scene)
                walk(scene, skipInvisible, counter, drawOrder);
        }
        std::vector<Ordered> sceneGraph, fixed;
        for (size_t i = 0; i < listeners.size(); ++i) {
            EventListener* l = listeners[i];
            if (l->getType() != type)
                continue;
            if (Node* node = l->getAssociatedNode()) {
                auto it = drawOrder.find(node);
                if (it != drawOrder.end())
                    sceneGraph.push_back(Ordered{l, node->getGlobalZOrder(), it->second, i});
            } else {
                fixed.push_back(Ordered{l, 0, -1, i});
            }
        }
        std::stable_sort(sceneGraph.begin(), sceneGraph.end(), [](const Ordered& a, const Ordered& b) {
            if (a.globalZ != b.globalZ)
                return a.globalZ > b.globalZ;
            return a.drawIndex > b.drawIndex;
        });
        std::stable_sort(fixed.begin(), fixed.end(), [](const Ordered& a, const Ordered& b) {
            return a.listener->getFixedPriority() < b.listener->getFixedPriority();
        });
        std::vector<EventListener*> out;
        out.reserve(sceneGraph.size() + fixed.size());
        for (const Ordered& o : sceneGraph)
            out.push_back(o.listener);
        for (const Ordered& o : fixed)
            out.push_back(o.listener);
        for (EventListener* l : out)
            l->retain();
        return out;
    }

    static void releaseAll(std::vector<EventListener*>& list) {
        for (EventListener* l : list)
            l->release();
        list.clear();
    }

    static bool eligible(EventListener* l) {
        if (!l->isRegistered() || !l->isEnabled() || l->isPaused())
            return false;
        Node* node = l->getAssociatedNode();
        return !node || node->isRunning();
    }
};

EventDispatcher::EventDispatcher() : _impl(new Impl) {}

EventDispatcher::~EventDispatcher() {
    removeAllEventListeners();
}

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node) {
    if (!listener || !node) {
        log("EventDispatcher::addEventListenerWithSceneGraphPriority needs a listener and a node");
        return;
    }
    if (listener->isRegistered()) {
        log("EventDispatcher::addEventListenerWithSceneGraphPriority listener already registered");
        return;
    }
    listener->retain();
    listener->setRegistered(true);
    listener->setAssociatedNode(node);
    listener->setFixedPriority(0);
    // A listener of a node that is not running waits, as the node's timers and actions do.
    listener->setPaused(!node->isRunning() || node->isPaused());
    _impl->listeners.push_back(listener);
    _impl->byNode[node].push_back(listener);
}

void EventDispatcher::addEventListenerWithFixedPriority(EventListener* listener, int fixedPriority) {
    if (!listener) {
        log("EventDispatcher::addEventListenerWithFixedPriority needs a listener");
        return;
    }
    if (listener->isRegistered()) {
        log("EventDispatcher::addEventListenerWithFixedPriority listener already registered");
        return;
    }
    listener->retain();
    listener->setRegistered(true);
    listener->setAssociatedNode(nullptr);
    listener->setFixedPriority(fixedPriority);
    listener->setPaused(false);
    _impl->listeners.push_back(listener);
}

void EventDispatcher::removeEventListener(EventListener* listener) {
    if (!listener || !listener->isRegistered())
        return;
    _impl->drop(listener);
}

void EventDispatcher::removeEventListenersForTarget(Node* target) {
    auto it = _impl->byNode.find(target);
    if (it == _impl->byNode.end())
        return;
    std::vector<EventListener*> list = it->second;
    for (EventListener* l : list)
        _impl->drop(l);
}

void EventDispatcher::removeAllEventListeners() {
    std::vector<EventListener*> list = _impl->listeners;
    for (EventListener* l : list)
        _impl->drop(l);
    _impl->endTouch();
}

void EventDispatcher::pauseEventListenersForTarget(Node* target) {
    auto it = _impl->byNode.find(target);
    if (it != _impl->byNode.end())
        for (EventListener* l : it->second)
            l->setPaused(true);
}

void EventDispatcher::resumeEventListenersForTarget(Node* target) {
    auto it = _impl->byNode.find(target);
    if (it != _impl->byNode.end())
        for (EventListener* l : it->second)
            l->setPaused(false);
}

void EventDispatcher::dispatchTouch(EventTouch::EventCode code, const Vec2& location, int touchId) {
    if (!_enabled)
        return;
    Impl& im = *_impl;
    if (code == EventTouch::EventCode::BEGAN) {
        if (im.touch) {
            if (touchId != im.touchId)
                return;  // one touch at a time: a second finger is ignored
            // The same finger began again without ending: the old touch is cancelled first.
            dispatchTouch(EventTouch::EventCode::CANCELLED, im.touch->getLocation(), touchId);
        }
        auto* touch = new Touch();
        touch->setTouchInfo(touchId, location);
        EventTouch event;
        event.setEventCode(code);
        std::vector<EventListener*> list = im.ordered(EventListener::Type::TOUCH_ONE_BY_ONE, true);
        std::vector<EventListenerTouchOneByOne*> claimed;
        for (EventListener* l : list) {
            if (!Impl::eligible(l))
                continue;
            auto* tl = static_cast<EventListenerTouchOneByOne*>(l);
            if (!tl->onTouchBegan)
                continue;
            event.setCurrentTarget(tl->getAssociatedNode());
            // A copy, so a handler that replaces its own function does not destroy it while it runs.
            auto began = tl->onTouchBegan;
            if (began(touch, &event) && tl->isRegistered()) {
                tl->retain();
                claimed.push_back(tl);
                if (tl->isSwallowTouches())
                    break;
            }
            if (event.isStopped())
                break;
        }
        Impl::releaseAll(list);
        if (claimed.empty()) {
            touch->release();
            return;
        }
        im.endTouch();
        im.touch = touch;
        im.touchId = touchId;
        im.claimed = std::move(claimed);
        return;
    }

    if (!im.touch || touchId != im.touchId)
        return;
    // Take the state over for the length of this call, so a handler's own dispatch cannot free it.
    Touch* touch = im.touch;
    touch->retain();
    std::vector<EventListenerTouchOneByOne*> claimed = im.claimed;
    for (auto* l : claimed)
        l->retain();
    const bool last = code == EventTouch::EventCode::ENDED || code == EventTouch::EventCode::CANCELLED;
    if (last)
        im.endTouch();
    touch->setTouchInfo(touchId, location);
    EventTouch event;
    event.setEventCode(code);
    for (auto* tl : claimed) {
        if (!tl->isRegistered() || !tl->isEnabled())
            continue;
        event.setCurrentTarget(tl->getAssociatedNode());
        std::function<void(Touch*, Event*)> handler;
        switch (code) {
            case EventTouch::EventCode::MOVED:
                handler = tl->onTouchMoved;
                break;
            case EventTouch::EventCode::ENDED:
                handler = tl->onTouchEnded;
                break;
            case EventTouch::EventCode::CANCELLED:
                handler = tl->onTouchCancelled;
                break;
            case EventTouch::EventCode::BEGAN:
                break;
        }
        if (handler)
            handler(touch, &event);
        if (event.isStopped())
            break;
    }
    for (auto* l : claimed)
        l->release();
    touch->release();
}

void EventDispatcher::dispatchKey(EventKeyboard::KeyCode code, bool pressed) {
    if (!_enabled)
        return;
    EventKeyboard event(code, pressed);
    std::vector<EventListener*> list = _impl->ordered(EventListener::Type::KEYBOARD, false);
    for (EventListener* l : list) {
        if (!Impl::eligible(l))
            continue;
        auto* kl = static_cast<EventListenerKeyboard*>(l);
        event.setCurrentTarget(kl->getAssociatedNode());
        auto handler = pressed ? kl->onKeyPressed : kl->onKeyReleased;
        if (handler)
            handler(code, &event);
        if (event.isStopped())
            break;
    }
    Impl::releaseAll(list);
}

size_t EventDispatcher::listenerCount() const {
    return _impl->listeners.size();
}

}  // namespace korrin2d
