/*
 * Implements the scene tree node: a z-ordered list of children, transforms composed up the parent
 * chain, and opacity and colour passed down it. Adding a child to a running node enters it at
 * once; removing it runs the exit steps, and cleanup if asked, before the parent link is cut.
 * These lifecycle callbacks may change the tree, so the code tests _parent again after them.
 * Timers, actions and event listeners live in the director's scheduler, action manager and
 * dispatcher, registered with the node as target. _running and _paused decide whether new timers
 * and actions start paused.
 */
#include "korrin2d/scene/Node.h"

#include <algorithm>
#include <cmath>

#include "director/Director_internal.h"
#include "korrin2d/actions/Action.h"
#include "korrin2d/actions/ActionManager.h"
#include "korrin2d/base/Log.h"
#include "korrin2d/director/Director.h"
#include "korrin2d/events/Event.h"
#include "korrin2d/events/EventDispatcher.h"

namespace korrin2d {

namespace {
constexpr float kPi = 3.14159265358979323846f;

// Children are held in a copy while lifecycle callbacks run, so a callback may add or remove siblings.
template <class F>
void forEachChild(const Vector<Node*>& children, F f) {
    if (children.empty())
        return;
    // Siblings added during the loop are not visited and removed ones still are, which is why the
    // enter and exit steps test child->_parent before they act.
    Vector<Node*> copy(children);
    for (Node* child : copy)
        f(child);
}
}  // namespace

Node::Node() = default;

// Returns an autoreleased node, or null if init fails. The caller must retain it or add it to a
// parent to keep it.
Node* Node::create() {
    auto* node = new Node();
    if (node->init()) {
        node->autorelease();
        return node;
    }
    delete node;
    return nullptr;
}

bool Node::init() {
    return true;
}

Node::~Node() {
    // A child may outlive its parent if something else holds a reference, so its back pointer must
    // not be left pointing to freed memory.
    for (Node* child : _children)
        child->_parent = nullptr;
    // A node freed without cleanup (or after being marked running) must leave nothing behind that would
    // call it later.
    if (Director* director = directorIfExists()) {
        director->getScheduler()->unscheduleAllForTarget(this);
        director->getActionManager()->removeAllActionsFromTarget(this);
        director->getEventDispatcher()->removeEventListenersForTarget(this);
    }
}

// --- children ---------------------------------------------------------------------------------------------

void Node::addChild(Node* child) {
    // The shorter overloads fill in what is missing from the child's own current z and tag, then
    // meet in the overload that takes a tag.
    if (child)
        addChild(child, child->_localZOrder, child->_tag);
}

void Node::addChild(Node* child, int localZOrder) {
    if (child)
        addChild(child, localZOrder, child->_tag);
}

void Node::addChild(Node* child, int localZOrder, const std::string& name) {
    if (!child)
        return;
    // The name is set before the child is added, so the child's onEnter can already use it.
    child->_name = name;
    addChild(child, localZOrder, child->_tag);
}

void Node::addChild(Node* child, int localZOrder, int tag) {
    if (!child) {
        log("Node::addChild child is null");
        return;
    }
    if (child == this || child->_parent) {
        log("Node::addChild child already has a parent (tag %d)", child->_tag);
        return;
    }
    // Refuses a cycle, which would make each walk up the _parent chain endless. The child has no
    // parent at this point, so the only node that can match is the root of this tree.
    for (Node* p = this; p; p = p->_parent) {
        if (p == child) {
            log("Node::addChild child is an ancestor (tag %d)", child->_tag);
            return;
        }
    }
    child->_localZOrder = localZOrder;
    child->_tag = tag;
    // Stable by z: a new child goes after every child of equal or lower z.
    size_t index = 0;
    // With children of z 0, 0 and 5, a new child of z 0 lands at index 2 and the one with z 5
    // moves to index 3.
    while (index < _children.size() && _children.at(index)->_localZOrder <= localZOrder)
        ++index;
    _children.insert(index, child);
    // _orderOfArrival mirrors the position in the list. Children before the insertion point have
    // not moved, so numbering starts at the new child.
    for (size_t i = index; i < _children.size(); ++i)
        _children.at(i)->_orderOfArrival = static_cast<unsigned int>(i);
    // The parent link and the inherited opacity and colour are in place before onEnter runs, so
    // the child's callback sees its final state.
    child->setParent(this);
    if (_cascadeOpacityEnabled)
        child->updateDisplayedOpacity(_displayedOpacity);
    if (_cascadeColorEnabled)
        child->updateDisplayedColor(_displayedColor);
    if (_running) {
        // onEnter may remove the child again or take this node out of the running tree, so both
        // are tested before the second callback.
        child->onEnter();
        // A node joining a tree whose entering transition is over hears of it at once.
        if (_transitionFinished && child->_parent == this && _running)
            child->onEnterTransitionDidFinish();
    }
}

// Looks at direct children only. If several share the tag, the first in list order, thus the one
// with the lowest z, is returned.
Node* Node::getChildByTag(int tag) const {
    for (Node* child : _children)
        if (child->_tag == tag)
            return child;
    return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
    // Nodes without a name are not to be found by it, so an empty name matches nothing.
    if (name.empty())
        return nullptr;
    for (Node* child : _children)
        if (child->_name == name)
            return child;
    return nullptr;
}

// Searches depth first, testing each child before its descendants. A match deep below an earlier
// child therefore wins over a direct child later in the list.
Node* Node::findDescendantByTag(int tag) const {
    for (Node* child : _children) {
        if (child->_tag == tag)
            return child;
        if (Node* found = child->findDescendantByTag(tag))
            return found;
    }
    return nullptr;
}

void Node::removeChild(Node* child, bool cleanup) {
    if (!child || child->_parent != this)
        return;
    // The callbacks and the erase below may drop the other references to the child, yet it is
    // still used afterwards; this one keeps it alive until the release at the end.
    child->retain();
    if (_running) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    // Cleanup follows onExit so that actions or timers started by the exit callbacks are dropped
    // too. Without cleanup they stay registered, paused by onExit, and run again when the node
    // next enters.
    if (cleanup)
        child->cleanup();
    // The callbacks may have moved the child already.
    if (child->_parent == this) {
        child->setParent(nullptr);
        long index = _children.getIndex(child);
        if (index >= 0) {
            _children.erase(static_cast<size_t>(index));
            for (size_t i = static_cast<size_t>(index); i < _children.size(); ++i)
                _children.at(i)->_orderOfArrival = static_cast<unsigned int>(i);
        }
        // Takes this node's share out of the child's displayed values: 255 and white are neutral,
        // so the child falls back to its own opacity and colour.
        if (_cascadeOpacityEnabled)
            child->updateDisplayedOpacity(255);
        if (_cascadeColorEnabled)
            child->updateDisplayedColor(Color3B::WHITE);
    }
    child->release();
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* child = getChildByTag(tag))
        removeChild(child, cleanup);
}

