// The scene-graph node. Children are kept sorted by local z order (stable: equal z keeps insertion order),
// are retained by their parent, and receive the lifecycle callbacks of their parent:
//   onEnter                      when the node enters a running scene
//   onEnterTransitionDidFinish   when the scene's entering transition has finished (at once for a node added
//   to
//                                a running scene whose transition has finished)
//   onExitTransitionDidStart     when the leaving transition starts
//   onExit                       when the node leaves the running tree
// Overrides must call the base version. A node's updates, timers and actions run only while it is running;
// onEnter resumes them and onExit pauses them. cleanup() (done by the remove calls with cleanup) stops them.
//
// Geometry: position is where the anchor point sits in the parent's space; the bounding box is the content
// rectangle transformed to the parent's space. One y-up design space throughout.
#pragma once

#include <functional>
#include <sys/types.h>
#include <string>

#include "korrin2d/base/Ref.h"
#include "korrin2d/base/Vector.h"
#include "korrin2d/math/Math.h"
#include "korrin2d/scheduler/Scheduler.h"

namespace korrin2d {

class Action;
class ActionManager;
class EventDispatcher;
class Scheduler;
class Touch;
class Event;

class Node : public Ref {
public:
    static constexpr int INVALID_TAG = -1;

    static Node* create();
    virtual bool init();
    ~Node() override;

    // --- children -------------------------------------------------------------------------------------
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int localZOrder);
    virtual void addChild(Node* child, int localZOrder, int tag);
    virtual void addChild(Node* child, int localZOrder, const std::string& name);
    virtual Node* getChildByTag(int tag) const;
    virtual Node* getChildByName(const std::string& name) const;
    template <class T>
    T getChildByTag(int tag) const {
        return dynamic_cast<T>(getChildByTag(tag));
    }
    // Depth-first search of the whole subtree.
    Node* findDescendantByTag(int tag) const;
    Vector<Node*>& getChildren() { return _children; }
    const Vector<Node*>& getChildren() const { return _children; }
    ssize_t getChildrenCount() const { return static_cast<ssize_t>(_children.size()); }
    Node* getParent() const { return _parent; }
    virtual void setParent(Node* parent) { _parent = parent; }
    virtual void removeChild(Node* child, bool cleanup = true);
    virtual void removeChildByTag(int tag, bool cleanup = true);
    virtual void removeChildByName(const std::string& name, bool cleanup = true);
    virtual void removeAllChildren();
    virtual void removeAllChildrenWithCleanup(bool cleanup);
    virtual void removeFromParent();
    virtual void removeFromParentAndCleanup(bool cleanup);
    virtual void reorderChild(Node* child, int localZOrder);
    // Index among the parent's children after sorting; used for draw (and touch) order.
    unsigned int getOrderOfArrival() const { return _orderOfArrival; }

    // --- identity -----------------------------------------------------------------------------------------
    virtual void setTag(int tag) { _tag = tag; }
    virtual int getTag() const { return _tag; }
    virtual void setName(const std::string& name) { _name = name; }
    virtual const std::string& getName() const { return _name; }
    virtual void setLocalZOrder(int z);
    virtual int getLocalZOrder() const { return _localZOrder; }
    void setZOrder(int z) { setLocalZOrder(z); }
    virtual void setGlobalZOrder(float z) { _globalZOrder = z; }
    virtual float getGlobalZOrder() const { return _globalZOrder; }
    void setUserData(void* data) { _userData = data; }
    void* getUserData() const { return _userData; }
    // A short type name for traces and tests ("Node", "Sprite", "Label", ...).
    virtual const char* getClassName() const { return "Node"; }

    // --- geometry -----------------------------------------------------------------------------------------
    virtual void setPosition(const Vec2& position);
    virtual void setPosition(float x, float y);
    virtual const Vec2& getPosition() const { return _position; }
    virtual void getPosition(float* x, float* y) const;
    virtual void setPositionX(float x);
    virtual void setPositionY(float y);
    virtual float getPositionX() const { return _position.x; }
    virtual float getPositionY() const { return _position.y; }
    virtual void setNormalizedPosition(const Vec2& position);
    virtual void setAnchorPoint(const Vec2& anchor);
    virtual const Vec2& getAnchorPoint() const { return _anchorPoint; }
    virtual Vec2 getAnchorPointInPoints() const;
    // When set (layers and scenes), the position places the lower-left corner whatever the anchor.
    virtual void setIgnoreAnchorPointForPosition(bool ignore);
    virtual bool isIgnoreAnchorPointForPosition() const { return _ignoreAnchorPointForPosition; }
    virtual void setContentSize(const Size& size);
    virtual const Size& getContentSize() const { return _contentSize; }
    virtual void setScale(float scale);
    virtual void setScale(float scaleX, float scaleY);
    virtual void setScaleX(float scaleX);
    virtual void setScaleY(float scaleY);
    virtual float getScale() const { return _scaleX; }
    virtual float getScaleX() const { return _scaleX; }
    virtual float getScaleY() const { return _scaleY; }
    virtual void setRotation(float degrees);
    virtual float getRotation() const { return _rotation; }
    virtual void setSkewX(float) {}
    virtual void setSkewY(float) {}

