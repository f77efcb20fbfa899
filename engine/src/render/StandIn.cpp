/*
 * Turns a text manifest into placeholder pictures: flat coloured images with a darker border and
 * their file name written across the middle. parseStandInManifest checks each line and collects
 * the entries, drawStandIn paints one entry on the renderer, and writeStandIn paints it and then
 * encodes the renderer's frame to disk. The renderer is resized and repainted for each picture, so
 * a frame has to be written out before the next one is drawn.
 */
#include "korrin2d/render/StandIn.h"

#include <algorithm>
#include <cctype>
#include <sstream>

#include "korrin2d/render/Canvas.h"
#include "korrin2d/render/Renderer.h"

namespace korrin2d {
namespace render {

namespace {

constexpr int kMaxSide = 4096;

// Accepts exactly digits, one 'x' and digits, such as "64x48". The outputs are assigned before the
// range check, so they mean something only when the result is true.
bool parseSize(const std::string& text, int* w, int* h) {
    size_t x = text.find('x');
    if (x == std::string::npos || x == 0 || x + 1 >= text.size())
        return false;
    for (size_t i = 0; i < text.size(); ++i)
        if (i != x && !std::isdigit(static_cast<unsigned char>(text[i])))
            return false;
    // At most five digits a side keeps std::stoi within int, so a long number is refused here
    // instead of throwing.
    if (x > 5 || text.size() - x - 1 > 5)
        return false;
    *w = std::stoi(text.substr(0, x));
    *h = std::stoi(text.substr(x + 1));
    return *w >= 1 && *h >= 1 && *w <= kMaxSide && *h <= kMaxSide;
}

bool parseColor(const std::string& text, Color4B* color) {
    if (text.size() != 7 || text[0] != '#')
        return false;
    for (size_t i = 1; i < 7; ++i)
        if (!std::isxdigit(static_cast<unsigned char>(text[i])))
            return false;
    // The casts keep the low byte of each shift: "#336699" gives 0x33, then 0x3366 cut to 0x66,
    // then 0x99.
    unsigned long v = std::stoul(text.substr(1), nullptr, 16);
    *color = Color4B(static_cast<unsigned char>(v >> 16), static_cast<unsigned char>(v >> 8),
                     static_cast<unsigned char>(v), 255);
    return true;
}

// Only `s` is lowered, so `tail` must be given in lower case.
bool endsWith(const std::string& s, const std::string& tail) {
    if (s.size() < tail.size())
        return false;
    for (size_t i = 0; i < tail.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(s[s.size() - tail.size() + i])) != tail[i])
            return false;
    return true;
}

}  // namespace

// Stops at the first bad line; entries read before it stay in `out`. Blank and comment lines count
// towards the reported number.
bool parseStandInManifest(const std::string& text, std::vector<StandIn>* out, std::string* error) {
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        size_t first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] == '#')
            continue;
        std::istringstream fields(line);
        StandIn picture;
        std::string size, color, extra;
        fields >> picture.name >> size >> color;
        // A missing field leaves its string empty and fails its parser; a fourth field fails the
        // line too.
        bool ok = !picture.name.empty() && parseSize(size, &picture.width, &picture.height) &&
                  parseColor(color, &picture.color) && !(fields >> extra);
        // A name is a relative path inside the resources: no climbing out, no absolute paths.
        ok = ok && picture.name[0] != '/' && picture.name.find("..") == std::string::npos &&
             picture.name.find('\\') == std::string::npos;
        if (!ok) {
            if (error)
                *error = "line " + std::to_string(number) + ": want NAME WIDTHxHEIGHT #RRGGBB, not \"" +
                         line + "\"";
            return false;
        }
        out->push_back(picture);
    }
    return true;
}

void drawStandIn(Renderer& renderer, const StandIn& picture) {
    renderer.resize(picture.width, picture.height);
    const Color4B& c = picture.color;
    renderer.fill(PixelBox{0, 0, picture.width, picture.height}, c);
    Color4B border(static_cast<unsigned char>(c.r * 3 / 5), static_cast<unsigned char>(c.g * 3 / 5),
                   static_cast<unsigned char>(c.b * 3 / 5), 255);
    // A twelfth of the shorter side, kept within 1 to 4 pixels: 30 gives 2, 8 gives 1.
    int thickness = std::max(1, std::min(4, std::min(picture.width, picture.height) / 12));
    renderer.frameBox(PixelBox{0, 0, picture.width, picture.height}, thickness, border);
    // The file name (without its folders), as large as fits on one line.
    std::string label =
        picture.name.substr(picture.name.rfind('/') == std::string::npos ? 0 : picture.name.rfind('/') + 1);
    size_t chars = 0;
    // UTF-8 continuation bytes (10xxxxxx) are skipped, so characters are counted, not bytes.
    for (unsigned char ch : label)
        if ((ch & 0xC0) != 0x80)
            ++chars;
    if (chars == 0)
        return;
    float room = static_cast<float>(picture.width - 2 * thickness - 4);
    // Each character is taken as half the font size wide. "hero.png" on 64x48 has 52 pixels of
    // room, so 52 / (0.5 x 8) = 13.
    float fontPixels = std::min(room / (0.5f * static_cast<float>(chars)), picture.height * 0.4f);
    fontPixels = std::min(fontPixels, 40.0f);
    // Also catches pictures so narrow that `room` is negative.
    if (fontPixels < 4)
        return;
    // The weights add up to 1000, so the result stays within 0 to 255; bright fills get dark ink.
    unsigned luminance = (c.r * 299u + c.g * 587u + c.b * 114u) / 1000u;
    Color4B ink = luminance > 140 ? Color4B(30, 30, 30, 255) : Color4B(250, 250, 250, 255);
    float width = fontPixels * 0.5f * static_cast<float>(chars);
    float lineHeight = fontPixels * 1.2f;
    renderer.text(label, (picture.width - width) / 2, (picture.height - lineHeight) / 2, fontPixels, ink);
}

bool writeStandIn(Renderer& renderer, const StandIn& picture, const std::string& path, std::string* error) {
    drawStandIn(renderer, picture);
    const Frame& f = renderer.frame();
    // The format follows the manifest name, not `path`; names without a JPEG ending are written as
    // PNG.
    if (endsWith(picture.name, ".jpg") || endsWith(picture.name, ".jpeg"))
        return writeJpeg(path, f.data(), f.width(), f.height(), 90, error);
    return writePng(path, f.data(), f.width(), f.height(), error);
}

}  // namespace render
}  // namespace korrin2d
