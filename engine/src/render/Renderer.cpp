// The software renderer. Every primitive is a quad: a rectangle of a node's local space mapped to pixels by
// an affine transform. Each pixel row of the quad's box is cut to the pixels whose centres map inside the
// rectangle, and a row function fills that run with the local coordinates stepping along it, so the inner
// loops have no bounds tests and sample textures in 16.16 fixed point (nearest texel).
#include "korrin2d/render/Renderer.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

#include "korrin2d/base/Log.h"
#include "korrin2d/director/Director.h"
#include "korrin2d/director/GLView.h"
#include "korrin2d/director/Transition.h"
#include "korrin2d/files/FileUtils.h"
#include "korrin2d/files/Texture2D.h"
#include "korrin2d/platform/WebViewOverlay.h"
#include "korrin2d/scene/EditBox.h"
#include "korrin2d/scene/Label.h"
#include "korrin2d/scene/Layer.h"
#include "korrin2d/scene/ProgressTimer.h"
#include "korrin2d/scene/Scene.h"
#include "korrin2d/scene/ScrollView.h"
#include "korrin2d/scene/Sprite.h"
#include "korrin2d/scene/WebView.h"

namespace korrin2d {
namespace render {

namespace {

// Debian's fonts, first found wins: the default (Latin) face, its bold face, the Japanese fallback.
const char* const kLatinFonts[] = {"/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf",
                                   "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"};
const char* const kLatinBoldFonts[] = {"/usr/share/fonts/truetype/liberation/LiberationSans-Bold.ttf",
                                       "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"};
const char* const kFallbackFonts[] = {"/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf",
                                      "/usr/share/fonts/truetype/fonts-japanese-gothic.ttf"};

// These two are indexes into Fonts::faces, and the Fonts constructor pushes the faces in this
// order. Font files opened later get ids from 2 upwards.
constexpr int kRegularFont = 0;
constexpr int kBoldFont = 1;
// The largest value that fits the 12 bits a cell side has in the glyph key. Raising it without
// widening those fields would let different cells share a key.
constexpr int kMaxCellSide = 4095;
// Glyph cells kept; past this (text under a scaling action) the cache starts over.
constexpr size_t kMaxGlyphs = 8192;
// The size of each painter's fixed clip stack; pushClip refuses a level beyond it.
constexpr int kMaxClipDepth = 64;

// Opaque, so blending onto a cleared frame leaves the destination alpha at 255 and put can skip
// the alpha sum.
const Color4B kFrameClear(0, 0, 0, 255);
const Color4B kWebBorder(90, 90, 90, 255);
const Color4B kWebText(40, 40, 40, 255);

// x / 255, rounded, for x up to 255 x 255.
inline unsigned div255(unsigned x) {
    // Adding t >> 8 turns the division by 256 into one by 255. For 65025, t is 65153 and t >> 8 is
    // 254, so the result is 65407 >> 8 = 255. For 127 it is 0 and for 128 it is 1.
    unsigned t = x + 128;
    return (t + (t >> 8)) >> 8;
}

// a x b / 255, rounded.
inline unsigned mul255(unsigned a, unsigned b) {
    return div255(a * b);
}

// Writes one straight-alpha pixel. The mode is a template argument, so the mode tests fold away in
// the inner loops. Copy comes first because it must store pixels of alpha 0 as well, which the two
// other modes skip.
template <Blend B>
inline void put(unsigned char* d, unsigned r, unsigned g, unsigned b, unsigned a) {
    if (B == Blend::Copy) {
        d[0] = static_cast<unsigned char>(r);
        d[1] = static_cast<unsigned char>(g);
        d[2] = static_cast<unsigned char>(b);
        d[3] = static_cast<unsigned char>(a);
        return;
    }
    if (a == 0)
        return;
    if (B == Blend::Additive) {
        // The source is scaled by its alpha and then added, and the sum stops at 255 so that a
        // bright spot does not wrap round to dark.
        d[0] = static_cast<unsigned char>(std::min(255u, d[0] + mul255(r, a)));
        d[1] = static_cast<unsigned char>(std::min(255u, d[1] + mul255(g, a)));
        d[2] = static_cast<unsigned char>(std::min(255u, d[2] + mul255(b, a)));
        d[3] = static_cast<unsigned char>(std::min(255u, d[3] + a));
        return;
    }
    if (a == 255) {
        d[0] = static_cast<unsigned char>(r);
        d[1] = static_cast<unsigned char>(g);
        d[2] = static_cast<unsigned char>(b);
        d[3] = 255;
        return;
    }
    const unsigned ia = 255 - a;
    // Source-over in one rounding per channel. Red 200 at alpha 128 over 100 gives (200 x 128 +
    // 100 x 127) / 255 = 150.
    d[0] = static_cast<unsigned char>(div255(r * a + d[0] * ia));
    d[1] = static_cast<unsigned char>(div255(g * a + d[1] * ia));
    d[2] = static_cast<unsigned char>(div255(b * a + d[2] * ia));
    if (d[3] != 255)
        d[3] = static_cast<unsigned char>(a + mul255(d[3], ia));
}

// The mode follows from the destination factor alone; the source factor is not looked at. GL_ONE
// adds, GL_ZERO overwrites and other factors blend over.
Blend blendOf(const BlendFunc& f) {
    if (f.dst == GL_ONE)
        return Blend::Additive;
    if (f.dst == GL_ZERO)
        return Blend::Copy;
    // The premultiplied pair over straight-alpha textures is drawn as straight source-over, as are the
    // straight pairs.
    return Blend::Over;
}

// The colour a node draws with: its displayed colour and opacity times a colour of its own.
struct Tint {
    // Components stay within 0 to 255, which mul255 relies on. white() lets texture() pick a loop
    // without the four multiplications per pixel.
    unsigned r = 255, g = 255, b = 255, a = 255;
    bool white() const { return r == 255 && g == 255 && b == 255 && a == 255; }
};

// The default colour is white and leaves the node's values unchanged, since mul255(c, 255) is c.
// Otherwise the two multiply: 128 with 128 gives 64.
Tint tintOf(const Node* node, const Color4B& own = Color4B(255, 255, 255, 255)) {
    const Color3B& c = node->getDisplayedColor();
    Tint t;
    t.r = mul255(c.r, own.r);
    t.g = mul255(c.g, own.g);
    t.b = mul255(c.b, own.b);
    t.a = mul255(node->getDisplayedOpacity(), own.a);
    return t;
}

// The next UTF-8 character of [p, end) (a broken sequence reads as U+FFFD, one byte).
uint32_t nextCodepoint(const char*& p, const char* end) {
    auto byte = [](char c) { return static_cast<unsigned char>(c); };
    unsigned char c = byte(*p++);
    if (c < 0x80)
        return c;
    // A stray continuation byte gets -1 and is treated as broken. The second test stops a sequence
    // cut off by the end of the text from being read past it.
    int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : -1;
    if (extra < 0 || end - p < extra)
        return 0xFFFD;
    uint32_t cp = c & (0x3F >> extra);
    for (int i = 0; i < extra; ++i) {
        unsigned char n = byte(p[i]);
        if ((n & 0xC0) != 0x80)
            return 0xFFFD;
        cp = (cp << 6) | (n & 0x3F);
    }
    // p moves over the continuation bytes only after all of them have passed, so a failure inside
    // the sequence resumes at the byte after the lead.
    p += extra;
    return cp;
}

// Counts the bytes that are not continuation bytes. For well-formed text this equals the number of
// steps nextCodepoint takes, so measured widths match what textLine draws.
size_t codepointCount(const std::string& s) {
    size_t n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80)
            ++n;
    return n;
}

// Decides whether a name is treated as a font file. Case is ignored, and a name shorter than the
// four-byte suffix cannot match.
bool endsWithFontSuffix(const std::string& name) {
    if (name.size() < 4)
        return false;
    std::string tail = name.substr(name.size() - 4);
    for (char& c : tail)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return tail == ".ttf" || tail == ".otf" || tail == ".ttc";
}

// A case-blind search anywhere in the name; "Arial-BoldMT" selects the bold face.
bool containsBold(const std::string& name) {
    std::string lower = name;
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower.find("bold") != std::string::npos;
}

// One rasterised character cell holding coverage, not colour, so the same cell serves any tint.
// blank stays true until a covered pixel is stored, and textLine then skips the quad altogether.
struct Glyph {
    int width = 0, height = 0;
    bool blank = true;
    std::vector<unsigned char> alpha;  // width x height, rows top to bottom
};

}  // namespace

// The fonts and the glyph cells of one renderer, shared by its painters (bands draw in parallel, so every
// use locks). Cells stay put until trim(), which runs between frames.
struct Fonts {
    FT_Library library = nullptr;
    std::vector<FT_Face> faces;  // kRegularFont, kBoldFont, then font files by id
    // Tried for a character that the chosen face lacks.
    FT_Face fallback = nullptr;
    std::string latinFile, fallbackFile;
    // Remembers the id for each name asked for, including names whose font file could not be
    // opened, so the file search is not repeated for every label.
    std::unordered_map<std::string, int> fontIds;
    // References to elements of an unordered_map survive rehashing. Painters can therefore read a
    // cell after the lock is released, even while another band adds new ones.
    std::unordered_map<uint64_t, Glyph> glyphs;
    bool warnedNoFont = false;
    // Also covers the FreeType calls, since a face holds a current size, transform and glyph slot
    // that two threads must not change at once.
    std::mutex mutex;

