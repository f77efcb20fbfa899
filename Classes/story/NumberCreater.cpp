/*
 * Turns a counter or a time into a list of picture files, loads them in order with createSprite,
 * and collects them in one layer with layoutPictures. An integer cursor passed by reference
 * carries the left edge from one picture to the next. The sprites carry an extra retain between
 * the two steps, so whatever createSprite returns has to go through layoutPictures exactly once.
 */
#include "story/NumberCreater.h"

#include <algorithm>
#include <vector>

#include "core/DrawingHelpers.h"
#include "korrin2d/base/Log.h"

namespace {

const char* const kNumberPicture = "Numbers/sorelune_num_number_%d.png";
const char* const kPlusPicture = "Numbers/sorelune_num_over_plus.png";
const char* const kTimeNumberPicture = "Numbers/sorelune_time_number_%d.png";
const char* const kTimeColonPicture = "Numbers/sorelune_time_colon.png";
const char* const kTimeHyphenPicture = "Numbers/sorelune_time_hyphen.png";
constexpr int kCounterMax = 99;

std::string digitFile(const char* format, int digit) {
    return korrin2d::StringUtils::format(format, digit);
}

}  // namespace

korrin2d::Sprite* NumberCreater::createSprite(const std::string& file, int& cursor) {
    korrin2d::Sprite* sprite = korrin2d::Sprite::create(file);
    if (!sprite) {
        korrin2d::log("NumberCreater::createSprite missing picture %s", file.c_str());
        return nullptr;
    }
    const korrin2d::Size size = sprite->getContentSize();
    // Widths of 20 and 12 give centres at 10 and 26 and leave the cursor at 32.
    sprite->setPosition(cursor + size.width / 2, size.height / 2);
    sprite->retain();
    cursor = static_cast<int>(cursor + size.width);
    return sprite;
}

korrin2d::Layer* NumberCreater::layoutPictures(const std::vector<korrin2d::Sprite*>& pictures, int z) {
    korrin2d::Layer* layer = korrin2d::Layer::create();
    int width = 0;
    float height = 0;
    for (korrin2d::Sprite* picture : pictures) {
        if (!picture) {
            continue;
        }
        // The layer takes its own reference in addChild, so the creation retain can be dropped
        // only after it. If no picture could be loaded, the layer's size is 0 by 0.
        layer->addChild(picture, z);
        picture->release();
        width = static_cast<int>(width + picture->getContentSize().width);
        height = picture->getContentSize().height;
    }
    layer->setContentSize(korrin2d::Size(width, static_cast<int>(height)));
    return layer;
}

korrin2d::Layer* NumberCreater::createNum(int n, bool flash) {
    const int value = std::clamp(n, 0, kCounterMax);
    int cursor = 0;
    std::vector<std::string> files;
    // No leading zero: 7 gives one picture and 42 gives two.
    if (value >= 10) {
        files.push_back(digitFile(kNumberPicture, value / 10));
    }
    files.push_back(digitFile(kNumberPicture, value % 10));
    // Tests n, since value has already lost the excess: 99 shows "99" and 100 shows "99" with the
    // plus.
    if (n > kCounterMax) {
        files.push_back(kPlusPicture);
    }
    std::vector<korrin2d::Sprite*> pictures;
    for (const std::string& file : files) {
        korrin2d::Sprite* picture = createSprite(file, cursor);
        if (picture && flash) {
            // The glow is a child of its digit, so it is centred in the digit's own coordinates
            // and moves with it.
            korrin2d::Sprite* glow = createFillSpriteWithFlashing(file, korrin2d::Color3B(255, 255, 255));
            if (glow) {
                const korrin2d::Size size = picture->getContentSize();
                glow->setPosition(size.width / 2, size.height / 2);
                picture->addChild(glow, 0);
            }
        }
        pictures.push_back(picture);
    }
    return layoutPictures(pictures, 0);
}

// 1 hour 5 minutes gives 01:05. Minutes are not carried into hours, so 0 and 75 show 00:75, and a
// negative part beside a positive one shows as 00.
korrin2d::Layer* NumberCreater::createTime(int hours, int minutes) {
    std::vector<std::string> files;
    if (hours > 0 || minutes > 0) {
        const int h = std::clamp(hours, 0, 99);
        const int m = std::clamp(minutes, 0, 99);
        files = {digitFile(kTimeNumberPicture, h / 10), digitFile(kTimeNumberPicture, h % 10),
                 kTimeColonPicture, digitFile(kTimeNumberPicture, m / 10),
                 digitFile(kTimeNumberPicture, m % 10)};
    } else {
        files = {kTimeHyphenPicture, kTimeHyphenPicture, kTimeColonPicture, kTimeHyphenPicture,
                 kTimeHyphenPicture};
    }
    int cursor = 0;
    std::vector<korrin2d::Sprite*> pictures;
    for (const std::string& file : files) {
        pictures.push_back(createSprite(file, cursor));
    }
    return layoutPictures(pictures, 0);
}
