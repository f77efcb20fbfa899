// A decoded picture: PNG (libpng) and JPEG (libjpeg) files or bytes, decoded to RGBA8888 with straight
// (not premultiplied) alpha, rows top to bottom. The pixels are writable, so callers can recolour them
// before making a texture.
//
// A missing, truncated or undecodable picture makes init return false with a log line; it never crashes.
// A hostile header cannot make us allocate without bound; refused the same way, before any pixel memory is
// taken, are:
//   - pictures wider or higher than kMaxSide (4096: the largest picture a phone screen needs), or larger
//     than kMaxBytes decoded;
//   - a PNG chunk that declares more bytes than the file has left;
//   - a declared size that the compressed bytes cannot hold: deflate expands at most 1032 times, and a
//     Huffman-coded JPEG spends at least one bit on every 8 x 8 block of each component it carries.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "korrin2d/base/Ref.h"

namespace korrin2d {

class Image : public Ref {
public:
    enum class Format { UNKNOWN, PNG, JPG, RAW_DATA };

    static constexpr int kMaxSide = 4096;
    static constexpr size_t kMaxBytes = size_t(kMaxSide) * size_t(kMaxSide) * 4u;

    Image();
    ~Image() override;

    // `path` is resolved through FileUtils (search paths) when relative.
    bool initWithImageFile(const std::string& path);
    // The format is told by the bytes' signature, not by a file name.
    bool initWithImageData(const unsigned char* data, size_t dataLen);
    // RGBA8888 pixels (bitsPerComponent must be 8); copies width × height × 4 bytes.
    bool initWithRawData(const unsigned char* data, size_t dataLen, int width, int height,
                         int bitsPerComponent, bool preMulti = false);

    int getWidth() const { return _width; }
    int getHeight() const { return _height; }
    unsigned char* getData() { return _data.empty() ? nullptr : _data.data(); }
    const unsigned char* getData() const { return _data.empty() ? nullptr : _data.data(); }
    size_t getDataLen() const { return _data.size(); }
    int getBitPerPixel() const { return 32; }
    // True for PNGs with an alpha channel or a transparency chunk (and for raw data); false for JPEG and
    // opaque PNG colour types.
    bool hasAlpha() const { return _hasAlpha; }
    bool isPremultipliedAlpha() const { return _premultiplied; }
    Format getFileType() const { return _fileType; }
    // The full path the picture was read from ("" for data).
    const std::string& getFilePath() const { return _filePath; }

private:
    void reset();
    bool decode(const unsigned char* data, size_t dataLen, std::string* error);

    std::vector<unsigned char> _data;
    int _width = 0;
    int _height = 0;
    bool _hasAlpha = false;
    bool _premultiplied = false;
    Format _fileType = Format::UNKNOWN;
    std::string _filePath;
};

}  // namespace korrin2d
