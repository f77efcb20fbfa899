// Small PNG and JPEG pictures made in memory with libpng and libjpeg, for the picture tests.
#pragma once

#include <png.h>
#include <stdio.h>
#include <jpeglib.h>
#include <zlib.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace picture_fixtures {

using Bytes = std::vector<unsigned char>;

// `format` is a libpng simplified-API format; `pixels` has its layout (one index byte per pixel for the
// colour-mapped formats, whose `colormap` holds RGBA or RGB entries).
inline Bytes makePng(int width, int height, png_uint_32 format, const Bytes& pixels,
                     const Bytes& colormap = {}, int colormapEntries = 0) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = format;
    image.colormap_entries = static_cast<png_uint_32>(colormapEntries);
    png_alloc_size_t size = 0;
    const void* map = colormap.empty() ? nullptr : colormap.data();
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, map))
        return {};
    Bytes out(size);
    if (!png_image_write_to_memory(&image, out.data(), &size, 0, pixels.data(), 0, map))
        return {};
    out.resize(size);
    return out;
}

// An RGBA picture whose pixel (x, y) is (x*40, y*40, x+y, alpha).
inline Bytes rgbaPixels(int width, int height, unsigned char alpha) {
    Bytes px;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            px.insert(px.end(), {static_cast<unsigned char>(x * 40), static_cast<unsigned char>(y * 40),
                                 static_cast<unsigned char>(x + y), alpha});
    return px;
}

inline Bytes makeJpeg(int width, int height, bool gray, unsigned char r, unsigned char g, unsigned char b) {
    jpeg_compress_struct cinfo;
    jpeg_error_mgr jerr;
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = static_cast<JDIMENSION>(width);
    cinfo.image_height = static_cast<JDIMENSION>(height);
    cinfo.input_components = gray ? 1 : 3;
    cinfo.in_color_space = gray ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 100, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    Bytes row;
    for (int x = 0; x < width; ++x) {
        if (gray)
            row.push_back(r);
        else
            row.insert(row.end(), {r, g, b});
    }
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW rowPointer = row.data();
        jpeg_write_scanlines(&cinfo, &rowPointer, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    Bytes out(buffer, buffer + size);
    std::free(buffer);
    return out;
}

// Noise compresses badly, so cutting the file in half cuts into the picture data.
inline Bytes noisyRgba(int width, int height) {
    Bytes px(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    unsigned int seed = 12345;
    for (auto& b : px) {
        seed = seed * 1103515245u + 12345u;
        b = static_cast<unsigned char>(seed >> 16);
    }
    return px;
}

// Rewrites the PNG header's size (and its checksum), leaving the rest alone.
inline Bytes withPngSize(Bytes png, unsigned int width, unsigned int height) {
    auto put = [&](size_t at, unsigned int v) {
        png[at] = static_cast<unsigned char>(v >> 24);
        png[at + 1] = static_cast<unsigned char>(v >> 16);
        png[at + 2] = static_cast<unsigned char>(v >> 8);
        png[at + 3] = static_cast<unsigned char>(v);
    };
    put(16, width);
    put(20, height);
    put(29, static_cast<unsigned int>(crc32(0, png.data() + 12, 17)));
    return png;
}

// Rewrites the size in a baseline JPEG's frame header.
inline Bytes withJpegSize(Bytes jpeg, unsigned int width, unsigned int height) {
    for (size_t i = 2; i + 9 < jpeg.size(); ++i) {
        if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xC0) {
            jpeg[i + 5] = static_cast<unsigned char>(height >> 8);
            jpeg[i + 6] = static_cast<unsigned char>(height);
            jpeg[i + 7] = static_cast<unsigned char>(width >> 8);
            jpeg[i + 8] = static_cast<unsigned char>(width);
            break;
        }
    }
    return jpeg;
}

inline void writeFile(const std::string& path, const Bytes& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace picture_fixtures