    Fonts();
    ~Fonts();
    FT_Face open(const char* const* candidates, size_t count, std::string* chosen);
    int fontIdFor(const std::string& name);
    // Takes the lock and calls glyphLocked, which expects it to be held already. The mutex is not
    // recursive, so code holding it must use glyphLocked.
    const Glyph* glyph(int fontId, uint32_t codepoint, int cellW, int cellH);
    const Glyph* glyphLocked(int fontId, uint32_t codepoint, int cellW, int cellH);
    // Takes no lock and invalidates the cell pointers handed out, so it may run only while no
    // painter is drawing; drawScene calls it before it starts the bands. The cache may grow past
    // the limit within a frame.
    void trim() {
        if (glyphs.size() >= kMaxGlyphs)
            glyphs.clear();
    }
};

// Draws into one band of rows of the frame (the whole frame for pixel-space drawing).
struct Painter {
    // Both pointers are borrowed from Renderer::Impl, and begin() has to set the band before
    // anything is drawn.
    Fonts* fonts = nullptr;
    Frame* frame = nullptr;
    // band is the area begin() was given, and clip is the part of it that may be drawn at present.
    // Clips are only ever narrowed by pushClip, so a painter cannot leave its band and write into
    // rows of another thread.
    PixelBox band;
    PixelBox clip;
    PixelBox clipStack[kMaxClipDepth];
    int clipDepth = 0;

    void begin(const PixelBox& rows) {
        band = rows;
        clip = rows;
        clipDepth = 0;
    }
    PixelBox frameBox() const { return band; }
    bool pushClip(const PixelBox& box);
    void popClip();

    // Row function: void(unsigned char* dst, int count, float u, float v, float du, float dv).
    template <class Row>
    void quad(const AffineTransform& m, float x0, float y0, float x1, float y1, Row&& row);

    void solid(const AffineTransform& m, float x0, float y0, float x1, float y1, const Tint& t);
    void texture(const AffineTransform& m, float w, float h, const Texture2D* tex, const Rect& rect,
                 bool flipX, bool flipY, const Tint& t, Blend blend, float cx0, float cy0, float cx1,
                 float cy1);
    void textLine(const char* text, size_t len, int fontId, float fontSize, float x, float top,
                  const AffineTransform& m, const Tint& t);

    void scene(Scene* scene, const AffineTransform& toPixels);
    void visit(Node* node, const AffineTransform& parentToPixel);
    void drawNode(Node* node, const AffineTransform& m);
    void drawLabel(Label* label, const AffineTransform& m);
    void drawScale9(Scale9Sprite* sprite, const AffineTransform& m);
    void drawProgress(ProgressTimer* timer, const AffineTransform& m);
    void drawEditBox(EditBox* box, const AffineTransform& m);
    void drawUrlBox(const PixelBox& box, const std::string& url, const Color4B& background, bool transparent);
    void drawOverlays();
};

// The renderer's state: the frame, the fonts, a painter per band and the worker threads that paint the
// bands after the first (the calling thread paints the first). Workers start at the first scene drawn.
struct Renderer::Impl {
    // The painters keep the addresses of fonts and frame, so an Impl must stay where it was made.
    Fonts fonts;
    Frame frame;
    Painter whole;  // pixel-space drawing and the overlay views
    std::vector<Painter> bands;
    int threads = 0;  // 0: chosen at the first draw

    std::vector<std::thread> workers;
    std::mutex mutex;
    std::condition_variable wake, done;
    // generation counts the jobs, and a worker compares it with the last one it saw; a worker that
    // wakes for no reason therefore does not paint twice. pending is the number of workers still
    // painting. Both are guarded by mutex.
    unsigned long generation = 0;
    size_t pending = 0;
    bool quit = false;
    // Borrowed for the length of one drawBands call, which does not return before the workers are
    // finished with it.
    Scene* jobScene = nullptr;
    AffineTransform jobTransform;

