/*
 * Keeps a picture's pixels in memory together with its size, alpha flags and source path. The two
 * initialisers fill the same fields, one from a decoded Image and one from raw RGBA bytes. Both
 * check their input before changing a field, so a failed call leaves the earlier contents in
 * place.
 */
#include "korrin2d/files/Texture2D.h"

#include "korrin2d/base/Log.h"
#include "korrin2d/files/Image.h"

namespace korrin2d {

Texture2D::Texture2D() = default;
Texture2D::~Texture2D() = default;

bool Texture2D::initWithImage(Image* image) {
    if (!image || !image->getData() || image->getWidth() <= 0 || image->getHeight() <= 0) {
        log("Texture2D::initWithImage no decoded image");
        return false;
    }
    const unsigned char* data = image->getData();
    // Copies the pixels, so the image may be destroyed right after the call, as TextureCache does
    // with its local one.
    _pixels.assign(data, data + image->getDataLen());
    _width = image->getWidth();
    _height = image->getHeight();
    _hasAlpha = image->hasAlpha();
    _premultiplied = image->isPremultipliedAlpha();
    _path = image->getFilePath();
    return true;
}

bool Texture2D::initWithData(const void* rgba, size_t dataLen, int pixelsWide, int pixelsHigh) {
    if (!rgba || pixelsWide <= 0 || pixelsHigh <= 0 ||
        dataLen < static_cast<size_t>(pixelsWide) * static_cast<size_t>(pixelsHigh) * 4) {
        log("Texture2D::initWithData bad pixels: %dx%d with %zu bytes", pixelsWide, pixelsHigh, dataLen);
        return false;
    }
    const unsigned char* bytes = static_cast<const unsigned char*>(rgba);
    size_t size = static_cast<size_t>(pixelsWide) * static_cast<size_t>(pixelsHigh) * 4;
    _pixels.assign(bytes, bytes + size);
    _width = pixelsWide;
    _height = pixelsHigh;
    _premultiplied = false;
    _hasAlpha = false;
    // Alpha is every fourth byte, starting at index 3; the first one that is not 0xFF settles the
    // answer.
    for (size_t i = 3; i < size; i += 4) {
        if (bytes[i] != 0xFF) {
            _hasAlpha = true;
            break;
        }
    }
    _path.clear();
    return true;
}

Size Texture2D::getContentSize() const {
    return Size(static_cast<float>(_width), static_cast<float>(_height));
}

}  // namespace korrin2d