void Node::removeChildByName(const std::string& name, bool cleanup) {
    if (Node* child = getChildByName(name))
        removeChild(child, cleanup);
}

void Node::removeAllChildren() {
    removeAllChildrenWithCleanup(true);
}

void Node::removeAllChildrenWithCleanup(bool cleanup) {
    // Works in two passes over a copy. First the exit and cleanup callbacks run while the children
    // are still linked, so they can still reach their parent; then those that still belong here
    // are unlinked. A child that a callback moved elsewhere is left alone, and one that a callback
    // added stays.
    Vector<Node*> old(_children);
    for (Node* child : old) {
        if (child->_parent != this)
            continue;
        if (_running) {
            child->onExitTransitionDidStart();
            child->onExit();
        }
        if (cleanup)
            child->cleanup();
    }
    for (Node* child : old) {
        if (child->_parent == this) {
            child->setParent(nullptr);
            _children.eraseObject(child);
        }
    }
}

void Node::removeFromParent() {
    removeFromParentAndCleanup(true);
}

// Does nothing without a parent. The parent may hold the last reference, so do not use the node
// after this call unless you hold one yourself.
void Node::removeFromParentAndCleanup(bool cleanup) {
    if (_parent)
        _parent->removeChild(this, cleanup);
}

// A null node or one that is not a child here gives index -1 and is ignored. Asking for the z a
// child already has still moves it: with A, B at 0 and C at 1, reordering A to 0 gives B, A, C.
void Node::reorderChild(Node* child, int localZOrder) {
    long index = child ? _children.getIndex(child) : -1;
    if (index < 0)
        return;
    // Keeps the child alive between the erase and the insert.
    child->retain();
    _children.erase(static_cast<size_t>(index));
    child->_localZOrder = localZOrder;
    // A reordered child goes last among its new equals, as if newly added.
    size_t pos = 0;
    while (pos < _children.size() && _children.at(pos)->_localZOrder <= localZOrder)
        ++pos;
    _children.insert(pos, child);
    child->release();
    // The child may have moved either way, so the whole list is renumbered.
    for (size_t i = 0; i < _children.size(); ++i)
        _children.at(i)->_orderOfArrival = static_cast<unsigned int>(i);
}