    Impl() {
        whole.fonts = &fonts;
        whole.frame = &frame;
    }
    ~Impl() {
        {
            // quit is set under the lock so that a worker cannot test it, miss the change and then
            // sleep through the notification. The joins must precede the destruction of the
            // members the workers use.
            std::lock_guard<std::mutex> lock(mutex);
            quit = true;
        }
        wake.notify_all();
        for (std::thread& t : workers)
            t.join();
    }
    void startWorkers();
    void work(size_t band);
    void drawBands(Scene* scene, const AffineTransform& toPixels);
};

// When FreeType starts, faces gets exactly two entries here, even if they are null, so that the
// two constants index it correctly. When it does not start, faces stays empty, which glyphLocked
// checks for.
Fonts::Fonts() {
    if (FT_Init_FreeType(&library) != 0) {
        library = nullptr;
        log("Renderer: FreeType could not start; text is not drawn");
        return;
    }
    FT_Face regular = open(kLatinFonts, sizeof(kLatinFonts) / sizeof(kLatinFonts[0]), &latinFile);
    std::string boldFile;
    FT_Face bold = open(kLatinBoldFonts, sizeof(kLatinBoldFonts) / sizeof(kLatinBoldFonts[0]), &boldFile);
    faces.push_back(regular);
    faces.push_back(bold ? bold : regular);
    fallback = open(kFallbackFonts, sizeof(kFallbackFonts) / sizeof(kFallbackFonts[0]), &fallbackFile);
    if (!regular)
        log("Renderer: no Latin font found (scripts/setup installs fonts-liberation); text is not drawn");
    if (!fallback)
        log("Renderer: no Japanese font found (scripts/setup installs fonts-ipafont-gothic)");
}

Fonts::~Fonts() {
    glyphs.clear();
    // Faces may repeat (bold falling back to regular): free each once.
    std::vector<FT_Face> unique;
    // The faces have to go before the library, because FT_Done_FreeType destroys those it still
    // owns and a later FT_Done_Face would free them again.
    for (FT_Face f : faces)
        if (f && std::find(unique.begin(), unique.end(), f) == unique.end())
            unique.push_back(f);
    if (fallback && std::find(unique.begin(), unique.end(), fallback) == unique.end())
        unique.push_back(fallback);
    for (FT_Face f : unique)
        FT_Done_Face(f);
    if (library)
        FT_Done_FreeType(library);
}

// Opens the first face of the first candidate that loads. When none does, the result is null and
// chosen keeps its value.
FT_Face Fonts::open(const char* const* candidates, size_t count, std::string* chosen) {
    if (!library)
        return nullptr;
    for (size_t i = 0; i < count; ++i) {
        FT_Face face = nullptr;
        if (FT_New_Face(library, candidates[i], 0, &face) == 0) {
            *chosen = candidates[i];
            return face;
        }
    }
    return nullptr;
}

// Turns a font name into an index into faces. "Arial" gives 0, "Arial Bold" gives 1, and the first
// font file that opens gives 2. A font file that cannot be opened falls back to the regular or
// bold id. The answer is kept, so a file that appears later is not noticed under the same name.
int Fonts::fontIdFor(const std::string& name) {
    std::lock_guard<std::mutex> lock(mutex);
    auto it = fontIds.find(name);
    if (it != fontIds.end())
        return it->second;
    int id = containsBold(name) ? kBoldFont : kRegularFont;
    if (library && endsWithFontSuffix(name)) {
        std::string path = FileUtils::getInstance()->fullPathForFilename(name);
        FT_Face face = nullptr;
        if (!path.empty() && FT_New_Face(library, path.c_str(), 0, &face) == 0) {
            // The id is the position the new face is about to take, so it must be read before the
            // push.
            id = static_cast<int>(faces.size());
            faces.push_back(face);
        }
    }
    fontIds.emplace(name, id);
    return id;
}

const Glyph* Fonts::glyph(int fontId, uint32_t codepoint, int cellW, int cellH) {
    std::lock_guard<std::mutex> lock(mutex);
    return glyphLocked(fontId, codepoint, cellW, cellH);
}

// Finds or rasterises one character for a cell of exactly this pixel size. Null means that nothing
// can be drawn: a bad size, an id above 255 or no face. Failures while rasterising return a blank
// cell instead, which textLine also skips.
const Glyph* Fonts::glyphLocked(int fontId, uint32_t codepoint, int cellW, int cellH) {
    if (cellW < 1 || cellH < 1 || cellW > kMaxCellSide || cellH > kMaxCellSide || fontId > 255)
        return nullptr;
    // Packs the key from the top: 8 bits of font id, 12 of width, 12 of height and 32 of code
    // point. The range test above keeps the fields from running into each other.
    uint64_t key = (static_cast<uint64_t>(fontId) << 56) | (static_cast<uint64_t>(cellW) << 44) |
                   (static_cast<uint64_t>(cellH) << 32) | codepoint;
    auto it = glyphs.find(key);
    if (it != glyphs.end())
        return &it->second;
    if (faces.empty() || !faces[static_cast<size_t>(fontId)]) {
        if (!warnedNoFont) {
            warnedNoFont = true;
            log("Renderer: text is not drawn, no font");
        }
        return nullptr;
    }
    // The cell is stored before the rasterising, so a glyph that fails stays cached as blank and
    // is not tried again until trim empties the cache.
    Glyph& g = glyphs[key];
    g.width = cellW;
    g.height = cellH;
    g.alpha.assign(static_cast<size_t>(cellW) * cellH, 0);

    FT_Face face = faces[static_cast<size_t>(fontId)];
    FT_UInt index = FT_Get_Char_Index(face, codepoint);
    // Index 0 is FreeType's answer for a missing character. The fallback replaces the face only if
    // it has the character; otherwise glyph 0 of the chosen face, its missing-glyph shape, is
    // drawn.
    if (index == 0 && fallback) {
        FT_UInt other = FT_Get_Char_Index(fallback, codepoint);
        if (other != 0) {
            face = fallback;
            index = other;
        }
    }
    // Works back from the cell height to the font size: a cell 29 pixels high, at 1.2 line heights
    // per size, gives 24.2 and so a face of 24 pixels.
    float em = static_cast<float>(cellH) / Label::kLineHeightPerFontSize;
    FT_UInt pixels = static_cast<FT_UInt>(std::max(1.0f, std::round(em)));
    if (FT_Set_Pixel_Sizes(face, 0, pixels) != 0)
        return &g;
    // The glyph is loaded twice: once without a transform to measure its natural advance, and
    // again with the narrowing matrix to render it. A transform left on the face would spoil the
    // measurement.
    FT_Set_Transform(face, nullptr, nullptr);
    if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT) != 0)
        return &g;
    // FreeType gives the advance in 64ths of a pixel.
    float advance = static_cast<float>(face->glyph->advance.x) / 64.0f;
    // Glyphs wider than the cell are narrowed to fit it; narrower ones sit in its middle.
    float squeeze = advance > cellW ? cellW / advance : 1.0f;
    // A 16.16 matrix that scales x alone. An advance of 16 in a cell of 12 gives 0.75, stored as
    // 49152, and the height stays at 1.
    FT_Matrix matrix = {static_cast<FT_Fixed>(squeeze * 65536.0f), 0, 0, 0x10000};
    FT_Set_Transform(face, &matrix, nullptr);
    FT_Error error = FT_Load_Glyph(face, index, FT_LOAD_RENDER);
    // Reset before the error test, so that the shared face is left without a transform on the
    // failure path too.
    FT_Set_Transform(face, nullptr, nullptr);
    if (error != 0)
        return &g;
    const FT_GlyphSlot slot = face->glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    // Characters without ink, such as an ideographic space, have an empty bitmap and leave the
    // cell blank. The copy below reads one byte a pixel, so other pixel modes are turned away.
    if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY || bitmap.width == 0 || bitmap.rows == 0)
        return &g;
    // The descender is negative below the baseline, hence the sign change. If the face fits, the
    // spare height is split: a cell of 29 with ascent 22 and descent 5 has its baseline at 1 + 22
    // = 23. If it does not fit, the baseline divides the cell in the same proportion: 24 x 22 / 30
    // = 17.6.
    float ascent = static_cast<float>(face->size->metrics.ascender) / 64.0f;
    float descent = -static_cast<float>(face->size->metrics.descender) / 64.0f;
    float total = ascent + descent;
    float baseline = total > cellH || total <= 0 ? cellH * (total > 0 ? ascent / total : 0.8f)
                                                 : (cellH - total) / 2 + ascent;
    // The measured advance is centred in the cell, then the bitmap's own offset is added.
    // bitmap_top counts upwards from the baseline while rows count down, so it is subtracted:
    // baseline 23 and top 17 start at row 6.
    int left = static_cast<int>(std::lround((cellW - advance * squeeze) / 2)) + slot->bitmap_left;
    int top = static_cast<int>(std::lround(baseline)) - slot->bitmap_top;
    for (unsigned int by = 0; by < bitmap.rows; ++by) {
        int y = top + static_cast<int>(by);
        // Accents or overhangs may reach outside the cell, and those pixels are dropped rather
        // than written into a neighbouring row.
        if (y < 0 || y >= cellH)
            continue;
        // Rows are pitch bytes apart, which may be more than the width. The row number is made
        // signed first so that it does not turn a negative pitch into a huge unsigned one.
        const unsigned char* src = bitmap.buffer + static_cast<ptrdiff_t>(by) * bitmap.pitch;
        for (unsigned int bx = 0; bx < bitmap.width; ++bx) {
            int x = left + static_cast<int>(bx);
            if (x < 0 || x >= cellW || src[bx] == 0)
                continue;
            g.alpha[static_cast<size_t>(y) * cellW + x] = src[bx];
            g.blank = false;
        }
    }
    return &g;
}

// Saves the current clip and narrows it, so a nested clip cannot widen its parent. False means the
// stack is full and the clip is unchanged; the caller must then leave out its popClip, or it would
// undo an outer level.
bool Painter::pushClip(const PixelBox& box) {
    if (clipDepth >= kMaxClipDepth)
        return false;
    clipStack[clipDepth++] = clip;
    clip = clip.intersect(box);
    return true;
}

void Painter::popClip() {
    if (clipDepth > 0)
        clip = clipStack[--clipDepth];
}

