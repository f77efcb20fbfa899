// A scroll view: a clipping viewport of `viewSize` over a container node. The content offset is the
// container's position; it runs from minContainerOffset() (view size - container size, per axis, at most 0)
// to maxContainerOffset() (0, 0). Dragging moves the offset along the allowed directions; releasing clamps it
// back into range. The delegate hears every offset change.
#pragma once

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
    ScrollViewDelegate* getDelegate() const { return _delegate; }
    bool isDragging() const { return _dragging; }
    bool isTouchMoved() const { return _touchMoved; }
    // Whether `node` lies at least partly inside the visible viewport.
    bool isNodeVisible(Node* node) const;

    void addChild(Node* child, int zOrder, int tag) override;
    void addChild(Node* child, int zOrder, const std::string& name) override;
    using Node::addChild;

    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void onTouchCancelled(Touch* touch, Event* event) override;

protected:
    ScrollView() = default;
    // Touch slop: a touch that moved less than this is not a drag.
    static constexpr float kMoveInch = 7.0f;
    void relocateContainer();
    Rect getViewRect() const;

    Node* _container = nullptr;
    Size _viewSize;
    Direction _direction = Direction::BOTH;
    bool _bounceable = true;
    bool _clipping = true;
    bool _dragging = false;
    bool _touchMoved = false;
    Vec2 _touchPoint;
    ScrollViewDelegate* _delegate = nullptr;
};

}  // namespace korrin2d
