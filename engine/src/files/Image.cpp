#include "korrin2d/files/Image.h"

#include <png.h>
#include <stdio.h>  // jpeglib.h needs FILE and size_t declared first
#include <jpeglib.h>
#include <jerror.h>

#include <algorithm>
#include <csetjmp>
#include <cstdint>
#include <cstring>
#include <new>

#include "korrin2d/base/Log.h"
#include "korrin2d/files/FileUtils.h"

namespace korrin2d {

namespace {

bool sizeAllowed(unsigned long width, unsigned long height, std::string* error) {
    if (width == 0 || height == 0 || width > static_cast<unsigned long>(Image::kMaxSide) ||
        height > static_cast<unsigned long>(Image::kMaxSide) || width * height * 4 > Image::kMaxBytes) {
        *error =
            "size " + std::to_string(width) + "x" + std::to_string(height) + " is outside the allowed range";
        return false;
    }
    return true;
}

struct Decoded {
    std::vector<unsigned char> pixels;
    int width = 0;
    int height = 0;
    bool hasAlpha = false;
};

uint32_t bigEndian32(const unsigned char* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

// The most a deflate stream expands: 258 bytes from a length code of as little as two bits, plus slack for
// the stream's own framing.
constexpr unsigned long long kDeflateMaxRatio = 1032;
constexpr unsigned long long kDeflateSlack = 1024;

// Walks the chunk structure before libpng sees the bytes: every chunk must fit in what is left of the
// file (libpng would otherwise allocate the declared length first), the header must come first, and the
// picture data must be large enough to inflate to the pixels the header declares.
bool checkPngChunks(const unsigned char* data, size_t len, std::string* error) {
    size_t pos = 8;
    unsigned long long compressed = 0;
    uint32_t width = 0, height = 0;
    unsigned depth = 0, colourType = 0;
    bool header = false;
    while (pos + 8 <= len) {
        const uint32_t length = bigEndian32(data + pos);
        const std::string type(reinterpret_cast<const char*>(data + pos + 4), 4);
        const size_t left = len - pos - 8;
        if (length > 0x7FFFFFFFu || left < 4 || length > left - 4) {
            *error = "chunk " + type + " declares " + std::to_string(length) + " bytes, the file has " +
                     std::to_string(left < 4 ? 0 : left - 4) + " left";
            return false;
        }
        const unsigned char* body = data + pos + 8;
        if (!header) {
            if (type != "IHDR" || length != 13) {
                *error = "the file does not begin with a header chunk";
                return false;
            }
            header = true;
            width = bigEndian32(body);
            height = bigEndian32(body + 4);
            depth = body[8];
            colourType = body[9];
        } else if (type == "IDAT") {
            compressed += length;
        } else if (type == "IEND") {
            break;
        }
        pos += 12 + size_t(length);
    }
    if (!header)
        return true;  // libpng reports the missing header
    if (!sizeAllowed(width, height, error))
        return false;
    unsigned channels = colourType == 2 ? 3 : colourType == 4 ? 2 : colourType == 6 ? 4 : 1;
    unsigned long long rowBytes = (static_cast<unsigned long long>(width) * channels * depth + 7) / 8;
    unsigned long long pixelBytes = rowBytes * height;
    if (depth > 0 && pixelBytes > compressed * kDeflateMaxRatio + kDeflateSlack) {
        *error = "size " + std::to_string(width) + "x" + std::to_string(height) + " cannot be held by " +
                 std::to_string(compressed) + " compressed bytes";
        return false;
    }
    return true;
}

bool isPng(const unsigned char* data, size_t len) {
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    return len >= 8 && std::memcmp(data, kSignature, 8) == 0;
}

bool isJpeg(const unsigned char* data, size_t len) {
    return len >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF;
}

// libpng's simplified reader: it does its own error recovery and frees its state on every failure path.
bool decodePng(const unsigned char* data, size_t len, Decoded* out, std::string* error) {
    if (!checkPngChunks(data, len, error))
        return false;
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, data, len)) {
        *error = image.message;
        return false;
    }
    // The reader reports an alpha channel for colour types with alpha and for a tRNS chunk alike.
    out->hasAlpha = (image.format & PNG_FORMAT_FLAG_ALPHA) != 0;
    if (!sizeAllowed(image.width, image.height, error)) {
        png_image_free(&image);
        return false;
    }
    image.format = PNG_FORMAT_RGBA;
    try {
        out->pixels.resize(PNG_IMAGE_SIZE(image));
    } catch (const std::bad_alloc&) {
        png_image_free(&image);
        *error = "out of memory";
        return false;
    }
    if (!png_image_finish_read(&image, nullptr, out->pixels.data(), 0, nullptr)) {
        *error = image.message;
        png_image_free(&image);
        return false;
    }
    out->width = static_cast<int>(image.width);
    out->height = static_cast<int>(image.height);
    png_image_free(&image);
    return true;
}

struct JpegErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
    int warnings;
};