template <class Row>
void Painter::quad(const AffineTransform& m, float x0, float y0, float x1, float y1, Row&& row) {
    // Written as negated comparisons so that a NaN in the corners or in the transform is rejected
    // too. The determinant test also keeps a flattened node from reaching invert().
    if (!(x1 > x0) || !(y1 > y0))
        return;
    float det = m.a * m.d - m.b * m.c;
    if (!(std::fabs(det) > 1e-12f))
        return;
    // The bounding box of the transformed rectangle, rounded outwards, is only a first limit; the
    // exact edges come from mapping pixel centres back through the inverse.
    Rect bounds = m.applyToRect(Rect(x0, y0, x1 - x0, y1 - y0));
    PixelBox box{
        static_cast<int>(std::floor(bounds.getMinX())), static_cast<int>(std::floor(bounds.getMinY())),
        static_cast<int>(std::ceil(bounds.getMaxX())), static_cast<int>(std::ceil(bounds.getMaxY()))};
    box = box.intersect(clip);
    if (box.empty())
        return;
    AffineTransform inv = m.invert();
    // The change in local u and v for one pixel step to the right.
    const float du = inv.a, dv = inv.b;
    constexpr float kInf = 1e30f;
    // Solves lo <= s < hi for the pixel centres s of a row along one local axis.
    auto axis = [](float base, float step, float from, float to, float* lo, float* hi) {
        // A step near zero means the coordinate does not change along the row. Inside the range it
        // sets no limit; outside, hi drops below lo and the run is empty.
        if (std::fabs(step) < 1e-12f) {
            if (!(base >= from && base < to))
                *hi = -kInf;
            return;
        }
        // A mirrored axis has a negative step and swaps the two crossings, so they are sorted. The
        // results narrow lo and hi, which is why two calls in a row give the overlap of both axes.
        float s1 = (from - base) / step, s2 = (to - base) / step;
        *lo = std::max(*lo, std::min(s1, s2));
        *hi = std::min(*hi, std::max(s1, s2));
    };
    if (m.b == 0 && m.c == 0) {
        // Axis-aligned: the same run of columns on every row, and v fixed along a row.
        float lo = -kInf, hi = kInf;
        axis(inv.tx, du, x0, x1, &lo, &hi);
        if (!(hi > lo))
            return;
        // Pixel px has its centre at px + 0.5, so the run starts at the first centre at or after
        // lo and ends before the first at or after hi. With lo = 2.3 and hi = 6.5 it covers pixels
        // 2 to 5.
        int start = std::max(box.x0, static_cast<int>(std::ceil(lo - 0.5f)));
        int end = std::min(box.x1, static_cast<int>(std::ceil(hi - 0.5f)));
        if (end <= start)
            return;
        const float u = inv.tx + du * (static_cast<float>(start) + 0.5f);
        for (int py = box.y0; py < box.y1; ++py) {
            float v = inv.d * (static_cast<float>(py) + 0.5f) + inv.ty;
            // The top edge is excluded like the right one, so that rectangles sharing an edge do
            // not both claim a pixel centre lying on it.
            if (!(v >= y0 && v < y1))
                continue;
            row(frame->row(py) + static_cast<size_t>(start) * 4, end - start, u, v, du, 0.0f);
        }
        return;
    }
    // With rotation or skew both local coordinates change along a row, so the run is solved anew
    // for each row against both axes.
    for (int py = box.y0; py < box.y1; ++py) {
        float cy = static_cast<float>(py) + 0.5f;
        float u0 = inv.c * cy + inv.tx;  // at s = px + 0.5 = 0
        float v0 = inv.d * cy + inv.ty;
        float lo = -kInf, hi = kInf;
        axis(u0, du, x0, x1, &lo, &hi);
        axis(v0, dv, y0, y1, &lo, &hi);
        if (!(hi > lo))
            continue;
        int start = std::max(box.x0, static_cast<int>(std::ceil(lo - 0.5f)));
        int end = std::min(box.x1, static_cast<int>(std::ceil(hi - 0.5f)));
        if (end <= start)
            continue;
        // The run starts at the centre of its first pixel, and the row function gets the local
        // coordinates there, together with the steps.
        float s = static_cast<float>(start) + 0.5f;
        row(frame->row(py) + static_cast<size_t>(start) * 4, end - start, u0 + du * s, v0 + dv * s, du, dv);
    }
}

void Painter::solid(const AffineTransform& m, float x0, float y0, float x1, float y1, const Tint& t) {
    if (t.a == 0)
        return;
    const unsigned r = t.r, g = t.g, b = t.b, a = t.a;
    // An opaque colour is stored without reading the frame. Otherwise the colour is multiplied by
    // its alpha once for the run, and the loop gives the same result as put with Blend::Over.
    quad(m, x0, y0, x1, y1, [=](unsigned char* d, int n, float, float, float, float) {
        if (a == 255) {
            const unsigned char px[4] = {static_cast<unsigned char>(r), static_cast<unsigned char>(g),
                                         static_cast<unsigned char>(b), 255};
            for (int i = 0; i < n; ++i)
                std::memcpy(d + i * 4, px, 4);
            return;
        }
        const unsigned pr = r * a, pg = g * a, pb = b * a, ia = 255 - a;
        for (int i = 0; i < n; ++i, d += 4) {
            d[0] = static_cast<unsigned char>(div255(pr + d[0] * ia));
            d[1] = static_cast<unsigned char>(div255(pg + d[1] * ia));
            d[2] = static_cast<unsigned char>(div255(pb + d[2] * ia));
            if (d[3] != 255)
                d[3] = static_cast<unsigned char>(a + mul255(d[3], ia));
        }
    });
}

namespace {

// One texture run: nearest texels along a straight line of the texture, tinted, blended. A run along a
// texel row (no rotation) reads one row.
template <Blend B, bool Tinted>
void textureRun(unsigned char* d, int n, const unsigned char* texels, int texWidth, int32_t fx, int32_t fy,
                int32_t fdx, int32_t fdy, int minX, int maxX, int minY, int maxY, const Tint& t) {
    // Without a vertical step the texel row is chosen once. The shift takes the whole part of a
    // 16.16 value: from 2.5 with a step of 0.5, the texels are 2, 3, 3, 4. Clamping absorbs the
    // rounding of the steps, which could otherwise read beyond the source rectangle.
    if (fdy == 0) {
        const int y = std::min(std::max(fy >> 16, minY), maxY);
        const unsigned char* row = texels + static_cast<size_t>(y) * texWidth * 4;
        for (int i = 0; i < n; ++i, fx += fdx, d += 4) {
            const int x = std::min(std::max(fx >> 16, minX), maxX);
            const unsigned char* s = row + x * 4;
            if (Tinted) {
                put<B>(d, mul255(s[0], t.r), mul255(s[1], t.g), mul255(s[2], t.b), mul255(s[3], t.a));
            } else if (B == Blend::Over && s[3] == 255) {
                // An opaque texel drawn over the frame simply replaces it, so the blending sum is
                // saved. This needs the untinted loop, since a tint may lower the alpha.
                std::memcpy(d, s, 4);
            } else {
                put<B>(d, s[0], s[1], s[2], s[3]);
            }
        }
        return;
    }
    for (int i = 0; i < n; ++i, fx += fdx, fy += fdy) {
        int x = std::min(std::max(fx >> 16, minX), maxX);
        int y = std::min(std::max(fy >> 16, minY), maxY);
        const unsigned char* s = texels + (static_cast<size_t>(y) * texWidth + x) * 4;
        if (Tinted)
            put<B>(d + i * 4, mul255(s[0], t.r), mul255(s[1], t.g), mul255(s[2], t.b), mul255(s[3], t.a));
        else
            put<B>(d + i * 4, s[0], s[1], s[2], s[3]);
    }
}

inline int32_t toFixed(float v) {
    // floor rounds negative values down, matching the later shift: -0.25 becomes -16384 and shifts
    // to -1, which the clamp moves to the first texel. An int32_t in 16.16 holds magnitudes below
    // 32768, so coordinates and steps must stay under that.
    return static_cast<int32_t>(std::floor(v * 65536.0f));
}

}  // namespace

// Draws the texture rectangle `rect` (pixels, top-left origin) stretched over the local rectangle
// (0, 0, w, h), limited to the local rectangle (cx0, cy0)-(cx1, cy1).
void Painter::texture(const AffineTransform& m, float w, float h, const Texture2D* tex, const Rect& rect,
                      bool flipX, bool flipY, const Tint& t, Blend blend, float cx0, float cy0, float cx1,
                      float cy1) {
    // Rejects a missing texture or pixel data and an empty size before the divisions by w and h.
    if (!tex || !tex->getData() || t.a == 0 || w <= 0 || h <= 0)
        return;
    const int tw = tex->getPixelsWide(), th = tex->getPixelsHigh();
    const unsigned char* texels = tex->getData();
    // The first and last texels that may be read, both inclusive: a source from 10 to 42 gives 10
    // to 41. Samples at the edge of a sprite are held to these, so they do not pick up its
    // neighbours in a shared texture.
    int minX = std::max(0, static_cast<int>(std::floor(rect.getMinX())));
    int minY = std::max(0, static_cast<int>(std::floor(rect.getMinY())));
    int maxX = std::min(tw - 1, static_cast<int>(std::ceil(rect.getMaxX())) - 1);
    int maxY = std::min(th - 1, static_cast<int>(std::ceil(rect.getMaxY())) - 1);
    if (maxX < minX || maxY < minY)
        return;
    // Texel coordinates are linear in the local ones: tx = ax u + bx, ty = ay v + by.
    float ax = rect.size.width / w, ay = -rect.size.height / h;
    float bx = rect.getMinX(), by = rect.getMaxY();
    if (flipX) {
        ax = -ax;
        bx = rect.getMaxX();
    }
    if (flipY) {
        ay = -ay;
        by = rect.getMinY();
    }
    const bool tinted = !t.white();
    // The cut limits shrink the quad but not the mapping, so a partly shown picture is cropped
    // rather than squeezed.
    quad(m, std::max(0.0f, cx0), std::max(0.0f, cy0), std::min(w, cx1), std::min(h, cy1),
         [&](unsigned char* d, int n, float u, float v, float du, float dv) {
             int32_t fx = toFixed(ax * u + bx), fy = toFixed(ay * v + by);
             int32_t fdx = toFixed(ax * du), fdy = toFixed(ay * dv);
             // The mode and tint are chosen once per run, which keeps both tests out of the pixel
             // loop.
             switch (blend) {
                 case Blend::Over:
                     tinted ? textureRun<Blend::Over, true>(d, n, texels, tw, fx, fy, fdx, fdy, minX, maxX,
                                                            minY, maxY, t)
                            : textureRun<Blend::Over, false>(d, n, texels, tw, fx, fy, fdx, fdy, minX, maxX,
                                                             minY, maxY, t);
                     break;
                 case Blend::Additive:
                     // Additive has no untinted version; with a white tint the multiplication
                     // returns each value unchanged, so the picture is the same.
                     textureRun<Blend::Additive, true>(d, n, texels, tw, fx, fy, fdx, fdy, minX, maxX, minY,
                                                       maxY, t);
                     break;
                 case Blend::Copy:
                     tinted ? textureRun<Blend::Copy, true>(d, n, texels, tw, fx, fy, fdx, fdy, minX, maxX,
                                                            minY, maxY, t)
                            : textureRun<Blend::Copy, false>(d, n, texels, tw, fx, fy, fdx, fdy, minX, maxX,
                                                             minY, maxY, t);
                     break;
             }
         });
}

