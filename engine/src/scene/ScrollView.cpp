// The scroll view: the content offset is the container's position in the view's space. Headless, so the
// clipping flag is only kept for a renderer; touches move the container, and the delegate hears each change.
#include "korrin2d/scene/ScrollView.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "korrin2d/director/Director.h"

namespace korrin2d {

namespace {

// The immediate and the animated path share this one key, so either can stop an animation that is
// still running.
const char* const kAnimatedScrollKey = "ScrollView::animatedScroll";
// Seconds that an animated setContentOffset() takes.
constexpr float kBounceDuration = 0.15f;

}  // namespace

ScrollView* ScrollView::create() {
    return create(Size(200, 200), nullptr);
}

ScrollView* ScrollView::create(Size size, Node* container) {
    ScrollView* view = new ScrollView();
    if (view->initWithViewSize(size, container)) {
        view->autorelease();
        return view;
    }
    delete view;
    return nullptr;
}

bool ScrollView::init() {
    return initWithViewSize(Size(200, 200), nullptr);
}

bool ScrollView::initWithViewSize(Size size, Node* container) {
    if (!Layer::init())
        return false;
    _direction = Direction::BOTH;
    _bounceable = true;
    _clipping = true;
    _dragging = false;
    _touchMoved = false;
    _delegate = nullptr;
    Node* content = container ? container : Layer::create();
    setContainer(content);
    setViewSize(size);
    setTouchEnabled(true);
    return true;
}

ScrollView::~ScrollView() = default;

// Null and the current container are ignored, so a container can be replaced here but not taken
// away. The old one is removed with cleanup.
void ScrollView::setContainer(Node* container) {
    if (!container || container == _container)
        return;
    // The container is placed by its lower-left corner, so its position is the content offset.
    container->retain();
    if (_container)
        Node::removeChild(_container, true);
    _container = container;
    _container->setIgnoreAnchorPointForPosition(false);
    _container->setAnchorPoint(Vec2(0, 0));
    Layer::addChild(_container, 0, Node::INVALID_TAG);
    // The reference taken above keeps the new container alive while the old one is removed, even
    // if it was inside it. It is dropped only after the node is attached to the view.
    container->release();
}

void ScrollView::setViewSize(Size size) {
    _viewSize = size;
    // The node's own size is the viewport; getContentSize() answers the container's.
    Node::setContentSize(size);
}

// Resizes what is scrolled, not the viewport, which changes through setViewSize(). Until a
// container exists the size goes to the node itself.
void ScrollView::setContentSize(const Size& size) {
    if (_container) {
        _container->setContentSize(size);
        return;
    }
    Node::setContentSize(size);
}

const Size& ScrollView::getContentSize() const {
    return _container ? _container->getContentSize() : Node::getContentSize();
}

Vec2 ScrollView::getContentOffset() const {
    return _container ? _container->getPosition() : Vec2::ZERO;
}

// The offset at which the container's right and top edges meet those of the view. A view 200 wide
// over a container 500 wide at scale 1 gives -300; a container 100 wide gives +100, which is above
// the maximum of 0.
Vec2 ScrollView::minContainerOffset() const {
    if (!_container)
        return Vec2::ZERO;
    const Size& size = _container->getContentSize();
    return Vec2(_viewSize.width - size.width * _container->getScaleX(),
                _viewSize.height - size.height * _container->getScaleY());
}

Vec2 ScrollView::maxContainerOffset() const {
    return Vec2::ZERO;
}

// With a view of 200 and a container of 500 the range is -300 to 0, so 50 becomes 0 and -400
// becomes -300. With a container of 100 the minimum is 100 and the maximum 0: x applies the
// maximum last and ends at 0, y applies the minimum last and ends at 100. An axis outside the
// direction passes unchanged.
Vec2 ScrollView::clampedOffset(Vec2 offset) const {
    Vec2 min = minContainerOffset();
    Vec2 max = maxContainerOffset();
    // A container narrower than the view rests at the left, one lower than the view at the top.
    if (_direction == Direction::BOTH || _direction == Direction::HORIZONTAL)
        offset.x = std::min(std::max(offset.x, min.x), max.x);
    if (_direction == Direction::BOTH || _direction == Direction::VERTICAL)
        offset.y = std::max(std::min(offset.y, max.y), min.y);
    return offset;
}

// While bouncing is on, an offset outside the range is accepted here, and relocateContainer()
// pulls it back when the drag ends.
void ScrollView::setContentOffset(Vec2 offset, bool animated) {
    if (animated) {
        setContentOffsetInDuration(offset, kBounceDuration);
        return;
    }
    if (!_container)
        return;
    // A running animation would overwrite this offset at its next step.
    unschedule(kAnimatedScrollKey);
    if (!_bounceable)
        offset = clampedOffset(offset);
    applyOffset(offset);
}

// Needs a container, which the callers check. The delegate is told after the move, so it reads the
// new offset.
void ScrollView::applyOffset(Vec2 offset) {
    _container->setPosition(offset);
    if (_delegate)
        _delegate->scrollViewDidScroll(this);
}

void ScrollView::setContentOffsetInDuration(Vec2 offset, float duration) {
    if (!_container)
        return;
    unschedule(kAnimatedScrollKey);
    // Only a running view steps its animation; otherwise the offset is simply set.
    if (duration <= 0 || !isRunning()) {
        applyOffset(offset);
        return;
    }
    Vec2 from = _container->getPosition();
    // The step captures by value, so the running time lives in a shared float that persists
    // between calls. Going from y 0 to -300 in 0.15 s with steps of 0.05 s gives -100, -200 and
    // -300.
    auto elapsed = std::make_shared<float>(0.0f);
    schedule(
        [this, from, offset, duration, elapsed](float dt) {
            *elapsed += dt;
            float t = std::min(*elapsed / duration, 1.0f);
            if (t >= 1.0f)
                unschedule(kAnimatedScrollKey);
            applyOffset(from + (offset - from) * t);
        },
        kAnimatedScrollKey);
}

// Moves the container into range at once, without animation; the delegate hears of it only if the
// offset really changes.
void ScrollView::relocateContainer() {
    if (!_container)
        return;
    Vec2 current = _container->getPosition();
    Vec2 target = clampedOffset(current);
    if (target != current)
        applyOffset(target);
}

Rect ScrollView::getViewRect() const {
    return getNodeToWorldAffineTransform().applyToRect(Rect(0, 0, _viewSize.width, _viewSize.height));
}

// The bounding box is in the parent's space, so it is brought to world space before it is compared
// with the view. Only the geometry is tested, not whether the node is shown.
bool ScrollView::isNodeVisible(Node* node) const {
    if (!node)
        return false;
    Rect viewRect = getViewRect();
    Rect box = node->getBoundingBox();
    Node* parent = node->getParent();
    Rect worldBox = parent ? parent->getNodeToWorldAffineTransform().applyToRect(box) : box;
    return viewRect.intersectsRect(worldBox);
}

// Children given to the view land in the container and so scroll with it; the container itself has
// to become a child of the view.
void ScrollView::addChild(Node* child, int zOrder, int tag) {
    if (_container && child != _container) {
        _container->addChild(child, zOrder, tag);
        return;
    }
    Layer::addChild(child, zOrder, tag);
}

void ScrollView::addChild(Node* child, int zOrder, const std::string& name) {
    if (_container && child != _container) {
        _container->addChild(child, zOrder, name);
        return;
    }
    Layer::addChild(child, zOrder, name);
}

void ScrollView::addChild(Node* child) {
    addChild(child, child->getLocalZOrder(), child->getTag());
}

void ScrollView::addChild(Node* child, int zOrder) {
    addChild(child, zOrder, child->getTag());
}

// One finger drags at a time: while a drag is on, further touches are refused, as are touches on a
// hidden view or outside the viewport.
bool ScrollView::onTouchBegan(Touch* touch, Event* /*event*/) {
    if (!isVisibleInTree() || _dragging || !_container)
        return false;
    if (!getViewRect().containsPoint(touch->getLocation()))
        return false;
    // Putting a finger down stops an animated scroll where it stands.
    unschedule(kAnimatedScrollKey);
    _touchPoint = convertTouchToNodeSpace(touch);
    _touchMoved = false;
    _dragging = true;
    return true;
}

void ScrollView::onTouchMoved(Touch* touch, Event* /*event*/) {
    if (!_dragging || !isVisibleInTree())
        return;
    // Measured in the view's own space, which does not move when the container does.
    Vec2 point = convertTouchToNodeSpace(touch);
    Vec2 move = point - _touchPoint;
    float distance = 0;
    switch (_direction) {
        case Direction::VERTICAL:
            distance = move.y;
            break;
        case Direction::HORIZONTAL:
            distance = move.x;
            break;
        default:
            distance = move.length();
            break;
    }
    if (!_touchMoved) {
        if (_direction == Direction::NONE || std::fabs(distance) < kMoveInch)
            return;
        // The slop itself does not scroll: the drag starts from here.
        move = Vec2::ZERO;
    }
    // Follows the finger even when it is outside the viewport, so the container does not jump by
    // the missed distance when the finger comes back.
    _touchPoint = point;
    _touchMoved = true;
    if (!getViewRect().containsPoint(touch->getLocation()))
        return;
    if (_direction == Direction::VERTICAL)
        move.x = 0;
    else if (_direction == Direction::HORIZONTAL)
        move.y = 0;
    else if (_direction == Direction::NONE)
        return;
    if (move != Vec2::ZERO)
        setContentOffset(_container->getPosition() + move);
}

void ScrollView::onTouchEnded(Touch* /*touch*/, Event* /*event*/) {
    if (!_dragging)
        return;
    if (_touchMoved)
        relocateContainer();
    _dragging = false;
    _touchMoved = false;
}

// Unlike a normal end, this relocates even if the finger never passed the slop.
void ScrollView::onTouchCancelled(Touch* /*touch*/, Event* /*event*/) {
    if (!_dragging)
        return;
    relocateContainer();
    _dragging = false;
    _touchMoved = false;
}

}  // namespace korrin2d