[[noreturn]] void jpegErrorExit(j_common_ptr cinfo) {
    auto* manager = reinterpret_cast<JpegErrorManager*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, manager->message);
    std::longjmp(manager->jump, 1);
}

// Warnings are counted; a premature end of data is a failure, so a cut-off file is not shown half grey.
void jpegEmitMessage(j_common_ptr cinfo, int level) {
    if (level >= 0)
        return;
    auto* manager = reinterpret_cast<JpegErrorManager*>(cinfo->err);
    ++manager->warnings;
    if (cinfo->err->msg_code == JWRN_JPEG_EOF) {
        (*cinfo->err->format_message)(cinfo, manager->message);
        std::longjmp(manager->jump, 1);
    }
}

// A Huffman-coded scan spends at least one bit on each 8 x 8 block of every component it carries, so the
// whole file must hold at least as many bits as the component with the fewest blocks has blocks (an
// arithmetic-coded file can go below that and is bounded by the pixel cap only).
bool jpegBytesCanHold(const jpeg_decompress_struct& cinfo, size_t len, std::string* error) {
    if (cinfo.arith_code || cinfo.num_components <= 0)
        return true;
    int maxH = 1, maxV = 1;
    for (int c = 0; c < cinfo.num_components; ++c) {
        maxH = std::max(maxH, cinfo.comp_info[c].h_samp_factor);
        maxV = std::max(maxV, cinfo.comp_info[c].v_samp_factor);
    }
    unsigned long long fewest = ~0ull;
    for (int c = 0; c < cinfo.num_components; ++c) {
        const jpeg_component_info& comp = cinfo.comp_info[c];
        unsigned long long w =
            (static_cast<unsigned long long>(cinfo.image_width) * comp.h_samp_factor + maxH * 8 - 1) /
            (maxH * 8);
        unsigned long long h =
            (static_cast<unsigned long long>(cinfo.image_height) * comp.v_samp_factor + maxV * 8 - 1) /
            (maxV * 8);
        fewest = std::min(fewest, w * h);
    }
    if (fewest > static_cast<unsigned long long>(len) * 8) {
        *error = "size " + std::to_string(cinfo.image_width) + "x" + std::to_string(cinfo.image_height) +
                 " cannot be held by " + std::to_string(len) + " bytes";
        return false;
    }
    return true;
}

// Nothing with a destructor lives in this frame between setjmp and longjmp: the pixels belong to the
// caller's `out`, and libjpeg's state is destroyed on both paths.
bool decodeJpeg(const unsigned char* data, size_t len, Decoded* out, std::string* error) {
    jpeg_decompress_struct cinfo;
    JpegErrorManager manager;
    cinfo.err = jpeg_std_error(&manager.base);
    manager.base.error_exit = jpegErrorExit;
    manager.base.emit_message = jpegEmitMessage;
    manager.message[0] = '\0';
    manager.warnings = 0;
    if (setjmp(manager.jump)) {
        jpeg_destroy_decompress(&cinfo);
        *error = manager.message;
        return false;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, data, static_cast<unsigned long>(len));
    jpeg_read_header(&cinfo, TRUE);
    bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
    cinfo.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_RGBA;
    if (!sizeAllowed(cinfo.image_width, cinfo.image_height, error) || !jpegBytesCanHold(cinfo, len, error)) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    jpeg_start_decompress(&cinfo);
    size_t stride = static_cast<size_t>(cinfo.output_width) * 4;
    bool allocated = true;
    try {
        out->pixels.resize(stride * cinfo.output_height);
    } catch (const std::bad_alloc&) {
        allocated = false;
    }
    if (!allocated || cinfo.output_components != 4) {
        jpeg_destroy_decompress(&cinfo);
        *error = allocated ? "unexpected output layout" : "out of memory";
        return false;
    }
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = out->pixels.data() + stride * cinfo.output_scanline;
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    if (cmyk) {
        // Colour-separated pictures are stored inverted (as the usual writers do); K scales the other three.
        for (size_t i = 0; i < out->pixels.size(); i += 4) {
            unsigned k = out->pixels[i + 3];
            for (size_t c = 0; c < 3; ++c)
                out->pixels[i + c] = static_cast<unsigned char>(out->pixels[i + c] * k / 255);
            out->pixels[i + 3] = 0xFF;
        }
    }
    out->width = static_cast<int>(cinfo.output_width);
    out->height = static_cast<int>(cinfo.output_height);
    out->hasAlpha = false;
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    if (manager.warnings > 0)
        log("Image::initWithImageData JPEG decoded with %d warning(s), last: %s", manager.warnings,
            manager.message[0] ? manager.message : "(none recorded)");
    return true;
}

}  // namespace