// One line of text from (x, top) in the local space of `m`: each character a cell of fontSize x 0.5 by
// fontSize x 1.2 local units.
void Painter::textLine(const char* text, size_t len, int fontId, float fontSize, float x, float top,
                       const AffineTransform& m, const Tint& t) {
    if (t.a == 0 || fontSize <= 0)
        return;
    const float advance = fontSize * Label::kAdvancePerFontSize;
    const float lineHeight = fontSize * Label::kLineHeightPerFontSize;
    // The lengths of the transformed unit axes give the scale free of rotation. Size 24 at scale 2
    // asks for a cell of 24 x 58 pixels (12 x 2 and 28.8 x 2). Rotated text samples that upright
    // cell at an angle.
    const float sx = std::sqrt(m.a * m.a + m.b * m.b), sy = std::sqrt(m.c * m.c + m.d * m.d);
    const int cellW = static_cast<int>(std::lround(advance * sx));
    const int cellH = static_cast<int>(std::lround(lineHeight * sy));
    const char* p = text;
    const char* end = text + len;
    const unsigned r = t.r, g = t.g, b = t.b, a = t.a;
    while (p < end) {
        uint32_t cp = nextCodepoint(p, end);
        // The pen moves before anything is skipped, so spaces and characters without a glyph keep
        // their width.
        float cellX = x;
        x += advance;
        if (cp == ' ' || cp == '\t')
            continue;
        const Glyph* glyph = fonts->glyph(fontId, cp, cellW, cellH);
        if (!glyph || glyph->blank)
            continue;
        // Cell pixels per local unit. The rounded cell size is used, so the mask fills the local
        // cell exactly even when the true size was a fraction.
        const float gx = glyph->width / advance, gy = glyph->height / lineHeight;
        const unsigned char* mask = glyph->alpha.data();
        const int gw = glyph->width, gh = glyph->height;
        quad(m, cellX, top - lineHeight, cellX + advance, top,
             [&](unsigned char* d, int n, float u, float v, float du, float dv) {
                 // Mask rows count down from the top of the line while v counts up, hence top - v
                 // and the negated step.
                 int32_t fx = toFixed((u - cellX) * gx), fy = toFixed((top - v) * gy);
                 int32_t fdx = toFixed(du * gx), fdy = toFixed(-dv * gy);
                 if (fdy == 0) {
                     const unsigned char* line =
                         mask + static_cast<size_t>(std::min(std::max(fy >> 16, 0), gh - 1)) * gw;
                     for (int i = 0; i < n; ++i, fx += fdx) {
                         // The coverage acts as the alpha of the text colour, scaled by the tint's
                         // alpha unless that is full. Clamping keeps rounding at the cell's edge
                         // inside the mask.
                         unsigned cover = line[std::min(std::max(fx >> 16, 0), gw - 1)];
                         if (cover)
                             put<Blend::Over>(d + i * 4, r, g, b, a == 255 ? cover : mul255(cover, a));
                     }
                     return;
                 }
                 for (int i = 0; i < n; ++i, fx += fdx, fy += fdy) {
                     int mx = std::min(std::max(fx >> 16, 0), gw - 1);
                     int my = std::min(std::max(fy >> 16, 0), gh - 1);
                     unsigned cover = mask[static_cast<size_t>(my) * gw + mx];
                     if (cover)
                         put<Blend::Over>(d + i * 4, r, g, b, mul255(cover, a));
                 }
             });
    }
}

// Draws a node and its descendants. An invisible node hides its whole subtree, and a null node is
// accepted, which is how a missing scene ends up as a cleared frame.
void Painter::visit(Node* node, const AffineTransform& parentToPixel) {
    if (!node || !node->isVisible())
        return;
    // The order matters: a point goes through the node's own transform first and then through the
    // parent's.
    const AffineTransform m = node->getNodeToParentAffineTransform().concat(parentToPixel);
    bool clipped = false;
    if (auto* scroll = dynamic_cast<ScrollView*>(node)) {
        if (scroll->isClippingToBounds()) {
            Size view = scroll->getViewSize();
            Rect r = m.applyToRect(Rect(0, 0, view.width, view.height));
            PixelBox box{
                static_cast<int>(std::lround(r.getMinX())), static_cast<int>(std::lround(r.getMinY())),
                static_cast<int>(std::lround(r.getMaxX())), static_cast<int>(std::lround(r.getMaxY()))};
            // After the push the clip may be empty for this band, and then the subtree is skipped.
            // The pop depends on whether the push took place, because a full stack leaves the clip
            // untouched.
            clipped = pushClip(box);
            if (clip.empty()) {
                if (clipped)
                    popClip();
                return;
            }
        }
    }
    const Vector<Node*>& children = node->getChildren();
    size_t i = 0, count = children.size();
    // Children with a negative order lie behind their parent, so they are drawn before it. The
    // loop stops at the first order of 0 or more and so counts on the list being sorted by local
    // order.
    for (; i < count && children.at(i)->getLocalZOrder() < 0; ++i)
        visit(children.at(i), m);
    drawNode(node, m);
    for (; i < count; ++i)
        visit(children.at(i), m);
    if (clipped)
        popClip();
}

// Picks the drawing by type, and the first match wins: a class derived from one tested here has to
// be tested before its base to get drawing of its own. A node of another type draws nothing
// itself, though visit still draws its children.
void Painter::drawNode(Node* node, const AffineTransform& m) {
    if (auto* sprite = dynamic_cast<Sprite*>(node)) {
        const Size& size = sprite->getContentSize();
        texture(m, size.width, size.height, sprite->getTexture(), sprite->getTextureRect(),
                sprite->isFlippedX(), sprite->isFlippedY(), tintOf(sprite), blendOf(sprite->getBlendFunc()),
                0, 0, size.width, size.height);
    } else if (auto* label = dynamic_cast<Label*>(node)) {
        drawLabel(label, m);
    } else if (auto* layer = dynamic_cast<LayerColor*>(node)) {
        const Size& size = layer->getContentSize();
        solid(m, 0, 0, size.width, size.height, tintOf(layer));
    } else if (auto* nine = dynamic_cast<Scale9Sprite*>(node)) {
        drawScale9(nine, m);
    } else if (auto* timer = dynamic_cast<ProgressTimer*>(node)) {
        drawProgress(timer, m);
    } else if (auto* edit = dynamic_cast<EditBox*>(node)) {
        drawEditBox(edit, m);
    } else if (auto* web = dynamic_cast<WebView*>(node)) {
        // A web view is drawn as an upright box in pixels, so a rotated node gets its bounding
        // box.
        Rect r = m.applyToRect(Rect(Vec2::ZERO, web->getContentSize()));
        PixelBox box{static_cast<int>(std::lround(r.getMinX())), static_cast<int>(std::lround(r.getMinY())),
                     static_cast<int>(std::lround(r.getMaxX())), static_cast<int>(std::lround(r.getMaxY()))};
        drawUrlBox(box, web->getURL(), Color4B(255, 255, 255, 255), false);
    }
}