    virtual Rect getBoundingBox() const;
    virtual AffineTransform getNodeToParentAffineTransform() const;
    virtual AffineTransform getNodeToWorldAffineTransform() const;
    virtual AffineTransform getWorldToNodeAffineTransform() const;
    Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
    // Relative to the anchor point.
    Vec2 convertToNodeSpaceAR(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpaceAR(const Vec2& nodePoint) const;
    Vec2 convertTouchToNodeSpace(Touch* touch) const;
    Vec2 convertTouchToNodeSpaceAR(Touch* touch) const;

    // --- look -------------------------------------------------------------------------------------------
    virtual void setVisible(bool visible) { _visible = visible; }
    virtual bool isVisible() const { return _visible; }
    // Visible itself and along the whole parent chain.
    bool isVisibleInTree() const;
    virtual void setOpacity(unsigned char opacity);
    virtual unsigned char getOpacity() const { return _realOpacity; }
    virtual unsigned char getDisplayedOpacity() const { return _displayedOpacity; }
    virtual void setCascadeOpacityEnabled(bool enabled);
    virtual bool isCascadeOpacityEnabled() const { return _cascadeOpacityEnabled; }
    virtual void setColor(const Color3B& color);
    virtual const Color3B& getColor() const { return _realColor; }
    virtual const Color3B& getDisplayedColor() const { return _displayedColor; }
    virtual void setCascadeColorEnabled(bool enabled);
    virtual bool isCascadeColorEnabled() const { return _cascadeColorEnabled; }
    virtual void setOpacityModifyRGB(bool value) { _opacityModifyRGB = value; }
    virtual bool isOpacityModifyRGB() const { return _opacityModifyRGB; }
    virtual void updateDisplayedOpacity(unsigned char parentOpacity);
    virtual void updateDisplayedColor(const Color3B& parentColor);

    // --- lifecycle ---------------------------------------------------------------------------------------
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExitTransitionDidStart();
    virtual void onExit();
    virtual void cleanup();
    bool isRunning() const { return _running; }
    // True between onEnterTransitionDidFinish and onExitTransitionDidStart.
    bool isTransitionFinished() const { return _transitionFinished; }

    // --- scheduling ---------------------------------------------------------------------------------------
    Scheduler* getScheduler() const;
    virtual void update(float delta) {}
    void scheduleUpdate();
    void scheduleUpdateWithPriority(int priority);
    void unscheduleUpdate();
    bool isScheduledUpdate() const;
    void schedule(SEL_SCHEDULE selector);
    void schedule(SEL_SCHEDULE selector, float interval);
    void schedule(SEL_SCHEDULE selector, float interval, unsigned int repeat, float delay);
    void scheduleOnce(SEL_SCHEDULE selector, float delay);
    void schedule(const std::function<void(float)>& callback, const std::string& key);
    void schedule(const std::function<void(float)>& callback, float interval, const std::string& key);
    void schedule(const std::function<void(float)>& callback, float interval, unsigned int repeat,
                  float delay, const std::string& key);
    void scheduleOnce(const std::function<void(float)>& callback, float delay, const std::string& key);
    void unschedule(SEL_SCHEDULE selector);
    void unschedule(const std::string& key);
    bool isScheduled(SEL_SCHEDULE selector) const;
    bool isScheduled(const std::string& key) const;
    void unscheduleAllCallbacks();
    // Pauses or resumes this node's updates, timers, actions and event listeners. A pause holds for work
    // scheduled later too, until resume() (onExit pauses, onEnter resumes).
    virtual void pause();
    virtual void resume();
    bool isPaused() const { return _paused; }

    // --- actions ---------------------------------------------------------------------------------------
    ActionManager* getActionManager() const;
    virtual Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    void stopAllActionsByTag(int tag);
    Action* getActionByTag(int tag) const;
    ssize_t getNumberOfRunningActions() const;

    // --- events -----------------------------------------------------------------------------------------
    EventDispatcher* getEventDispatcher() const;

protected:
    Node();
    // Called when a child's z order changes or a child is added: re-sorts on demand.
    void sortAllChildren();
    virtual void onContentSizeChanged() {}

    Vec2 _position;
    Vec2 _anchorPoint;
    Size _contentSize;
    float _scaleX = 1.0f, _scaleY = 1.0f;
    float _rotation = 0.0f;
    bool _ignoreAnchorPointForPosition = false;
    int _localZOrder = 0;
    float _globalZOrder = 0;
    unsigned int _orderOfArrival = 0;
    int _tag = INVALID_TAG;
    std::string _name;
    void* _userData = nullptr;
    bool _visible = true;
    unsigned char _realOpacity = 255, _displayedOpacity = 255;
    Color3B _realColor = Color3B::WHITE, _displayedColor = Color3B::WHITE;
    bool _cascadeOpacityEnabled = false, _cascadeColorEnabled = false;
    bool _opacityModifyRGB = false;
    bool _running = false;
    bool _paused = false;
    bool _transitionFinished = false;
    bool _reorderChildDirty = false;
    Node* _parent = nullptr;
    Vector<Node*> _children;
};

}  // namespace korrin2d
