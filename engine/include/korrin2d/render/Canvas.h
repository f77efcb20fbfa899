// A straight-RGBA picture (8 bits a channel, rows top to bottom) and the primitives the renderer draws with:
// solid fills, textured and masked quads through an affine transform to pixels, and text in fixed advance
// cells. Pixel (x, y) counts from the top-left corner; a quad's pixels are those whose centres fall inside.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "korrin2d/math/Math.h"

namespace korrin2d {
namespace render {

// An integer rectangle of pixels: [x0, x1) x [y0, y1).
struct PixelBox {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x1 <= x0 || y1 <= y0; }
    PixelBox intersect(const PixelBox& o) const;
};

class Frame {
public:
    // Keeps the pixel buffer when the size does not change.
    void resize(int width, int height);
    void clear(const Color4B& color);
    int width() const { return _width; }
    int height() const { return _height; }
    unsigned char* data() { return _pixels.data(); }
    const unsigned char* data() const { return _pixels.data(); }
    unsigned char* row(int y) { return _pixels.data() + static_cast<size_t>(y) * _width * 4; }
    const unsigned char* row(int y) const { return _pixels.data() + static_cast<size_t>(y) * _width * 4; }
    Color4B pixel(int x, int y) const;
    size_t size() const { return _pixels.size(); }

private:
    int _width = 0;
    int _height = 0;
    std::vector<unsigned char> _pixels;
};

// Writes straight RGBA pixels (rows top to bottom) as a PNG / a JPEG (alpha dropped). False with `error`
// set when the file cannot be written.
bool writePng(const std::string& path, const unsigned char* rgba, int width, int height,
              std::string* error = nullptr);
bool writeJpeg(const std::string& path, const unsigned char* rgba, int width, int height, int quality,
               std::string* error = nullptr);
// Reads a PNG or JPEG file into a frame; false when it cannot.
bool readPicture(const std::string& path, Frame* frame);

// How a source's pixels combine with the frame's.
enum class Blend {
    Over,      // straight source-over
    Additive,  // source x alpha added to the frame
    Copy,      // source replaces the frame
};

}  // namespace render
}  // namespace korrin2d