void Painter::drawLabel(Label* label, const AffineTransform& m) {
    const std::vector<std::string>& lines = label->getLines();
    if (lines.empty())
        return;
    const float fontSize = label->getFontSize();
    const float advance = label->getAdvance(), lineHeight = label->getLineHeight();
    const Size& size = label->getContentSize();
    const float total = static_cast<float>(lines.size()) * lineHeight;
    // top is the upper edge of the first line in local space. For height 100 and 60 units of lines
    // it is 100 at the top, 80 when centred and 60 at the bottom.
    float top = size.height;
    if (label->getVerticalAlignment() == TextVAlignment::CENTER)
        top = size.height - (size.height - total) / 2;
    else if (label->getVerticalAlignment() == TextVAlignment::BOTTOM)
        top = total;
    const int fontId = fonts->fontIdFor(label->getFontName());
    const Tint fill = tintOf(label, label->getTextColor());
    Tint outline;
    const bool outlined = label->isOutlineEnabled();
    if (outlined)
        outline = tintOf(label, label->getOutlineColor());
    const float o = static_cast<float>(label->getOutlineSize());
    for (const std::string& line : lines) {
        // Every character takes the same advance, so a line's width follows from its character
        // count.
        float width = static_cast<float>(codepointCount(line)) * advance;
        float x = 0;
        if (label->getHorizontalAlignment() == TextHAlignment::CENTER)
            x = (size.width - width) / 2;
        else if (label->getHorizontalAlignment() == TextHAlignment::RIGHT)
            x = size.width - width;
        if (outlined) {
            // The outline: the glyphs in the outline colour shifted around the fill.
            static const float kDirections[8][2] = {{-1, 0},  {1, 0}, {0, -1}, {0, 1},
                                                    {-1, -1}, {1, 1}, {-1, 1}, {1, -1}};
            // Eight shifted copies are drawn first, so that the fill then covers their inner parts
            // and leaves a rim. The shift is in local units and so scales with the label.
            for (const auto& dir : kDirections)
                textLine(line.data(), line.size(), fontId, fontSize, x + dir[0] * o, top + dir[1] * o, m,
                         outline);
        }
        textLine(line.data(), line.size(), fontId, fontSize, x, top, m, fill);
        top -= lineHeight;
    }
}

namespace {

// One axis of a nine-slice: local position -> texel position in the source rectangle.
struct SliceAxis {
    float size = 0;      // local size
    float src = 0;       // source size
    float lead = 0;      // source cap before the centre
    float trail = 0;     // source cap after the centre
    float capScale = 1;  // caps shrink when the size is below both caps
    // Caps keep their scale and the centre stretches. With size 200, source 30 and caps of 10, p =
    // 5 maps to 5, p = 195 to 25, and p = 100 to 10 + 90 / 180 x 10 = 15.
    float map(float p) const {
        float a = lead * capScale, b = trail * capScale;
        if (p < a)
            return p / capScale;
        if (p >= size - b)
            return src - (size - p) / capScale;
        float mid = size - a - b, srcMid = src - lead - trail;
        return lead + (mid > 0 ? (p - a) / mid * srcMid : 0);
    }
};

// Splits the source into cap, centre and cap. The clamps keep the caps' sum within the source, so
// the centre cannot become negative. At size 10 with two caps of 10, capScale is 0.5 and each cap
// takes 5 local units.
SliceAxis sliceAxis(float size, float src, float capStart, float capLength) {
    SliceAxis axis;
    axis.size = size;
    axis.src = src;
    axis.lead = std::min(std::max(capStart, 0.0f), src);
    axis.trail = std::min(std::max(src - capStart - capLength, 0.0f), src - axis.lead);
    float caps = axis.lead + axis.trail;
    axis.capScale = caps > size && caps > 0 ? size / caps : 1;
    return axis;
}

}  // namespace

void Painter::drawScale9(Scale9Sprite* sprite, const AffineTransform& m) {
    const Texture2D* tex = sprite->getTexture();
    if (!tex || !tex->getData())
        return;
    const Size& size = sprite->getContentSize();
    const Rect& rect = sprite->getTextureRect();
    Rect caps = sprite->getCapInsets();
    // A sprite without cap insets is split into equal thirds on both axes.
    if (caps.size.width <= 0 && caps.size.height <= 0 && caps.origin.x <= 0 && caps.origin.y <= 0)
        caps = Rect(rect.size.width / 3, rect.size.height / 3, rect.size.width / 3, rect.size.height / 3);
    // Cap insets count from the source rectangle's top-left corner; local y counts up.
    const SliceAxis ax = sliceAxis(size.width, rect.size.width, caps.origin.x, caps.size.width);
    const SliceAxis ay = sliceAxis(size.height, rect.size.height, caps.origin.y, caps.size.height);
    const Tint t = tintOf(sprite);
    if (t.a == 0)
        return;
    const int tw = tex->getPixelsWide(), th = tex->getPixelsHigh();
    const unsigned char* texels = tex->getData();
    const int minX = std::max(0, static_cast<int>(rect.getMinX())),
              minY = std::max(0, static_cast<int>(rect.getMinY()));
    const int maxX = std::min(tw - 1, static_cast<int>(std::ceil(rect.getMaxX())) - 1);
    const int maxY = std::min(th - 1, static_cast<int>(std::ceil(rect.getMaxY())) - 1);
    if (maxX < minX || maxY < minY)
        return;
    // The mapping bends at the cap edges, so it is worked out for each pixel instead of being
    // stepped in fixed point as in textureRun. The vertical position is turned over first, because
    // the insets count from the top.
    quad(m, 0, 0, size.width, size.height,
         [&](unsigned char* d, int n, float u, float v, float du, float dv) {
             for (int i = 0; i < n; ++i, u += du, v += dv) {
                 int x = static_cast<int>(std::floor(rect.getMinX() + ax.map(u)));
                 int y = static_cast<int>(std::floor(rect.getMinY() + ay.map(size.height - v)));
                 x = std::min(std::max(x, minX), maxX);
                 y = std::min(std::max(y, minY), maxY);
                 const unsigned char* s = texels + (static_cast<size_t>(y) * tw + x) * 4;
                 put<Blend::Over>(d + i * 4, mul255(s[0], t.r), mul255(s[1], t.g), mul255(s[2], t.b),
                                  mul255(s[3], t.a));
             }
         });
}

