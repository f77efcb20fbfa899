/*
 * Draws a number as a row of overlapping digit pictures. createNum() splits the value into digits,
 * and createSprite() places each one and moves the shared x on for the next.
 */
#include "ad/SideStoryMovieAdNumberCreater.h"

#include <string>
#include <vector>

#include "korrin2d/base/Log.h"
#include "korrin2d/director/Director.h"

namespace {

float scaleOfWindow() {
    return korrin2d::Director::getInstance()->getWinSize().width / 640.0f;
}

}  // namespace

korrin2d::Sprite* SideStoryMovieAdNumberCreater::createSprite(const char* file, int& x) {
    korrin2d::Sprite* sprite = korrin2d::Sprite::create(file);
    if (!sprite) {
        korrin2d::log("SideStoryMovieAdNumberCreater::createSprite missing picture %s", file);
        return nullptr;
    }
    const korrin2d::Size size = sprite->getBoundingBox().size;
    sprite->setPosition(x + size.width / 2, size.height / 2);
    x = static_cast<int>(x + size.width - kOverlap * scaleOfWindow());
    return sprite;
}

korrin2d::Layer* SideStoryMovieAdNumberCreater::createNum(int n) {
    // Below 0 the remainder would name a picture that does not exist.
    const int value = n < 0 ? 0 : n;
    // Only the last two digits count, and a zero in the tens is dropped: 123 draws 23, 105 draws
    // 5.
    const int tens = (value / 10) % 10;
    std::vector<int> digits;
    if (tens >= 1) {
        digits.push_back(tens);
    }
    digits.push_back(value % 10);

    korrin2d::Layer* layer = korrin2d::Layer::create();
    const float overlap = kOverlap * scaleOfWindow();
    int x = 0;
    int width = 0;
    float height = 0;
    bool first = true;
    for (int digit : digits) {
        const std::string file = korrin2d::StringUtils::format(kDigitPicture, digit);
        korrin2d::Sprite* sprite = createSprite(file.c_str(), x);
        if (!sprite) {
            // A missing digit leaves x and `first` unchanged, so the next digit takes its place.
            continue;
        }
        layer->addChild(sprite);
        const korrin2d::Size size = sprite->getBoundingBox().size;
        // The first digit counts in full, later ones less the overlap. In a 640-wide window two
        // digits 30 wide are centred at 15 and 40, and the width is 30 + 25 = 55.
        width = static_cast<int>(width + size.width - (first ? 0.0f : overlap));
        height = size.height;
        first = false;
    }
    layer->setContentSize(korrin2d::Size(width, height));
    return layer;
}
