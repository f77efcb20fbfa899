// Frames and picture files: PNG through libpng, JPEG through libjpeg, reading through the engine's Image.
#include "korrin2d/render/Canvas.h"

#include <png.h>
#include <stdio.h>

#include <algorithm>
#include <csetjmp>
#include <cstring>

// jpeglib.h needs size_t and FILE declared first.
#include <jpeglib.h>

#include "korrin2d/files/Image.h"

namespace korrin2d {
namespace render {

// Disjoint boxes give an inverted result, not a zero one: columns 0 to 10 against 20 to 30 yield
// x0 = 20 and x1 = 10. A caller has to test empty() before it takes a width or loops over the
// result.
PixelBox PixelBox::intersect(const PixelBox& o) const {
    PixelBox r;
    r.x0 = std::max(x0, o.x0);
    r.y0 = std::max(y0, o.y0);
    r.x1 = std::min(x1, o.x1);
    r.y1 = std::min(y1, o.y1);
    return r;
}

// Negative sizes count as zero. An unchanged size returns early and keeps the old pixels, while a
// changed one refills the buffer with zeros, which is transparent black. Pointers taken from the
// old buffer must not be used after a size change.
void Frame::resize(int width, int height) {
    width = std::max(width, 0);
    height = std::max(height, 0);
    if (width == _width && height == _height)
        return;
    _width = width;
    _height = height;
    _pixels.assign(static_cast<size_t>(width) * height * 4, 0);
}

// The first row is filled pixel by pixel and then copied as a block to the rows below it. The
// early return matters because an empty frame has no first row to copy from.
void Frame::clear(const Color4B& color) {
    if (_pixels.empty())
        return;
    unsigned char* p = _pixels.data();
    const unsigned char px[4] = {color.r, color.g, color.b, color.a};
    size_t rowBytes = static_cast<size_t>(_width) * 4;
    for (int x = 0; x < _width; ++x)
        std::memcpy(p + x * 4, px, 4);
    for (int y = 1; y < _height; ++y)
        std::memcpy(p + y * rowBytes, p, rowBytes);
}

// Coordinates outside the frame read as transparent black, so a caller may probe past the edges
// without a test of its own.
Color4B Frame::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= _width || y >= _height)
        return Color4B(0, 0, 0, 0);
    const unsigned char* p = row(y) + x * 4;
    return Color4B(p[0], p[1], p[2], p[3]);
}

namespace {

struct PngWriteState {
    std::string message;
};

// libpng requires that an error handler does not return, so this one stores the message and jumps
// back to the setjmp in writePng. The state pointer is the one handed to png_create_write_struct.
extern "C" void pngError(png_structp png, png_const_charp message) {
    auto* state = static_cast<PngWriteState*>(png_get_error_ptr(png));
    if (state)
        state->message = message ? message : "libpng error";
    png_longjmp(png, 1);
}

// Warnings are dropped on purpose of the empty body: without a handler libpng would print them
// itself.
extern "C" void pngWarning(png_structp, png_const_charp) {}

// mgr has to stay the first member: libjpeg knows only the address of mgr, and jpegErrorExit casts
// that address back to the whole struct to reach jump and message.
struct JpegError {
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

// The text is formatted before the jump because the compressor is destroyed on the other side of
// it. Like the PNG handler, this must not return to the library.
extern "C" void jpegErrorExit(j_common_ptr info) {
    auto* err = reinterpret_cast<JpegError*>(info->err);
    info->err->format_message(info, err->message);
    std::longjmp(err->jump, 1);
}

// Returns false in all cases, so that a failing writer can report and leave in one statement. A
// null error pointer means the caller does not want the text.
bool setError(std::string* error, const std::string& text) {
    if (error)
        *error = text;
    return false;
}

}  // namespace

// Expects tightly packed RGBA rows, top row first, width x 4 bytes apart. Opening with "wb"
// empties an existing file at once, so its former content is gone even when a later step fails.
bool writePng(const std::string& path, const unsigned char* rgba, int width, int height, std::string* error) {
    if (!rgba || width <= 0 || height <= 0)
        return setError(error, "no pixels to write");
    FILE* file = fopen(path.c_str(), "wb");
    if (!file)
        return setError(error, "cannot open " + path + " for writing");
    PngWriteState state;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &state, pngError, pngWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info) {
        png_destroy_write_struct(&png, nullptr);
        fclose(file);
        return setError(error, "libpng could not start");
    }
    // libpng errors raised from here on land in this branch, which frees both structs and closes
    // the file. It must be set before the first call that can fail while writing.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        fclose(file);
        return setError(error, "cannot write " + path + ": " + state.message);
    }
    png_init_io(png, file);
    // Speed over size: snapshots are written while the game runs.
    png_set_compression_level(png, 1);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y)
        png_write_row(png, const_cast<png_bytep>(rgba + static_cast<size_t>(y) * width * 4));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Buffered bytes may reach the disk only at fclose, so a full disk can show up here after
    // libpng has reported no error.
    if (fclose(file) != 0)
        return setError(error, "cannot finish writing " + path);
    return true;
}

// JPEG has no alpha, so the fourth byte is dropped without blending: (200, 0, 0, 0) is stored as
// (200, 0, 0). Quality is clamped to 1 to 100.
bool writeJpeg(const std::string& path, const unsigned char* rgba, int width, int height, int quality,
               std::string* error) {
    if (!rgba || width <= 0 || height <= 0)
        return setError(error, "no pixels to write");
    FILE* file = fopen(path.c_str(), "wb");
    if (!file)
        return setError(error, "cannot open " + path + " for writing");
    jpeg_compress_struct cinfo;
    JpegError jerr;
    cinfo.err = jpeg_std_error(&jerr.mgr);
    jerr.mgr.error_exit = jpegErrorExit;
    // Made before setjmp so that the error jump does not skip its construction or destructor; the
    // normal return from the error branch frees it.
    std::vector<unsigned char> line(static_cast<size_t>(width) * 3);
    if (setjmp(jerr.jump)) {
        jpeg_destroy_compress(&cinfo);
        fclose(file);
        return setError(error, "cannot write " + path + ": " + jerr.message);
    }
    jpeg_create_compress(&cinfo);
    jpeg_stdio_dest(&cinfo, file);
    cinfo.image_width = static_cast<JDIMENSION>(width);
    cinfo.image_height = static_cast<JDIMENSION>(height);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, std::min(std::max(quality, 1), 100), TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    // next_scanline is advanced by jpeg_write_scanlines, so it serves both as the loop counter and
    // as the source row index.
    while (cinfo.next_scanline < cinfo.image_height) {
        const unsigned char* src = rgba + static_cast<size_t>(cinfo.next_scanline) * width * 4;
        for (int x = 0; x < width; ++x) {
            line[x * 3] = src[x * 4];
            line[x * 3 + 1] = src[x * 4 + 1];
            line[x * 3 + 2] = src[x * 4 + 2];
        }
        JSAMPROW row = line.data();
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    if (fclose(file) != 0)
        return setError(error, "cannot finish writing " + path);
    return true;
}

// On failure the frame is left as it was. On success it takes the picture's size first, since the
// number of bytes copied is the frame's own size, width x height x 4. The image is released on
// both paths.
bool readPicture(const std::string& path, Frame* frame) {
    Image* image = new Image();
    bool ok = image->initWithImageFile(path);
    if (ok) {
        frame->resize(image->getWidth(), image->getHeight());
        std::memcpy(frame->data(), image->getData(), frame->size());
    }
    image->release();
    return ok;
}

}  // namespace render
}  // namespace korrin2d