void Painter::drawProgress(ProgressTimer* timer, const AffineTransform& m) {
    Sprite* sprite = timer->getSprite();
    if (!sprite || !sprite->getTexture())
        return;
    const Size& size = timer->getContentSize();
    // The timer's displayed colour is multiplied by the sprite's own colour and opacity, since the
    // sprite is drawn here directly rather than through visit.
    Tint t = tintOf(timer);
    t.r = mul255(t.r, sprite->getColor().r);
    t.g = mul255(t.g, sprite->getColor().g);
    t.b = mul255(t.b, sprite->getColor().b);
    t.a = mul255(t.a, sprite->getOpacity());
    if (timer->getType() == ProgressTimer::Type::BAR) {
        // The visible part goes in as cut limits and the full size as the mapping, so the bar
        // uncovers the picture instead of stretching it.
        Rect visible = timer->getVisibleRect();
        texture(m, size.width, size.height, sprite->getTexture(), sprite->getTextureRect(),
                sprite->isFlippedX(), sprite->isFlippedY(), t, Blend::Over, visible.getMinX(),
                visible.getMinY(), visible.getMaxX(), visible.getMaxY());
        return;
    }
    // Radial: the sector from twelve o'clock, clockwise (counter-clockwise reversed), around the midpoint.
    const float share = timer->getPercentage() / 100.0f;
    // Needed because the angle test below lets an angle of exactly 0 through, which would draw a
    // line at zero per cent.
    if (share <= 0)
        return;
    const Texture2D* tex = sprite->getTexture();
    const Rect& rect = sprite->getTextureRect();
    const int tw = tex->getPixelsWide(), th = tex->getPixelsHigh();
    const unsigned char* texels = tex->getData();
    if (!texels || size.width <= 0 || size.height <= 0)
        return;
    const float cx = timer->getMidpoint().x * size.width, cy = timer->getMidpoint().y * size.height;
    // The end of the sector in radians; 25 per cent gives a quarter turn.
    const float limit = share * 2 * static_cast<float>(M_PI);
    const bool reverse = timer->isReverseDirection();
    const int maxX = std::min(tw - 1, static_cast<int>(std::ceil(rect.getMaxX())) - 1);
    const int maxY = std::min(th - 1, static_cast<int>(std::ceil(rect.getMaxY())) - 1);
    const int minX = std::max(0, static_cast<int>(rect.getMinX())),
              minY = std::max(0, static_cast<int>(rect.getMinY()));
    if (maxX < minX || maxY < minY)
        return;
    quad(
        m, 0, 0, size.width, size.height, [&](unsigned char* d, int n, float u, float v, float du, float dv) {
            for (int i = 0; i < n; ++i, u += du, v += dv) {
                // A full timer skips the angle test, which saves the arctangent and avoids a gap
                // from rounding near the full turn.
                if (share < 1) {
                    // Passing x before y measures from straight up: a point to the right gives a
                    // quarter turn. A point to the left gives minus a quarter, which becomes three
                    // quarters after the addition. In reverse the sign changes first, so the left
                    // comes to a quarter turn instead.
                    float angle = std::atan2(u - cx, v - cy);  // clockwise from up
                    if (reverse)
                        angle = -angle;
                    if (angle < 0)
                        angle += 2 * static_cast<float>(M_PI);
                    if (angle > limit)
                        continue;
                }
                int x = static_cast<int>(rect.getMinX() + u / size.width * rect.size.width);
                int y = static_cast<int>(rect.getMinY() + (size.height - v) / size.height * rect.size.height);
                x = std::min(std::max(x, minX), maxX);
                y = std::min(std::max(y, minY), maxY);
                const unsigned char* s = texels + (static_cast<size_t>(y) * tw + x) * 4;
                put<Blend::Over>(d + i * 4, mul255(s[0], t.r), mul255(s[1], t.g), mul255(s[2], t.b),
                                 mul255(s[3], t.a));
            }
        });
}

void Painter::drawEditBox(EditBox* box, const AffineTransform& m) {
    const Size& size = box->getContentSize();
    const char* text = box->getText();
    // A null or empty text switches to the placeholder, which has its own colour and size.
    bool placeholder = !text || !*text;
    const char* chars = placeholder ? box->getPlaceHolder() : text;
    size_t len = std::strlen(chars);
    if (len == 0)
        return;
    float fontSize = static_cast<float>(box->getFontSize());
    Color4B color = box->getFontColor();
    if (placeholder) {
        color = box->getPlaceholderFontColor();
        fontSize = static_cast<float>(box->getPlaceholderFontSize());
    }
    Rect r = m.applyToRect(Rect(Vec2::ZERO, size));
    PixelBox inside{static_cast<int>(std::lround(r.getMinX())), static_cast<int>(std::lround(r.getMinY())),
                    static_cast<int>(std::lround(r.getMaxX())), static_cast<int>(std::lround(r.getMaxY()))};
    // Text longer than the box is cut at its edges rather than shortened. The clip is upright,
    // taken from the bounding box of the transformed rectangle.
    bool clipped = pushClip(inside);
    const float lineHeight = fontSize * Label::kLineHeightPerFontSize;
    const float padding = fontSize * 0.25f;
    // Centres one line: with height 40 and size 20 the line is 24 high, so its top is at 32 and
    // its bottom at 8.
    const float top = (size.height + lineHeight) / 2;
    const int fontId = fonts->fontIdFor(std::string());
    const Tint tint = tintOf(box, color);
    if (!placeholder && box->getInputFlag() == EditBox::InputFlag::PASSWORD) {
        // Hidden input: one mark a character.
        static const char kMarks[] = "****************************************************************";
        // Only the character count of the text is used. It is capped at the length of kMarks, so
        // textLine does not read beyond the array.
        size_t n = std::min(codepointCount(chars), sizeof(kMarks) - 1);
        textLine(kMarks, n, fontId, fontSize, padding, top, m, tint);
    } else {
        textLine(chars, len, fontId, fontSize, padding, top, m, tint);
    }
    if (clipped)
        popClip();
}

// Works in frame pixels with y running down. A transparent box leaves out the background but still
// gets its border and URL.
void Painter::drawUrlBox(const PixelBox& box, const std::string& url, const Color4B& background,
                         bool transparent) {
    // Used only to leave early, for instance when the box lies in another band. The shapes below
    // use the full box and are cut by quad, so each band draws its own part of the same picture.
    PixelBox area = box.intersect(clip);
    if (area.empty())
        return;
    AffineTransform identity;
    if (!transparent)
        solid(identity, static_cast<float>(box.x0), static_cast<float>(box.y0), static_cast<float>(box.x1),
              static_cast<float>(box.y1), Tint{background.r, background.g, background.b, background.a});
    const int thickness = 3;
    Tint border{kWebBorder.r, kWebBorder.g, kWebBorder.b, kWebBorder.a};
    auto bar = [&](int x0, int y0, int x1, int y1) {
        solid(identity, static_cast<float>(x0), static_cast<float>(y0), static_cast<float>(x1),
              static_cast<float>(y1), border);
    };
    bar(box.x0, box.y0, box.x1, box.y0 + thickness);
    bar(box.x0, box.y1 - thickness, box.x1, box.y1);
    bar(box.x0, box.y0, box.x0 + thickness, box.y1);
    bar(box.x1 - thickness, box.y0, box.x1, box.y1);
    if (url.empty())
        return;
    // The URL in lines of as many cells as fit, from the top-left corner. In pixel space y runs down, so the
    // text is drawn through a flip.
    const float fontPixels = 24;
    const float advance = fontPixels * Label::kAdvancePerFontSize;
    const float lineHeight = fontPixels * Label::kLineHeightPerFontSize;
    const float margin = 10;
    // For a box 300 wide, (300 - 20) / 12 gives 23 characters. The minimum of 1 keeps the loop
    // below moving when the box is narrower than its margins.
    size_t perLine = static_cast<size_t>(std::max(1.0f, (box.x1 - box.x0 - 2 * margin) / advance));
    PixelBox inner{box.x0 + thickness, box.y0 + thickness, box.x1 - thickness, box.y1 - thickness};
    bool clipped = pushClip(inner);
    AffineTransform flip;
    // Local y becomes the negated pixel row. Passing -y as the top puts the line's upper edge at
    // row y and its lower edge at y + lineHeight, with the letters upright.
    flip.d = -1;
    const Tint ink{kWebText.r, kWebText.g, kWebText.b, kWebText.a};
    const char* p = url.data();
    const char* end = p + url.size();
    float y = static_cast<float>(box.y0) + margin;
    while (p < end && y < box.y1) {
        const char* start = p;
        // Steps by whole characters, so that a line break cannot split a UTF-8 sequence.
        for (size_t n = 0; n < perLine && p < end; ++n)
            nextCodepoint(p, end);
        textLine(start, static_cast<size_t>(p - start), kRegularFont, fontPixels,
                 static_cast<float>(box.x0) + margin, -y, flip, ink);
        y += lineHeight;
    }
    if (clipped)
        popClip();
}

// Views are drawn in the order of the list, so a later one covers an earlier one. Position and
// size are turned into the exclusive right and bottom edges PixelBox uses.
void Painter::drawOverlays() {
    std::vector<WebViewOverlay*> views = WebViewOverlay::getLiveViews();
    for (WebViewOverlay* view : views) {
        if (!view->isVisible())
            continue;
        WebViewOverlay::PixelRect r = view->getRect();
        if (r.width <= 0 || r.height <= 0)
            continue;
        PixelBox box{r.x, r.y, r.x + r.width, r.y + r.height};
        drawUrlBox(box, view->getURL(), view->getBackgroundColor(), view->isBackgroundTransparent());
    }
}

// --- Renderer
// -----------------------------------------------------------------------------------------------

