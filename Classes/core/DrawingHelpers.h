// Free functions that draw the recurring widgets: the plain text button of the debug screens, a coloured box
// with a scrolling multi-line text, and pictures recoloured to one flat colour (still or pulsing forever).
// Main thread only.
#pragma once

#include <string>

#include "core/CustomMenu.h"
#include "korrin2d/math/Math.h"
#include "korrin2d/scene/Layer.h"
#include "korrin2d/scene/Menu.h"
#include "korrin2d/scene/Sprite.h"

// A white rectangle button of `size` with the text in black at its centre, a grey press rectangle and the OK
// sound.
CustomMenu* createBtn(const std::string& text, const korrin2d::Size& size, korrin2d::Ref* target,
                      korrin2d::SEL_MenuHandler selector);

// A colour layer of `size` holding (z 1, tag 100) a scroll view over the text, one label per line. The
// content is at least as wide as the box, so a longer line scrolls sideways. Without useOffset the first
// line starts at the top of the box.
korrin2d::LayerColor* createScrollView(const korrin2d::Size& size, const korrin2d::Color4B& background,
                                       const std::string& text, float fontSize,
                                       const korrin2d::Color3B& textColor, const korrin2d::Vec2& offset,
                                       bool useOffset);

// The picture with every visible pixel recoloured (every pixel when it has no alpha channel); `alpha` other
// than -1 also sets the alpha of the visible pixels. A picture that cannot be read or decoded gives an empty
// sprite (and a log line).
korrin2d::Sprite* createFillSprite(const std::string& file, const korrin2d::Color3B& color);
korrin2d::Sprite* createFillSprite(const std::string& file, const korrin2d::Color3B& color, int alpha);

// A recoloured copy, blended additively, that pulses forever: up to opacity 192 in 0.4 s, 0.2 s held, down to
// 0 in 0.4 s; one cycle a second. The caller places it over the button it makes glow.
korrin2d::Sprite* createFillSpriteWithFlashing(const std::string& file, const korrin2d::Color3B& color);
