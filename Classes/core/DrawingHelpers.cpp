/*
 * Builds ready-made interface pieces: a text button, a scrolling text box, and sprites whose
 * picture is filled with one colour, optionally flashing. The functions keep no state between
 * calls. The fill works on the decoded pixels in memory before they become a texture, and the
 * flashing sprite is a filled one with an endless fade cycle on top.
 */
#include "core/DrawingHelpers.h"

#include <algorithm>

#include "core/Utility.h"
#include "korrin2d/actions/Actions.h"
#include "korrin2d/base/Log.h"
#include "korrin2d/director/Director.h"
#include "korrin2d/files/Image.h"
#include "korrin2d/files/Texture2D.h"
#include "korrin2d/scene/Label.h"
#include "korrin2d/scene/ScrollView.h"

using korrin2d::Color3B;
using korrin2d::Color4B;
using korrin2d::Label;
using korrin2d::LayerColor;
using korrin2d::Size;
using korrin2d::Sprite;
using korrin2d::TextHAlignment;
using korrin2d::TextVAlignment;
using korrin2d::Vec2;

namespace {

constexpr int kScrollViewTag = 100;
constexpr float kDesignWidth = 640.0f;
constexpr float kButtonFontSize = 16.0f;
// Not delivered with the app: the engine falls back to its default font.
constexpr const char* kButtonFont = "aaa";
// Marks that no alpha was given; it lies outside 0-255, so 0 remains a usable alpha.
constexpr int kNoAlpha = -1;

constexpr unsigned char kFlashOpacity = 192;
constexpr float kFlashFade = 0.4f;
constexpr float kFlashHold = 0.2f;

Label* lineLabel(const std::string& line, float fontSize) {
    return Label::createWithTTF(line, "", fontSize, Size::ZERO, TextHAlignment::CENTER, TextVAlignment::TOP);
}

}  // namespace

CustomMenu* createBtn(const std::string& text, const Size& size, korrin2d::Ref* target,
                      korrin2d::SEL_MenuHandler selector) {
    CustomMenu* button = CustomMenu::create(size, Color3B(255, 255, 255), 255.0f, target, selector,
                                            Color4B(128, 128, 128, 128), true);
    if (button == nullptr) {
        return nullptr;
    }
    // Scales with the window: 640 wide gives 16, 960 wide gives 24.
    const float fontSize =
        korrin2d::Director::getInstance()->getWinSize().width / kDesignWidth * kButtonFontSize;
    Label* label = Label::createWithTTF(text, kButtonFont, fontSize, size, TextHAlignment::CENTER,
                                        TextVAlignment::CENTER);
    if (label != nullptr) {
        label->setColor(Color3B(0, 0, 0));
        label->setAnchorPoint(Vec2(0.5f, 0.5f));
        label->setPosition(Vec2(size.width / 2, size.height / 2));
        if (CustomMenuItem* item = button->getItem()) {
            // At z 1 the text stays above the press overlay, which CustomMenuItem adds at z 0.
            item->addChild(label, 1);
        }
    }
    return button;
}

// Adds up all line heights first, because the labels are placed downwards from the top of a
// container whose height must already be known. The scroll view sits in the returned layer under
// tag 100.
LayerColor* createScrollView(const Size& size, const Color4B& background, const std::string& text,
                             float fontSize, const Color3B& textColor, const Vec2& offset, bool useOffset) {
    LayerColor* result = LayerColor::create(background, size.width, size.height);
    const std::vector<std::string> lines = split(text, '\n');

    LayerColor* container = LayerColor::create(Color4B(0, 0, 0, 0));
    container->setAnchorPoint(Vec2(0, 1));
    container->setPosition(Vec2(0, 0));

    // Starts at the view width, so short lines do not make the container narrower than the view; a
    // longer line widens it and can be scrolled sideways.
    float contentWidth = size.width;
    float contentHeight = 0;
    for (const std::string& line : lines) {
        if (Label* measure = lineLabel(line, fontSize)) {
            contentWidth = std::max(contentWidth, measure->getContentSize().width);
            contentHeight += measure->getContentSize().height;
        }
    }
    container->setContentSize(Size(contentWidth, contentHeight));

    for (size_t n = 0; n < lines.size(); ++n) {
        Label* label = lineLabel(lines[n], fontSize);
        if (label == nullptr) {
            continue;
        }
        label->setAnchorPoint(Vec2(0, 1));
        // The anchor is the upper left corner and y grows upwards: with three lines of height 20,
        // contentHeight is 60 and the tops lie at 60, 40 and 20.
        label->setPosition(Vec2(0, contentHeight - static_cast<float>(n) * label->getContentSize().height));
        label->setColor(textColor);
        container->addChild(label);
    }

    korrin2d::ScrollView* scroll = korrin2d::ScrollView::create(size, container);
    scroll->setAnchorPoint(Vec2(0, 1));
    scroll->setPosition(Vec2(0, 0));
    // Without a given offset the first line shows at the top: a view 200 high and content of 500
    // give -300, which puts the content's upper edge at 200.
    scroll->setContentOffset(useOffset ? offset : Vec2(0, size.height - contentHeight), false);
    scroll->setViewSize(size);
    result->addChild(scroll, 1, kScrollViewTag);
    scroll->setDirection(korrin2d::ScrollView::Direction::BOTH);
    scroll->setTouchMode(korrin2d::Touch::DispatchMode::ONE_BY_ONE);
    scroll->setTouchEnabled(true);
    return result;
}

