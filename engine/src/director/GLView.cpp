// The headless view: a frame size in pixels and the design resolution mapped onto it. Nothing is drawn; the
// view converts platform touches (screen pixels, top-left origin, y down) into the design space and hands
// them to the director's event dispatcher.
#include "korrin2d/director/GLView.h"

#include <algorithm>
#include <cmath>

#include "korrin2d/base/Log.h"
#include "korrin2d/director/Director.h"
#include "korrin2d/events/EventDispatcher.h"

namespace korrin2d {

namespace {
// A phone held upright, for views made without a size.
constexpr float kDefaultFrameWidth = 1080;
constexpr float kDefaultFrameHeight = 1920;
}  // namespace

GLView* GLView::create(const std::string& viewName) {
    return createWithRect(viewName, Rect(0, 0, kDefaultFrameWidth, kDefaultFrameHeight));
}

// Returns an autoreleased view, or null for a bad size. A caller that keeps it beyond the next
// pool clearing must retain it, as Director::setOpenGLView does.
GLView* GLView::createWithRect(const std::string& viewName, const Rect& rect, float frameZoomFactor) {
    auto* view = new GLView();
    if (view->initWithRect(viewName, rect, frameZoomFactor)) {
        view->autorelease();
        return view;
    }
    delete view;
    return nullptr;
}

GLView* GLView::createWithFrameSize(const std::string& viewName, const Size& frameSize) {
    return createWithRect(viewName, Rect(0, 0, frameSize.width, frameSize.height));
}

bool GLView::initWithRect(const std::string& viewName, const Rect& rect, float frameZoomFactor) {
    if (rect.size.width <= 0 || rect.size.height <= 0) {
        log("GLView::initWithRect bad frame size %.1f x %.1f", rect.size.width, rect.size.height);
        return false;
    }
    _viewName = viewName;
    // Only the rect's size counts; its origin is ignored. A 1080 x 1920 rect with zoom 0.5 gives a
    // 540 x 960 frame.
    setFrameSize(rect.size.width * frameZoomFactor, rect.size.height * frameZoomFactor);
    return true;
}

void GLView::setFrameSize(float width, float height) {
    _frameSize = Size(width, height);
    // Until a policy is chosen the design space follows the frame, so both scales come out as 1.
    if (_policy == ResolutionPolicy::UNKNOWN)
        _designResolutionSize = _frameSize;
    updateDesignResolution();
}

// A width or height of zero or less leaves the previous resolution and policy in place, which
// keeps the divisions in updateDesignResolution valid.
void GLView::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
    if (width <= 0 || height <= 0) {
        log("GLView::setDesignResolutionSize bad size %.1f x %.1f", width, height);
        return;
    }
    _designResolutionSize = Size(width, height);
    _policy = policy;
    updateDesignResolution();
}

