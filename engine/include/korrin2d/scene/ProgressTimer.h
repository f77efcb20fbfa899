// A progress timer showing a part of a sprite. Bar type: the visible part grows from the midpoint along the
// bar change rate (midpoint (0,0) and rate (1,0) fill from the left).
#pragma once

#include "korrin2d/scene/Node.h"

namespace korrin2d {

class Sprite;

class ProgressTimer : public Node {
public:
    enum class Type { RADIAL, BAR };

    static ProgressTimer* create(Sprite* sprite);
    bool initWithSprite(Sprite* sprite);
    ~ProgressTimer() override;
    const char* getClassName() const override { return "ProgressTimer"; }

    void setType(Type type) { _type = type; }
    Type getType() const { return _type; }
    void setMidpoint(const Vec2& midpoint) { _midpoint = midpoint; }
    Vec2 getMidpoint() const { return _midpoint; }
    void setBarChangeRate(const Vec2& rate) { _barChangeRate = rate; }
    Vec2 getBarChangeRate() const { return _barChangeRate; }
    // Clamped to 0..100.
    void setPercentage(float percentage);
    float getPercentage() const { return _percentage; }
    void setReverseDirection(bool reverse) { _reverse = reverse; }
    bool isReverseDirection() const { return _reverse; }
    Sprite* getSprite() const { return _sprite; }
    // The visible part of the sprite's rectangle for the bar type, in the timer's space.
    Rect getVisibleRect() const;

protected:
    ProgressTimer() = default;
    Sprite* _sprite = nullptr;
    Type _type = Type::RADIAL;
    Vec2 _midpoint{0.5f, 0.5f};
    Vec2 _barChangeRate{1, 1};
    float _percentage = 0;
    bool _reverse = false;
};

}  // namespace korrin2d
