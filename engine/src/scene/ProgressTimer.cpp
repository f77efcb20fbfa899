// The progress timer shows a part of its sprite. Headless: the visible part is computed (getVisibleRect) for
// a renderer and for tests; the sprite is held, not added as a child.
#include "korrin2d/scene/ProgressTimer.h"

#include <algorithm>
#include <cmath>

#include "korrin2d/base/Log.h"
#include "korrin2d/scene/Sprite.h"

namespace korrin2d {

ProgressTimer* ProgressTimer::create(Sprite* sprite) {
    ProgressTimer* timer = new ProgressTimer();
    if (timer->initWithSprite(sprite)) {
        timer->autorelease();
        return timer;
    }
    delete timer;
    return nullptr;
}

bool ProgressTimer::initWithSprite(Sprite* sprite) {
    if (!Node::init())
        return false;
    if (!sprite) {
        log("ProgressTimer::initWithSprite no sprite given");
        return false;
    }
    sprite->retain();
    K2D_SAFE_RELEASE(_sprite);
    _sprite = sprite;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setContentSize(sprite->getContentSize());
    _type = Type::RADIAL;
    _midpoint = Vec2(0.5f, 0.5f);
    _barChangeRate = Vec2(1, 1);
    _percentage = 0;
    _reverse = false;
    return true;
}

ProgressTimer::~ProgressTimer() {
    K2D_SAFE_RELEASE_NULL(_sprite);
}

void ProgressTimer::setPercentage(float percentage) {
    if (std::isnan(percentage))
        percentage = 0;
    _percentage = std::min(std::max(percentage, 0.0f), 100.0f);
}

Rect ProgressTimer::getVisibleRect() const {
    const Size& size = getContentSize();
    float alpha = _percentage / 100.0f;
    // Along an axis with change rate r the visible share is (1 - r) + r x alpha, spread around the midpoint
    // and pushed back inside the sprite where it would stick out.
    auto span = [alpha](float mid, float rate, float* lo, float* hi) {
        rate = std::min(std::max(rate, 0.0f), 1.0f);
        mid = std::min(std::max(mid, 0.0f), 1.0f);
        float half = ((1.0f - rate) + alpha * rate) * 0.5f;
        *lo = mid - half;
        *hi = mid + half;
        if (*lo < 0) {
            *hi -= *lo;
            *lo = 0;
        }
        if (*hi > 1) {
            *lo -= *hi - 1;
            *hi = 1;
        }
        *lo = std::max(*lo, 0.0f);
    };
    float x0, x1, y0, y1;
    span(_midpoint.x, _barChangeRate.x, &x0, &x1);
    span(_midpoint.y, _barChangeRate.y, &y0, &y1);
    return Rect(x0 * size.width, y0 * size.height, (x1 - x0) * size.width, (y1 - y0) * size.height);
}

}  // namespace korrin2d
