// A scroll view: a clipping viewport of `viewSize` over a container node. The content offset is the
// container's position (the container is placed by its lower-left corner); it runs from minContainerOffset()
// (view size - container size, per axis) to maxContainerOffset() (0, 0). A container smaller than the view
// rests at the view's left edge and at its top (offset x 0, offset y view height - container height).
// Dragging (after a slop of kMoveInch) moves the offset along the allowed directions; releasing clamps it
// back into range. setContentOffset without animation clamps only when the view is not bounceable. The
// delegate hears every offset change. Children added to the view go into its container.
#pragma once

#include "korrin2d/base/WeakReceiver.h"
#include "korrin2d/scene/Layer.h"

namespace korrin2d {

class ScrollView;

class ScrollViewDelegate {
public:
    virtual ~ScrollViewDelegate() = default;
    virtual void scrollViewDidScroll(ScrollView* view) {}
    virtual void scrollViewDidZoom(ScrollView* view) {}
};

class ScrollView : public Layer {
public:
    enum class Direction { NONE = -1, HORIZONTAL = 0, VERTICAL, BOTH };

    static ScrollView* create();
    static ScrollView* create(Size size, Node* container = nullptr);
    bool init() override;
    virtual bool initWithViewSize(Size size, Node* container = nullptr);
    ~ScrollView() override;
    const char* getClassName() const override { return "ScrollView"; }

    void setContentOffset(Vec2 offset, bool animated = false);
    Vec2 getContentOffset() const;
    void setContentOffsetInDuration(Vec2 offset, float duration);
    Vec2 minContainerOffset() const;
    Vec2 maxContainerOffset() const;

    void setViewSize(Size size);
    Size getViewSize() const { return _viewSize; }
    void setContainer(Node* container);
    Node* getContainer() const { return _container; }
    // The scroll view's content size is its container's size.
    void setContentSize(const Size& size) override;
    const Size& getContentSize() const override;

    void setDirection(Direction direction) { _direction = direction; }
    Direction getDirection() const { return _direction; }
    void setBounceable(bool bounceable) { _bounceable = bounceable; }
    bool isBounceable() const { return _bounceable; }
    void setClippingToBounds(bool clipping) { _clipping = clipping; }
    bool isClippingToBounds() const { return _clipping; }
    void setDelegate(ScrollViewDelegate* delegate) { _delegate = delegate; }
    ScrollViewDelegate* getDelegate() const { return _delegate.quiet(); }
    bool isDragging() const { return _dragging; }
    bool isTouchMoved() const { return _touchMoved; }
    // Whether `node` lies at least partly inside the visible viewport.
    bool isNodeVisible(Node* node) const;

    void addChild(Node* child) override;
    void addChild(Node* child, int zOrder) override;
    void addChild(Node* child, int zOrder, int tag) override;
    void addChild(Node* child, int zOrder, const std::string& name) override;

    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void onTouchCancelled(Touch* touch, Event* event) override;

protected:
    ScrollView() = default;
    // Touch slop: a touch that moved less than this is not a drag.
    static constexpr float kMoveInch = 7.0f;
    void relocateContainer();
    // The view's rectangle in world space.
    Rect getViewRect() const;
    // `offset` clamped into the range along the scrolling directions.
    Vec2 clampedOffset(Vec2 offset) const;
    // Moves the container and tells the delegate.
    void applyOffset(Vec2 offset);

    Node* _container = nullptr;
    Size _viewSize;
    Direction _direction = Direction::BOTH;
    bool _bounceable = true;
    bool _clipping = true;
    bool _dragging = false;
    bool _touchMoved = false;
    Vec2 _touchPoint;
    WeakReceiver<ScrollViewDelegate> _delegate{"ScrollView delegate"};
};

}  // namespace korrin2d