void Node::sortAllChildren() {
    // Sorts a plain copy of the pointers, and the list is rebuilt only if the order really
    // changed. The sort must be stable, or siblings of equal z would change places.
    std::vector<Node*> raw = _children.raw();
    std::stable_sort(raw.begin(), raw.end(),
                     [](const Node* a, const Node* b) { return a->_localZOrder < b->_localZOrder; });
    if (raw != _children.raw()) {
        Vector<Node*> sorted;
        for (Node* n : raw)
            sorted.pushBack(n);
        _children.swap(sorted);
    }
    for (size_t i = 0; i < _children.size(); ++i)
        _children.at(i)->_orderOfArrival = static_cast<unsigned int>(i);
    _reorderChildDirty = false;
}

// With a parent the change must go through reorderChild, since the sibling list is kept sorted by
// z. This also puts the node last among siblings of its new z.
void Node::setLocalZOrder(int z) {
    if (_parent)
        _parent->reorderChild(this, z);
    else
        _localZOrder = z;
}

// --- geometry ---------------------------------------------------------------------------------------------

void Node::setPosition(const Vec2& position) {
    _position = position;
}

void Node::setPosition(float x, float y) {
    setPosition(Vec2(x, y));
}

// Either pointer may be null if the caller needs only one coordinate.
void Node::getPosition(float* x, float* y) const {
    if (x)
        *x = _position.x;
    if (y)
        *y = _position.y;
}

void Node::setPositionX(float x) {
    setPosition(Vec2(x, _position.y));
}

void Node::setPositionY(float y) {
    setPosition(Vec2(_position.x, y));
}

// Turns fractions of the parent's size into a fixed position: (0.5, 0.25) in an 800x600 parent
// gives (400, 150). The fractions are not kept, so call this after the node has its parent, and
// again when the parent's size changes. Without a parent the numbers are used as they are.
void Node::setNormalizedPosition(const Vec2& position) {
    Size size = _parent ? _parent->getContentSize() : Size(1, 1);
    setPosition(Vec2(position.x * size.width, position.y * size.height));
}

void Node::setAnchorPoint(const Vec2& anchor) {
    _anchorPoint = anchor;
}

Vec2 Node::getAnchorPointInPoints() const {
    return Vec2(_anchorPoint.x * _contentSize.width, _anchorPoint.y * _contentSize.height);
}

void Node::setIgnoreAnchorPointForPosition(bool ignore) {
    _ignoreAnchorPointForPosition = ignore;
}

void Node::setContentSize(const Size& size) {
    // An unchanged size returns before the hook, so onContentSizeChanged runs only for a real
    // change.
    if (size == _contentSize)
        return;
    _contentSize = size;
    onContentSizeChanged();
}

void Node::setScale(float scale) {
    setScale(scale, scale);
}

void Node::setScale(float scaleX, float scaleY) {
    _scaleX = scaleX;
    _scaleY = scaleY;
}

void Node::setScaleX(float scaleX) {
    setScale(scaleX, _scaleY);
}

void Node::setScaleY(float scaleY) {
    setScale(_scaleX, scaleY);
}

void Node::setRotation(float degrees) {
    _rotation = degrees;
}

// Gives the box in the parent's coordinates, with scale, rotation and anchor taken into account.
Rect Node::getBoundingBox() const {
    return getNodeToParentAffineTransform().applyToRect(Rect(0, 0, _contentSize.width, _contentSize.height));
}

