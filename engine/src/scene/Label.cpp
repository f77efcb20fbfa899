// Labels without a font rasteriser: the text is laid out by the fixed metrics of Label.h so that sizes are
// the same on every machine. The font name is kept for a renderer; a TTF file that cannot be found is
// reported and the label carries on with the fallback font.
#include "korrin2d/scene/Label.h"

#include <cmath>

#include "Utf8_internal.h"
#include "korrin2d/base/Log.h"
#include "korrin2d/files/FileUtils.h"

namespace korrin2d {

namespace {

// Slack for float widths such as 0.5 x 24 x n compared with a box width.
constexpr float kWidthEpsilon = 1e-3f;

// Keeps empty paragraphs, so blank lines survive: "a\n\nb" gives "a", "" and "b", and a trailing
// newline adds an empty last entry.
std::vector<std::string> splitParagraphs(const std::string& text) {
    std::vector<std::string> paragraphs;
    size_t start = 0;
    while (true) {
        size_t nl = text.find('\n', start);
        if (nl == std::string::npos) {
            paragraphs.push_back(text.substr(start));
            break;
        }
        paragraphs.push_back(text.substr(start, nl - start));
        start = nl + 1;
    }
    return paragraphs;
}

// Joins the half-open range [from, to).
std::string join(const std::vector<std::string>& chars, size_t from, size_t to) {
    std::string out;
    for (size_t i = from; i < to; ++i)
        out += chars[i];
    return out;
}

// Greedy wrapping of one paragraph to lines of at most `maxChars` characters, breaking at the last space
// that fits (the space itself is dropped) or, for a word longer than a line, between characters.
void wrapParagraph(const std::string& paragraph, size_t maxChars, std::vector<std::string>* lines) {
    // Works on whole characters, so a break can't fall inside a multi-byte sequence.
    std::vector<std::string> chars = utf8::split(paragraph);
    size_t start = 0;
    // Also takes the empty paragraph, which becomes one empty line.
    if (chars.size() <= maxChars) {
        lines->push_back(paragraph);
        return;
    }
    // Needs maxChars of at least 1, or `start` would stop advancing. "hello big world" at 8
    // characters: the first window ends before the 'g', the last space is at 5, so "hello" goes
    // out; the next window breaks at 9 and gives "big"; "world" is left for the end.
    while (chars.size() - start > maxChars) {
        size_t end = start + maxChars;  // first character that does not fit
        size_t breakAt = std::string::npos;
        // A space just past the limit lets the line use its full width.
        if (chars[end] == " ") {
            breakAt = end;
        } else {
            for (size_t i = end; i > start; --i) {
                if (chars[i - 1] == " ") {
                    breakAt = i - 1;
                    break;
                }
            }
        }
        // A space at `start` itself would yield an empty line, so that case is cut at the limit
        // like an overlong word.
        if (breakAt != std::string::npos && breakAt > start) {
            lines->push_back(join(chars, start, breakAt));
            start = breakAt + 1;
        } else {
            lines->push_back(join(chars, start, end));
            start = end;
        }
    }
    lines->push_back(join(chars, start, chars.size()));
}

}  // namespace

Label* Label::create() {
    Label* label = new Label();
    if (label->init()) {
        label->autorelease();
        return label;
    }
    delete label;
    return nullptr;
}

Label* Label::createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                            const Size& dimensions, TextHAlignment hAlignment, TextVAlignment vAlignment) {
    Label* label = new Label();
    if (label->initWithTTF(text, fontFile, fontSize, dimensions, hAlignment, vAlignment)) {
        label->autorelease();
        return label;
    }
    delete label;
    return nullptr;
}

// The line width becomes the box width with height 0, so text wraps but the label grows downwards.
// Zero or a negative width means no wrapping.
Label* Label::createWithTTF(const TTFConfig& config, const std::string& text, TextHAlignment hAlignment,
                            int maxLineWidth) {
    return createWithTTF(text, config.fontFilePath, config.fontSize,
                         Size(static_cast<float>(maxLineWidth > 0 ? maxLineWidth : 0), 0), hAlignment,
                         TextVAlignment::TOP);
}

// init() has already laid out an empty label, so the fields are filled in afterwards and
// updateContent() runs again to measure the real text.
Label* Label::createWithSystemFont(const std::string& text, const std::string& font, float fontSize,
                                   const Size& dimensions, TextHAlignment hAlignment,
                                   TextVAlignment vAlignment) {
    Label* label = new Label();
    if (!label->init()) {
        delete label;
        return nullptr;
    }
    label->_systemFont = true;
    label->_fontName = font;
    label->_fontSize = fontSize;
    label->_dimensionWidth = dimensions.width;
    label->_dimensionHeight = dimensions.height;
    label->_hAlignment = hAlignment;
    label->_vAlignment = vAlignment;
    label->_text = text;
    label->updateContent();
    label->autorelease();
    return label;
}

