// The view: a frame in screen pixels and a design resolution. With SHOW_ALL the whole design stays visible:
// one uniform scale min(frameW / designW, frameH / designH), the design centred in the frame. Touches from
// the platform arrive in screen pixels from the top-left corner and are converted to the y-up design space.
#pragma once

#include <string>

#include "korrin2d/base/Ref.h"
#include "korrin2d/math/Math.h"

namespace korrin2d {

enum class ResolutionPolicy { EXACT_FIT, NO_BORDER, SHOW_ALL, FIXED_HEIGHT, FIXED_WIDTH, UNKNOWN };

class GLView : public Ref {
public:
    static GLView* create(const std::string& viewName);
    static GLView* createWithRect(const std::string& viewName, const Rect& rect,
                                  float frameZoomFactor = 1.0f);
    static GLView* createWithFrameSize(const std::string& viewName, const Size& frameSize);
    bool initWithRect(const std::string& viewName, const Rect& rect, float frameZoomFactor);

    const std::string& getViewName() const { return _viewName; }
    void setFrameSize(float width, float height);
    const Size& getFrameSize() const { return _frameSize; }
    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    const Size& getDesignResolutionSize() const { return _designResolutionSize; }
    ResolutionPolicy getResolutionPolicy() const { return _policy; }
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;
    float getScaleX() const { return _scaleX; }
    float getScaleY() const { return _scaleY; }
    Rect getViewPortRect() const { return _viewPortRect; }
    bool isOpenGLReady() const { return true; }

    // Screen pixels (top-left origin) <-> design space.
    Vec2 screenToDesign(const Vec2& pixels) const;
    Vec2 designToScreen(const Vec2& design) const;

    // Platform touch entry points, in screen pixels from the top-left corner.
    void handleTouchBegan(float x, float y, int id = 0);
    void handleTouchMoved(float x, float y, int id = 0);
    void handleTouchEnded(float x, float y, int id = 0);
    void handleTouchCancelled(float x, float y, int id = 0);

    void end() {}

protected:
    GLView() = default;
    void updateDesignResolution();

    std::string _viewName;
    Size _frameSize;
    Size _designResolutionSize;
    ResolutionPolicy _policy = ResolutionPolicy::UNKNOWN;
    float _scaleX = 1, _scaleY = 1;
    Rect _viewPortRect;
};

}  // namespace korrin2d
