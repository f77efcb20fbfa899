// Numbers drawn from digit pictures: a layer holding the pictures side by side whose content size is their
// total size (sum of widths, height of the last picture, both whole numbers), so that a caller can place
// it like one sprite. Stateless; main thread only.
#pragma once

#include <string>
#include <vector>

#include "korrin2d/scene/Layer.h"
#include "korrin2d/scene/Sprite.h"

class NumberCreater {
public:
    // The counter n: its value capped at 99, followed by a plus sign from 100 on. With flash each picture
    // pulses with a white copy of itself. Negative numbers show 0.
    static korrin2d::Layer* createNum(int n, bool flash);
    // Hours and minutes as two digits each around a colon, or hyphens in place of the digits when both are
    // 0 or less.
    static korrin2d::Layer* createTime(int hours, int minutes);
    // One picture centred at (cursor + width / 2, height / 2), retained for the caller; the cursor advances
    // by the picture's whole width. Null, with the cursor unchanged, when the picture cannot be loaded.
    static korrin2d::Sprite* createSprite(const std::string& file, int& cursor);
    // Adds pictures made by createSprite to a new layer from left to right at z-order z, drops their
    // creation retain and sets the layer's content size from them. Null entries are skipped.
    static korrin2d::Layer* layoutPictures(const std::vector<korrin2d::Sprite*>& pictures, int z);
};
