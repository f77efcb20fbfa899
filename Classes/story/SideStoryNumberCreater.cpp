/*
 * Puts together a badge from digit pictures and a background, leaving digit creation, layout and
 * the time display to NumberCreater.
 */
#include "story/SideStoryNumberCreater.h"

#include <algorithm>
#include <vector>

#include "korrin2d/base/Log.h"
#include "story/NumberCreater.h"

namespace {
const char* const kBadgeNumberPicture = "Numbers/Badge/sorelune_badge_number_%d.png";
const char* const kBadgePicture = "Numbers/Badge/sorelune_icon_badge.png";
constexpr int kBadgeMax = 99;
constexpr int kDigitZ = 1;
constexpr int kBadgeZ = 0;
}  // namespace

korrin2d::Sprite* SideStoryNumberCreater::createSprite(const std::string& file, int& cursor) {
    return NumberCreater::createSprite(file, cursor);
}

korrin2d::Layer* SideStoryNumberCreater::createBadge(int n) {
    // Clamping keeps the number to two digits: 120 shows 99 and -3 shows 0.
    const int value = std::clamp(n, 0, kBadgeMax);
    int cursor = 0;
    std::vector<korrin2d::Sprite*> digits;
    // The tens digit goes first and only from 10 up, so 42 gives 4 then 2, 7 gives a single 7, and
    // 0 still shows one digit. Both calls share the cursor, which starts at 0 for each badge.
    if (value >= 10) {
        digits.push_back(
            createSprite(korrin2d::StringUtils::format(kBadgeNumberPicture, value / 10), cursor));
    }
    digits.push_back(createSprite(korrin2d::StringUtils::format(kBadgeNumberPicture, value % 10), cursor));
    korrin2d::Layer* layer = NumberCreater::layoutPictures(digits, kDigitZ);

    // The badge lies behind the digits, centred on them; it does not change the layer's size.
    korrin2d::Sprite* badge = korrin2d::Sprite::create(kBadgePicture);
    if (badge) {
        // The size is known only after the digits are laid out. Halves are cut to whole units, so
        // a width of 45 puts the centre at 22.
        const korrin2d::Size size = layer->getContentSize();
        badge->setPosition(static_cast<int>(size.width) / 2, static_cast<int>(size.height) / 2);
        layer->addChild(badge, kBadgeZ);
    } else {
        korrin2d::log("SideStoryNumberCreater::createBadge missing picture %s", kBadgePicture);
    }
    return layer;
}

korrin2d::Layer* SideStoryNumberCreater::createTime(int hours, int minutes) {
    return NumberCreater::createTime(hours, minutes);
}
