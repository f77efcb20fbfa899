// A texture: RGBA8888 pixels kept in memory for a later software renderer, with the file it came from.
// Headless: nothing is uploaded anywhere. One pixel is one design unit, so the content size is the pixel
// size. Pixels are straight (not premultiplied) alpha, as Image delivers them.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "korrin2d/base/Ref.h"
#include "korrin2d/math/Math.h"

namespace korrin2d {

class Image;

class Texture2D : public Ref {
public:
    Texture2D();
    ~Texture2D() override;

    // Copies the image's pixels: the image may be released right after.
    bool initWithImage(Image* image);
    // `rgba` holds pixelsWide × pixelsHigh RGBA8888 pixels (dataLen at least that many bytes).
    bool initWithData(const void* rgba, size_t dataLen, int pixelsWide, int pixelsHigh);

    Size getContentSize() const;
    Size getContentSizeInPixels() const { return getContentSize(); }
    int getPixelsWide() const { return _width; }
    int getPixelsHigh() const { return _height; }
    bool hasPremultipliedAlpha() const { return _premultiplied; }
    bool hasAlpha() const { return _hasAlpha; }
    const unsigned char* getData() const { return _pixels.empty() ? nullptr : _pixels.data(); }
    size_t getDataLen() const { return _pixels.size(); }

    // The full path of the picture file ("" for a texture made from pixels).
    const std::string& getPath() const { return _path; }
    void setPath(const std::string& path) { _path = path; }

private:
    std::vector<unsigned char> _pixels;
    int _width = 0;
    int _height = 0;
    bool _hasAlpha = false;
    bool _premultiplied = false;
    std::string _path;
};

}  // namespace korrin2d