// node point q -> parent: T(position [+ anchor when ignored]) * R(-rotation, clockwise) * S(scale) * (q -
// anchor)
AffineTransform Node::getNodeToParentAffineTransform() const {
    Vec2 anchor = getAnchorPointInPoints();
    Vec2 origin = _position;
    // When the anchor is ignored, adding it here cancels the subtraction in tx and ty, so an
    // unrotated, unscaled node has its lower left corner at its position. For position (100, 100)
    // and a 40x20 node with a centre anchor that corner is at (100, 100); otherwise it is at (80,
    // 90).
    if (_ignoreAnchorPointForPosition)
        origin += anchor;
    float c = 1, s = 0;
    if (_rotation != 0) {
        float radians = _rotation * kPi / 180.0f;
        c = std::cos(radians);
        s = std::sin(radians);
    }
    AffineTransform t;
    // A point maps to x' = a*x + c*y + tx and y' = b*x + d*y + ty. For a rotation of 90 and scale
    // 1, (1, 0) goes to (0, -1) before the translation, which is clockwise with y pointing up.
    t.a = c * _scaleX;
    t.b = -s * _scaleX;
    t.c = s * _scaleY;
    t.d = c * _scaleY;
    // Chosen so that the anchor point lands exactly on origin; rotation and scale therefore turn
    // and stretch the node about its anchor.
    t.tx = origin.x - (t.a * anchor.x + t.c * anchor.y);
    t.ty = origin.y - (t.b * anchor.x + t.d * anchor.y);
    return t;
}

// Starts with the node's own transform and appends each ancestor's, from the inside out. The order
// matters, because a parent's rotation and scale must also act on the child's offset.
AffineTransform Node::getNodeToWorldAffineTransform() const {
    AffineTransform t = getNodeToParentAffineTransform();
    for (const Node* p = _parent; p; p = p->_parent)
        t = t.concat(p->getNodeToParentAffineTransform());
    return t;
}

// A scale of 0 on the node or an ancestor flattens the transform, and a flattened transform has no
// inverse.
AffineTransform Node::getWorldToNodeAffineTransform() const {
    return getNodeToWorldAffineTransform().invert();
}

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const {
    return getWorldToNodeAffineTransform().apply(worldPoint);
}

Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const {
    return getNodeToWorldAffineTransform().apply(nodePoint);
}

// The AR variants measure from the anchor instead of the lower left corner: for a 100x40 node with
// a centre anchor, node point (50, 20) becomes (0, 0). convertToWorldSpaceAR adds the anchor back
// before converting.
Vec2 Node::convertToNodeSpaceAR(const Vec2& worldPoint) const {
    return convertToNodeSpace(worldPoint) - getAnchorPointInPoints();
}

Vec2 Node::convertToWorldSpaceAR(const Vec2& nodePoint) const {
    return convertToWorldSpace(nodePoint + getAnchorPointInPoints());
}

// The touch must not be null; its location is taken as a world point.
Vec2 Node::convertTouchToNodeSpace(Touch* touch) const {
    return convertToNodeSpace(touch->getLocation());
}

Vec2 Node::convertTouchToNodeSpaceAR(Touch* touch) const {
    return convertToNodeSpaceAR(touch->getLocation());
}

// --- look
// ---------------------------------------------------------------------------------------------------

bool Node::isVisibleInTree() const {
    for (const Node* n = this; n; n = n->_parent)
        if (!n->isVisible())
            return false;
    return true;
}

// _realOpacity is what was asked for and _displayedOpacity is what results. The parent's displayed
// value counts only if the parent cascades; otherwise 255 stands in for it.
void Node::setOpacity(unsigned char opacity) {
    _realOpacity = opacity;
    unsigned char parentOpacity = 255;
    if (_parent && _parent->isCascadeOpacityEnabled())
        parentOpacity = _parent->getDisplayedOpacity();
    updateDisplayedOpacity(parentOpacity);
}

void Node::updateDisplayedOpacity(unsigned char parentOpacity) {
    // Multiplies in integers and rounds down: 128 under a parent at 128 gives 16384 / 255 = 64.
    // The result is derived from _realOpacity each time, so rounding does not build up over
    // repeated updates.
    _displayedOpacity = static_cast<unsigned char>(_realOpacity * parentOpacity / 255);
    if (_cascadeOpacityEnabled)
        for (Node* child : _children)
            child->updateDisplayedOpacity(_displayedOpacity);
}

void Node::setCascadeOpacityEnabled(bool enabled) {
    if (_cascadeOpacityEnabled == enabled)
        return;
    // The flag has to change first: setOpacity then recomputes this node and, with cascading on,
    // carries the value down the children. Switching it off gives the children the neutral 255
    // instead.
    _cascadeOpacityEnabled = enabled;
    if (enabled) {
        setOpacity(_realOpacity);
    } else {
        for (Node* child : _children)
            child->updateDisplayedOpacity(255);
    }
}