Sprite* createFillSprite(const std::string& file, const Color3B& color) {
    return createFillSprite(file, color, kNoAlpha);
}

// Falls back to an empty sprite on failure, which createFillSpriteWithFlashing relies on, as it
// uses the result unchecked.
Sprite* createFillSprite(const std::string& file, const Color3B& color, int alpha) {
    korrin2d::Image* image = new korrin2d::Image();
    if (!image->initWithImageFile(file) || image->getData() == nullptr) {
        korrin2d::log("createFillSprite: cannot decode [%s]; an empty sprite stands in", file.c_str());
        image->release();
        return Sprite::create();
    }
    const unsigned int width = static_cast<unsigned int>(image->getWidth());
    const unsigned int height = static_cast<unsigned int>(image->getHeight());
    const bool hasAlpha = image->hasAlpha();
    korrin2d::log("*** filename[%s]: m_pixcelW = %u, m_pixcelH = %u, [%u] hasAlpha=%d", file.c_str(), width,
                  height, width * height, hasAlpha ? 1 : 0);

    unsigned char* pixel = image->getData();
    const size_t count = static_cast<size_t>(width) * height;
    for (size_t i = 0; i < count; ++i, pixel += 4) {
        // Fully transparent pixels keep their alpha of 0; otherwise a given alpha would make the
        // picture's empty surroundings visible.
        if (hasAlpha && pixel[3] == 0) {
            continue;
        }
        pixel[0] = color.r;
        pixel[1] = color.g;
        pixel[2] = color.b;
        // A given alpha replaces the pixel's own instead of multiplying it: with 128, pixels of
        // alpha 40 and 255 both end at 128. Pictures without an alpha channel ignore it.
        if (hasAlpha && alpha != kNoAlpha) {
            pixel[3] = static_cast<unsigned char>(std::clamp(alpha, 0, 255));
        }
    }

    korrin2d::Texture2D* texture = new korrin2d::Texture2D();
    const bool made = texture->initWithImage(image);
    image->release();
    if (!made) {
        korrin2d::log("createFillSprite: cannot make a texture of [%s]; an empty sprite stands in",
                      file.c_str());
        texture->release();
        return Sprite::create();
    }
    Sprite* sprite = Sprite::createWithTexture(texture);
    texture->release();
    return sprite ? sprite : Sprite::create();
}

Sprite* createFillSpriteWithFlashing(const std::string& file, const Color3B& color) {
    Sprite* sprite = createFillSprite(file, color);
    // Additive blending: the sprite brightens what lies beneath it.
    sprite->setBlendFunc({korrin2d::GL_SRC_ALPHA, korrin2d::GL_ONE});
    sprite->setOpacityModifyRGB(true);
    sprite->setOpacity(0);
    // One cycle lasts 1.0 s: 0.4 up to opacity 192, 0.2 held, 0.4 down to 0, then a zero delay.
    // The ScaleTo steps bring the sprite to scale 1 during the first fade, whatever scale it had.
    auto* cycle = korrin2d::Sequence::create(
        korrin2d::Spawn::create(korrin2d::FadeTo::create(kFlashFade, kFlashOpacity),
                                korrin2d::ScaleTo::create(kFlashFade, 1.0f), nullptr),
        korrin2d::DelayTime::create(kFlashHold),
        korrin2d::Spawn::create(korrin2d::FadeTo::create(kFlashFade, 0),
                                korrin2d::ScaleTo::create(kFlashFade, 1.0f), nullptr),
        korrin2d::DelayTime::create(0.0f), nullptr);
    sprite->runAction(korrin2d::RepeatForever::create(cycle));
    return sprite;
}