// Recomputes the scales (frame pixels per design unit) and the viewport; it must run after any
// change of frame size, design size or policy. The examples below use a 1080 x 1920 frame and a
// 640 x 960 design, giving initial scales of 1.6875 and 2.
void GLView::updateDesignResolution() {
    if (_frameSize.width <= 0 || _designResolutionSize.width <= 0 || _designResolutionSize.height <= 0)
        return;
    _scaleX = _frameSize.width / _designResolutionSize.width;
    _scaleY = _frameSize.height / _designResolutionSize.height;
    switch (_policy) {
        // The smaller scale, 1.6875, keeps the whole design visible: the viewport is 1080 x 1620,
        // with 150 pixel bands above and below.
        case ResolutionPolicy::SHOW_ALL:
            _scaleX = _scaleY = std::min(_scaleX, _scaleY);
            break;
        // The larger scale, 2, fills the frame: the viewport is 1280 x 1920 with its origin at x =
        // -100, so both sides are cropped.
        case ResolutionPolicy::NO_BORDER:
            _scaleX = _scaleY = std::max(_scaleX, _scaleY);
            break;
        // Height stays 960 and the width becomes 1080 / 2 = 540, replacing the requested 640. A
        // later frame change recomputes it from the height alone.
        case ResolutionPolicy::FIXED_HEIGHT:
            _scaleX = _scaleY;
            _designResolutionSize.width = std::ceil(_frameSize.width / _scaleX);
            break;
        // Width stays 640 and the height becomes 1920 / 1.6875, rounded up from 1137.8 to 1138, so
        // the design never falls short of the frame.
        case ResolutionPolicy::FIXED_WIDTH:
            _scaleY = _scaleX;
            _designResolutionSize.height = std::ceil(_frameSize.height / _scaleY);
            break;
        // Both scales stay independent, so EXACT_FIT stretches the design when the aspect ratios
        // differ.
        case ResolutionPolicy::EXACT_FIT:
        case ResolutionPolicy::UNKNOWN:
            break;
    }
    // The design area in frame pixels, centred; its origin counts from the lower-left corner.
    float w = _designResolutionSize.width * _scaleX;
    float h = _designResolutionSize.height * _scaleY;
    _viewPortRect = Rect((_frameSize.width - w) / 2, (_frameSize.height - h) / 2, w, h);
}

// Only NO_BORDER crops the design, so only there does the visible part differ from it: 1080 / 2 by
// 1920 / 2, or 540 x 960, in the example above.
Size GLView::getVisibleSize() const {
    if (_policy == ResolutionPolicy::NO_BORDER)
        return Size(_frameSize.width / _scaleX, _frameSize.height / _scaleY);
    return _designResolutionSize;
}

Vec2 GLView::getVisibleOrigin() const {
    if (_policy == ResolutionPolicy::NO_BORDER) {
        Size visible = getVisibleSize();
        // Half of what is cropped: (640 - 540) / 2 = 50, so visible x runs from 50 to 590.
        return Vec2((_designResolutionSize.width - visible.width) / 2,
                    (_designResolutionSize.height - visible.height) / 2);
    }
    return Vec2::ZERO;
}

// Flips y before removing the viewport offset, since that origin counts from the bottom. With
// SHOW_ALL in the example, pixel (540, 960) becomes (320, 480), the design's centre. Touches on
// the bands give coordinates outside the design area; they are not clamped.
Vec2 GLView::screenToDesign(const Vec2& pixels) const {
    float yUp = _frameSize.height - pixels.y;
    return Vec2((pixels.x - _viewPortRect.origin.x) / _scaleX, (yUp - _viewPortRect.origin.y) / _scaleY);
}

// The inverse of screenToDesign: scale, add the offset, then flip y last.
Vec2 GLView::designToScreen(const Vec2& design) const {
    float yUp = design.y * _scaleY + _viewPortRect.origin.y;
    return Vec2(design.x * _scaleX + _viewPortRect.origin.x, _frameSize.height - yUp);
}

namespace {
// Converts here, so listeners receive design coordinates. The id passes through unchanged, because
// the dispatcher uses it to match later events to the touch that began.
void dispatch(const GLView* view, EventTouch::EventCode code, float x, float y, int id) {
    Director::getInstance()->getEventDispatcher()->dispatchTouch(code, view->screenToDesign(Vec2(x, y)), id);
}
}  // namespace

void GLView::handleTouchBegan(float x, float y, int id) {
    dispatch(this, EventTouch::EventCode::BEGAN, x, y, id);
}

void GLView::handleTouchMoved(float x, float y, int id) {
    dispatch(this, EventTouch::EventCode::MOVED, x, y, id);
}

void GLView::handleTouchEnded(float x, float y, int id) {
    dispatch(this, EventTouch::EventCode::ENDED, x, y, id);
}

void GLView::handleTouchCancelled(float x, float y, int id) {
    dispatch(this, EventTouch::EventCode::CANCELLED, x, y, id);
}

}  // namespace korrin2d
