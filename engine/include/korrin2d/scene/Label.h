// Labels. Headless text metrics are deterministic: every UTF-8 character advances 0.5 x font size, a line is
// 1.2 x font size high; "\n" breaks a line; with a width set, text wraps at that width (at spaces where it
// can, else between characters). The content size is the dimensions when both are set, else the measured
// text (width from the widest line when no width is set).
#pragma once

#include <string>
#include <vector>

#include "korrin2d/scene/Node.h"

namespace korrin2d {

enum class TextHAlignment { LEFT, CENTER, RIGHT };
enum class TextVAlignment { TOP, CENTER, BOTTOM };

struct TTFConfig {
    std::string fontFilePath;
    float fontSize = 12;
    TTFConfig() = default;
    TTFConfig(const std::string& path, float size) : fontFilePath(path), fontSize(size) {}
};

class Label : public Node {
public:
    static constexpr float kAdvancePerFontSize = 0.5f;
    static constexpr float kLineHeightPerFontSize = 1.2f;

    static Label* create();
    static Label* createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                                const Size& dimensions = Size::ZERO,
                                TextHAlignment hAlignment = TextHAlignment::LEFT,
                                TextVAlignment vAlignment = TextVAlignment::TOP);
    static Label* createWithTTF(const TTFConfig& config, const std::string& text,
                                TextHAlignment hAlignment = TextHAlignment::LEFT, int maxLineWidth = 0);
    static Label* createWithSystemFont(const std::string& text, const std::string& font, float fontSize,
                                       const Size& dimensions = Size::ZERO,
                                       TextHAlignment hAlignment = TextHAlignment::LEFT,
                                       TextVAlignment vAlignment = TextVAlignment::TOP);
    bool init() override;
    virtual bool initWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                             const Size& dimensions, TextHAlignment hAlignment, TextVAlignment vAlignment);
    const char* getClassName() const override { return "Label"; }

    virtual void setString(const std::string& text);
    virtual const std::string& getString() const { return _text; }
    // Number of UTF-8 characters.
    int getStringLength() const;
    int getStringNumLines() const;

    void setDimensions(float width, float height);
    Size getDimensions() const { return {_dimensionWidth, _dimensionHeight}; }
    void setWidth(float width) { setDimensions(width, _dimensionHeight); }
    void setHeight(float height) { setDimensions(_dimensionWidth, height); }
    float getWidth() const { return _dimensionWidth; }
    void setAlignment(TextHAlignment h) { _hAlignment = h; }
    void setAlignment(TextHAlignment h, TextVAlignment v) {
        _hAlignment = h;
        _vAlignment = v;
    }
    void setHorizontalAlignment(TextHAlignment h) { _hAlignment = h; }
    void setVerticalAlignment(TextVAlignment v) { _vAlignment = v; }
    TextHAlignment getHorizontalAlignment() const { return _hAlignment; }
    TextVAlignment getVerticalAlignment() const { return _vAlignment; }

    void setTextColor(const Color4B& color);
    const Color4B& getTextColor() const { return _textColor; }
    void enableOutline(const Color4B& color, int size = -1);
    bool isOutlineEnabled() const { return _outlineSize > 0; }
    int getOutlineSize() const { return _outlineSize; }
    const Color4B& getOutlineColor() const { return _outlineColor; }
    void disableEffect();

    void setSystemFontSize(float size);
    float getSystemFontSize() const { return _fontSize; }
    void setSystemFontName(const std::string& name) { _fontName = name; }
    const std::string& getSystemFontName() const { return _fontName; }
    void setTTFConfig(const TTFConfig& config);
    TTFConfig getTTFConfig() const { return TTFConfig(_fontName, _fontSize); }
    float getFontSize() const { return _fontSize; }
    const std::string& getFontName() const { return _fontName; }
    bool isSystemFont() const { return _systemFont; }
    float getLineHeight() const { return _fontSize * kLineHeightPerFontSize; }
    // The advance of one character (kAdvancePerFontSize x font size).
    float getAdvance() const;
    // The laid-out lines: the string split at "\n" and wrapped at the width, if one is set.
    const std::vector<std::string>& getLines() const { return _lines; }

protected:
    Label() = default;
    void updateContent();

    std::string _text;
    std::string _fontName;
    float _fontSize = 12;
    bool _systemFont = false;
    float _dimensionWidth = 0, _dimensionHeight = 0;
    TextHAlignment _hAlignment = TextHAlignment::LEFT;
    TextVAlignment _vAlignment = TextVAlignment::TOP;
    Color4B _textColor = Color4B::WHITE;
    Color4B _outlineColor;
    int _outlineSize = 0;
    std::vector<std::string> _lines;
};

}  // namespace korrin2d