void Painter::scene(Scene* scene, const AffineTransform& toPixels) {
    // The band's rows, cleared.
    const size_t rowBytes = static_cast<size_t>(frame->width()) * 4;
    // Each band clears its own rows, which shares the work among the threads and keeps them off
    // each other's memory.
    if (!band.empty()) {
        unsigned char* first = frame->row(band.y0);
        const unsigned char px[4] = {kFrameClear.r, kFrameClear.g, kFrameClear.b, kFrameClear.a};
        for (int x = 0; x < frame->width(); ++x)
            std::memcpy(first + x * 4, px, 4);
        for (int y = band.y0 + 1; y < band.y1; ++y)
            std::memcpy(frame->row(y), first, rowBytes);
    }
    if (auto* transition = dynamic_cast<TransitionScene*>(scene)) {
        auto* fade = dynamic_cast<TransitionFade*>(transition);
        // The duration test guards the division. A fade without a duration, like other
        // transitions, shows the incoming scene alone.
        if (fade && fade->getDuration() > 0) {
            // The old scene fades into the colour during the first half, the new one out of it during the
            // second.
            float progress = std::min(std::max(fade->getElapsed() / fade->getDuration(), 0.0f), 1.0f);
            // At a quarter of the time the old scene is drawn under a cover of 0.5, which rounds
            // to alpha 128. At half the time the new scene takes over while the cover is opaque,
            // so the switch is not seen.
            bool firstHalf = progress < 0.5f;
            visit(firstHalf ? transition->getOutScene() : transition->getInScene(), toPixels);
            float cover = firstHalf ? progress * 2 : (1 - progress) * 2;
            const Color3B& c = fade->getFadeColor();
            AffineTransform identity;
            // The cover spans the whole frame and is cut to this painter's band by its clip.
            solid(identity, 0, 0, static_cast<float>(frame->width()), static_cast<float>(frame->height()),
                  Tint{c.r, c.g, c.b, static_cast<unsigned>(std::lround(cover * 255))});
        } else {
            visit(transition->getInScene(), toPixels);
        }
    } else {
        visit(scene, toPixels);
    }
}

void Renderer::Impl::startWorkers() {
    if (threads <= 0) {
        // hardware_concurrency may return 0 when the number is unknown, so at least one band is
        // used, and the automatic choice stops at four.
        unsigned cores = std::thread::hardware_concurrency();
        threads = static_cast<int>(std::min(4u, std::max(1u, cores)));
    }
    // The vector must have its final size before a thread starts, since the workers index it
    // without a lock and a later resize would move the painters.
    bands.resize(static_cast<size_t>(threads));
    for (Painter& p : bands) {
        p.fonts = &fonts;
        p.frame = &frame;
    }
    for (size_t i = 1; i < bands.size(); ++i)
        workers.emplace_back([this, i] { work(i); });
}

void Renderer::Impl::work(size_t band) {
    // A thread that starts late still finds its first job: seen begins at 0, and drawBands has
    // raised generation by then or will notify.
    unsigned long seen = 0;
    std::unique_lock<std::mutex> lock(mutex);
    while (true) {
        wake.wait(lock, [&] { return quit || generation != seen; });
        if (quit)
            return;
        seen = generation;
        // The job is copied under the lock and painted without it, so that the bands run side by
        // side.
        Scene* scene = jobScene;
        AffineTransform toPixels = jobTransform;
        lock.unlock();
        bands[band].scene(scene, toPixels);
        lock.lock();
        // The last worker to finish wakes the thread waiting in drawBands.
        if (--pending == 0)
            done.notify_one();
    }
}

void Renderer::Impl::drawBands(Scene* scene, const AffineTransform& toPixels) {
    if (bands.empty())
        startWorkers();
    const int height = frame.height();
    const int count = static_cast<int>(bands.size());
    // Boundaries come from the running product, so neighbouring bands meet without a gap: 10 rows
    // in 4 bands split at 0, 2, 5, 7 and 10. The painters are reset before the job is announced,
    // while the workers are idle.
    for (int i = 0; i < count; ++i)
        bands[static_cast<size_t>(i)].begin(
            PixelBox{0, height * i / count, frame.width(), height * (i + 1) / count});
    {
        // The job, the count and the new generation change under one lock, so a woken worker sees
        // all of them together.
        std::lock_guard<std::mutex> lock(mutex);
        jobScene = scene;
        jobTransform = toPixels;
        pending = workers.size();
        ++generation;
    }
    wake.notify_all();
    // The calling thread paints the first band instead of idling. With a single band there are no
    // workers, pending is 0 and the wait ends at once.
    bands[0].scene(scene, toPixels);
    std::unique_lock<std::mutex> lock(mutex);
    // Returning earlier would let the caller change the scene or the frame while workers still use
    // them.
    done.wait(lock, [&] { return pending == 0; });
}

Renderer::Renderer() : _impl(new Impl()) {}

Renderer::~Renderer() = default;

const Frame& Renderer::frame() const {
    return _impl->frame;
}

Frame& Renderer::frame() {
    return _impl->frame;
}

// Empty when none of the candidate fonts could be opened.
const std::string& Renderer::latinFontFile() const {
    return _impl->fonts.latinFile;
}

const std::string& Renderer::fallbackFontFile() const {
    return _impl->fonts.fallbackFile;
}

// False means there is no view to take a size from. A missing scene still counts as drawn: the
// frame is cleared and the overlays are painted.
bool Renderer::drawRunningScene() {
    Director* director = Director::getInstance();
    GLView* view = director->getOpenGLView();
    if (!view)
        return false;
    drawScene(director->getRunningScene(), *view);
    return true;
}

void Renderer::drawScene(Scene* scene, const GLView& view) {
    Impl& d = *_impl;
    const Size frameSize = view.getFrameSize();
    // The resize and the trim come first because both invalidate memory the painters read or
    // write.
    d.frame.resize(static_cast<int>(std::lround(frameSize.width)),
                   static_cast<int>(std::lround(frameSize.height)));
    d.fonts.trim();
    // Design space (y up) to frame pixels (y down from the top).
    const Rect viewport = view.getViewPortRect();
    AffineTransform toPixels;
    toPixels.a = view.getScaleX();
    toPixels.d = -view.getScaleY();
    toPixels.tx = viewport.origin.x;
    // Turns the vertical axis over around the frame's height. With a frame of 720, scale 2 and a
    // viewport at 0, design y = 100 lands on row 720 - 200 = 520.
    toPixels.ty = static_cast<float>(d.frame.height()) - viewport.origin.y;
    d.drawBands(scene, toPixels);
    // Overlays lie above the scene, so they wait until the bands are complete. They are painted by
    // the calling thread over the whole frame.
    d.whole.begin(PixelBox{0, 0, d.frame.width(), d.frame.height()});
    d.whole.drawOverlays();
}

void Renderer::setThreads(int threads) {
    // Has an effect only before the first scene is drawn, since the bands and threads are fixed
    // from then on. Values below 1 become 1.
    if (_impl->bands.empty())
        _impl->threads = std::max(1, threads);
}

void Renderer::resize(int width, int height) {
    _impl->frame.resize(width, height);
}

// begin() resets the painter to the whole frame, so no clip from an earlier call remains.
// Whole-number corners cover exactly the pixels from x0 up to, but not including, x1. A
// translucent colour blends with what is there.
void Renderer::fill(const PixelBox& box, const Color4B& color) {
    AffineTransform identity;
    _impl->whole.begin(PixelBox{0, 0, _impl->frame.width(), _impl->frame.height()});
    _impl->whole.solid(identity, static_cast<float>(box.x0), static_cast<float>(box.y0),
                       static_cast<float>(box.x1), static_cast<float>(box.y1),
                       Tint{color.r, color.g, color.b, color.a});
}

// The thickness is measured inwards, so the border stays inside the box.
void Renderer::frameBox(const PixelBox& box, int thickness, const Color4B& color) {
    fill(PixelBox{box.x0, box.y0, box.x1, box.y0 + thickness}, color);
    fill(PixelBox{box.x0, box.y1 - thickness, box.x1, box.y1}, color);
    fill(PixelBox{box.x0, box.y0, box.x0 + thickness, box.y1}, color);
    fill(PixelBox{box.x1 - thickness, box.y0, box.x1, box.y1}, color);
}

// left and top are frame pixels with y running down; top is the upper edge of the line. The
// negated value and the flip cancel out in position but keep the letters upright, as in
// drawUrlBox.
void Renderer::text(const std::string& utf8, float left, float top, float fontPixels, const Color4B& color,
                    const std::string& fontName) {
    _impl->whole.begin(PixelBox{0, 0, _impl->frame.width(), _impl->frame.height()});
    AffineTransform flip;
    flip.d = -1;
    _impl->whole.textLine(utf8.data(), utf8.size(), _impl->fonts.fontIdFor(fontName), fontPixels, left, -top,
                          flip, Tint{color.r, color.g, color.b, color.a});
}

}  // namespace render
}  // namespace korrin2d