Image::Image() = default;
Image::~Image() = default;

void Image::reset() {
    _data.clear();
    _data.shrink_to_fit();
    _width = _height = 0;
    _hasAlpha = _premultiplied = false;
    _fileType = Format::UNKNOWN;
    _filePath.clear();
}

bool Image::decode(const unsigned char* data, size_t dataLen, std::string* error) {
    reset();
    if (!data || dataLen == 0) {
        *error = "no data";
        return false;
    }
    Decoded decoded;
    Format format;
    bool ok;
    if (isPng(data, dataLen)) {
        format = Format::PNG;
        ok = decodePng(data, dataLen, &decoded, error);
    } else if (isJpeg(data, dataLen)) {
        format = Format::JPG;
        ok = decodeJpeg(data, dataLen, &decoded, error);
    } else {
        *error = "not a PNG or JPEG picture";
        return false;
    }
    if (!ok)
        return false;
    _data = std::move(decoded.pixels);
    _width = decoded.width;
    _height = decoded.height;
    _hasAlpha = decoded.hasAlpha;
    _fileType = format;
    return true;
}

bool Image::initWithImageData(const unsigned char* data, size_t dataLen) {
    std::string error;
    if (!decode(data, dataLen, &error)) {
        log("Image::initWithImageData cannot decode %zu bytes: %s", dataLen, error.c_str());
        return false;
    }
    return true;
}

bool Image::initWithImageFile(const std::string& path) {
    reset();
    FileUtils* files = FileUtils::getInstance();
    std::string full = files->fullPathForFilename(path);
    if (full.empty() || !files->isFileExist(full)) {
        log("Image::initWithImageFile no such file \"%s\"", path.c_str());
        return false;
    }
    std::vector<unsigned char> bytes = files->getDataFromFile(full);
    std::string error;
    if (!decode(bytes.data(), bytes.size(), &error)) {
        log("Image::initWithImageFile cannot decode %s: %s", full.c_str(), error.c_str());
        return false;
    }
    _filePath = full;
    return true;
}

bool Image::initWithRawData(const unsigned char* data, size_t dataLen, int width, int height,
                            int bitsPerComponent, bool preMulti) {
    reset();
    std::string error;
    if (bitsPerComponent != 8) {
        error = "only 8 bits per component are supported";
    } else if (width <= 0 || height <= 0) {
        error =
            "size " + std::to_string(width) + "x" + std::to_string(height) + " is outside the allowed range";
    } else if (sizeAllowed(static_cast<unsigned long>(width), static_cast<unsigned long>(height), &error) &&
               (!data || dataLen < static_cast<size_t>(width) * static_cast<size_t>(height) * 4)) {
        error = "need " + std::to_string(static_cast<size_t>(width) * static_cast<size_t>(height) * 4) +
                " bytes, got " + std::to_string(data ? dataLen : 0);
    }
    if (!error.empty()) {
        log("Image::initWithRawData %s", error.c_str());
        return false;
    }
    _data.assign(data, data + static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    _width = width;
    _height = height;
    _hasAlpha = true;
    _premultiplied = preMulti;
    _fileType = Format::RAW_DATA;
    return true;
}

}  // namespace korrin2d