void Node::setColor(const Color3B& color) {
    _realColor = color;
    Color3B parentColor = Color3B::WHITE;
    if (_parent && _parent->isCascadeColorEnabled())
        parentColor = _parent->getDisplayedColor();
    updateDisplayedColor(parentColor);
}

// Multiplies channel by channel, as for opacity: a red of 200 under a parent's 128 gives 25600 /
// 255 = 100. White leaves the node's own colour unchanged.
void Node::updateDisplayedColor(const Color3B& parentColor) {
    _displayedColor.r = static_cast<unsigned char>(_realColor.r * parentColor.r / 255);
    _displayedColor.g = static_cast<unsigned char>(_realColor.g * parentColor.g / 255);
    _displayedColor.b = static_cast<unsigned char>(_realColor.b * parentColor.b / 255);
    if (_cascadeColorEnabled)
        for (Node* child : _children)
            child->updateDisplayedColor(_displayedColor);
}

// Mirrors setCascadeOpacityEnabled, with white as the neutral value.
void Node::setCascadeColorEnabled(bool enabled) {
    if (_cascadeColorEnabled == enabled)
        return;
    _cascadeColorEnabled = enabled;
    if (enabled) {
        setColor(_realColor);
    } else {
        for (Node* child : _children)
            child->updateDisplayedColor(Color3B::WHITE);
    }
}

// --- lifecycle
// ----------------------------------------------------------------------------------------------

void Node::onEnter() {
    _transitionFinished = false;
    // Set before the children enter: a child added by one of their callbacks is missing from the
    // loop's copy, but addChild sees _running and enters it there.
    _running = true;
    // Starts the timers, actions and listeners that were held while the node was outside the
    // running tree. It also lifts an earlier explicit pause().
    resume();
    forEachChild(_children, [this](Node* child) {
        // Stops entering further children if a callback has taken this node out of the running
        // tree.
        if (child->_parent == this && _running)
            child->onEnter();
    });
}

void Node::onEnterTransitionDidFinish() {
    // From here on addChild also sends this callback to a newcomer, which would otherwise miss it.
    _transitionFinished = true;
    forEachChild(_children, [this](Node* child) {
        if (child->_parent == this)
            child->onEnterTransitionDidFinish();
    });
}

void Node::onExitTransitionDidStart() {
    _transitionFinished = false;
    forEachChild(_children, [this](Node* child) {
        if (child->_parent == this)
            child->onExitTransitionDidStart();
    });
}

void Node::onExit() {
    pause();
    // Cleared before the children exit, so that a child added by one of their callbacks is not
    // entered. The test of child->_running below keeps a child that has already left from exiting
    // twice.
    _running = false;
    forEachChild(_children, [this](Node* child) {
        if (child->_parent == this && child->_running)
            child->onExit();
    });
}

// Drops the actions and scheduled callbacks of the whole subtree. Event listeners are not touched
// here; the destructor removes them.
void Node::cleanup() {
    stopAllActions();
    unscheduleAllCallbacks();
    forEachChild(_children, [](Node* child) { child->cleanup(); });
}

// --- scheduling
// ---------------------------------------------------------------------------------------------

Scheduler* Node::getScheduler() const {
    return Director::getInstance()->getScheduler();
}

namespace {
// A node not running schedules paused; a running node keeps an explicit pause() in force.
bool scheduleAsPaused(const Node* node) {
    return !node->isRunning() || node->isPaused();
}
}  // namespace

void Node::scheduleUpdate() {
    scheduleUpdateWithPriority(0);
}

// Timers may be scheduled before the node is on stage: they are registered as paused, and the
// resume() in onEnter sets them going.
void Node::scheduleUpdateWithPriority(int priority) {
    getScheduler()->scheduleUpdate(this, priority, scheduleAsPaused(this));
}

void Node::unscheduleUpdate() {
    getScheduler()->unscheduleUpdate(this);
}

bool Node::isScheduledUpdate() const {
    // The scheduler takes a non-const target; the cast serves a query only.
    return getScheduler()->hasUpdate(const_cast<Node*>(this));
}

void Node::schedule(SEL_SCHEDULE selector) {
    schedule(selector, 0.0f, Scheduler::REPEAT_FOREVER, 0.0f);
}