bool Label::init() {
    if (!Node::init())
        return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setCascadeColorEnabled(true);
    updateContent();
    return true;
}

// A missing font file is only logged. The fields are set after init() and before updateContent(),
// which reads them to break lines and compute the size.
bool Label::initWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                        const Size& dimensions, TextHAlignment hAlignment, TextVAlignment vAlignment) {
    if (!init())
        return false;
    // An empty name asks for the default font; any other name should be a font file we can find.
    if (!fontFile.empty() && !FileUtils::getInstance()->isFileExist(fontFile))
        log("Label::initWithTTF font file [%s] not found, using the fallback font", fontFile.c_str());
    _systemFont = false;
    _fontName = fontFile;
    _fontSize = fontSize;
    _dimensionWidth = dimensions.width;
    _dimensionHeight = dimensions.height;
    _hAlignment = hAlignment;
    _vAlignment = vAlignment;
    _text = text;
    updateContent();
    return true;
}

// Unchanged text skips the layout, which makes repeated calls with the same string cheap.
void Label::setString(const std::string& text) {
    if (text == _text)
        return;
    _text = text;
    updateContent();
}

int Label::getStringLength() const {
    return utf8::length(_text);
}

// Counts lines after wrapping; an empty text has 0.
int Label::getStringNumLines() const {
    return static_cast<int>(_lines.size());
}

// Zero means unconstrained on that axis, and negative values are turned into it.
void Label::setDimensions(float width, float height) {
    _dimensionWidth = width > 0 ? width : 0;
    _dimensionHeight = height > 0 ? height : 0;
    updateContent();
}

void Label::setTextColor(const Color4B& color) {
    _textColor = color;
}

// Colour and outline play no part in the measured size, so no new layout is needed.
void Label::enableOutline(const Color4B& color, int size) {
    _outlineColor = color;
    _outlineSize = size;
}

// A size of 0 switches the outline off; its colour is kept.
void Label::disableEffect() {
    _outlineSize = 0;
}

void Label::setSystemFontSize(float size) {
    _fontSize = size;
    updateContent();
}

// Takes only the path and size from the config, and does not check that the file exists.
void Label::setTTFConfig(const TTFConfig& config) {
    _fontName = config.fontFilePath;
    _fontSize = config.fontSize;
    _systemFont = false;
    updateContent();
}

float Label::getAdvance() const {
    return _fontSize * kAdvancePerFontSize;
}

// Rebuilds the lines and the content size from the text, font size and dimensions. Setters that
// change one of these must call it, or getStringNumLines() and the node's size go stale.
void Label::updateContent() {
    _lines.clear();
    if (!_text.empty()) {
        float advance = getAdvance();
        // Testing the advance keeps a font size of 0 from causing a division by zero below.
        bool wrap = _dimensionWidth > 0 && advance > 0;
        size_t maxChars = 0;
        if (wrap) {
            // With an advance of 12 and a width of 120, ten characters fit; the epsilon keeps a
            // quotient that rounds to 9.9999 from being floored to 9.
            maxChars = static_cast<size_t>(std::floor(_dimensionWidth / advance + kWidthEpsilon));
            // A box narrower than one character still takes one per line, which wrapParagraph()
            // needs to make progress.
            if (maxChars < 1)
                maxChars = 1;
        }
        for (const std::string& paragraph : splitParagraphs(_text)) {
            if (wrap)
                wrapParagraph(paragraph, maxChars, &_lines);
            else
                _lines.push_back(paragraph);
        }
    }
    Size size;
    // With both dimensions set the box is fixed, even if the lines need more room. With only a
    // width, the height follows the line count; a height alone has no effect on the size.
    if (_dimensionWidth > 0 && _dimensionHeight > 0) {
        size = Size(_dimensionWidth, _dimensionHeight);
    } else {
        size_t widest = 0;
        for (const std::string& line : _lines)
            widest = std::max(widest, static_cast<size_t>(utf8::length(line)));
        size.width = _dimensionWidth > 0 ? _dimensionWidth : static_cast<float>(widest) * getAdvance();
        size.height = static_cast<float>(_lines.size()) * getLineHeight();
    }
    // The qualified call runs Node's version directly, without virtual dispatch.
    Node::setContentSize(size);
}

}  // namespace korrin2d
