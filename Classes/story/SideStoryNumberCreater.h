// The badge number (the rewarded-video button's count) and a time, drawn from digit pictures; see
// NumberCreater for the layer these builders return. Stateless; main thread only.
#pragma once

#include <string>

#include "korrin2d/scene/Layer.h"
#include "korrin2d/scene/Sprite.h"

class SideStoryNumberCreater {
public:
    // The badge digits of n, capped at 99, on the badge picture behind them. Negative numbers show 0.
    static korrin2d::Layer* createBadge(int n);
    static korrin2d::Layer* createTime(int hours, int minutes);
    static korrin2d::Sprite* createSprite(const std::string& file, int& cursor);
};