void Node::schedule(SEL_SCHEDULE selector, float interval) {
    schedule(selector, interval, Scheduler::REPEAT_FOREVER, 0.0f);
}

void Node::schedule(SEL_SCHEDULE selector, float interval, unsigned int repeat, float delay) {
    getScheduler()->schedule(selector, this, interval, repeat, delay, scheduleAsPaused(this));
}

// A repeat of 0 asks for no further call after the one that follows the delay.
void Node::scheduleOnce(SEL_SCHEDULE selector, float delay) {
    schedule(selector, 0.0f, 0, delay);
}

void Node::schedule(const std::function<void(float)>& callback, const std::string& key) {
    schedule(callback, 0.0f, Scheduler::REPEAT_FOREVER, 0.0f, key);
}

void Node::schedule(const std::function<void(float)>& callback, float interval, const std::string& key) {
    schedule(callback, interval, Scheduler::REPEAT_FOREVER, 0.0f, key);
}

// The callback overloads meet here. The key identifies the callback within this node, and
// unschedule and isScheduled need the same key, since a std::function cannot be compared.
void Node::schedule(const std::function<void(float)>& callback, float interval, unsigned int repeat,
                    float delay, const std::string& key) {
    getScheduler()->schedule(callback, this, interval, repeat, delay, scheduleAsPaused(this), key);
}

void Node::scheduleOnce(const std::function<void(float)>& callback, float delay, const std::string& key) {
    schedule(callback, 0.0f, 0, delay, key);
}

void Node::unschedule(SEL_SCHEDULE selector) {
    getScheduler()->unschedule(selector, this);
}

void Node::unschedule(const std::string& key) {
    getScheduler()->unschedule(key, this);
}

bool Node::isScheduled(SEL_SCHEDULE selector) const {
    return getScheduler()->isScheduled(selector, const_cast<Node*>(this));
}

bool Node::isScheduled(const std::string& key) const {
    return getScheduler()->isScheduled(key, const_cast<Node*>(this));
}

void Node::unscheduleAllCallbacks() {
    getScheduler()->unscheduleAllForTarget(this);
}

// Holds this node's timers, actions and listeners but not those of its children. While _paused is
// set, newly scheduled timers and new actions start paused as well.
void Node::pause() {
    _paused = true;
    Director* director = Director::getInstance();
    director->getScheduler()->pauseTarget(this);
    director->getActionManager()->pauseTarget(this);
    director->getEventDispatcher()->pauseEventListenersForTarget(this);
}

void Node::resume() {
    _paused = false;
    Director* director = Director::getInstance();
    director->getScheduler()->resumeTarget(this);
    director->getActionManager()->resumeTarget(this);
    director->getEventDispatcher()->resumeEventListenersForTarget(this);
}

// --- actions
// ------------------------------------------------------------------------------------------------

ActionManager* Node::getActionManager() const {
    return Director::getInstance()->getActionManager();
}

Action* Node::runAction(Action* action) {
    if (!action) {
        log("Node::runAction action is null (tag %d)", _tag);
        return nullptr;
    }
    ActionManager* manager = getActionManager();
    // An action started on a node that is not running, or is paused, waits until resume(), so it
    // does not advance unseen.
    manager->addAction(action, this, !_running || _paused);
    return action;
}

void Node::stopAllActions() {
    getActionManager()->removeAllActionsFromTarget(this);
}

// The action alone identifies what to stop; this node is not passed on, unlike in the calls by
// tag.
void Node::stopAction(Action* action) {
    getActionManager()->removeAction(action);
}

// The tag is looked up together with this node as target, so other nodes may use the same tag for
// their actions.
void Node::stopActionByTag(int tag) {
    getActionManager()->removeActionByTag(tag, this);
}

void Node::stopAllActionsByTag(int tag) {
    getActionManager()->removeAllActionsByTag(tag, this);
}

Action* Node::getActionByTag(int tag) const {
    return getActionManager()->getActionByTag(tag, this);
}

ssize_t Node::getNumberOfRunningActions() const {
    return getActionManager()->getNumberOfRunningActionsInTarget(this);
}

// --- events
// -------------------------------------------------------------------------------------------------

EventDispatcher* Node::getEventDispatcher() const {
    return Director::getInstance()->getEventDispatcher();
}

}  // namespace korrin2d
