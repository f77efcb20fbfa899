/*
 * Checks that PNG, JPEG and raw pixels become 8-bit RGBA pictures with the right size and alpha
 * flag, and that bad input is refused. Most pictures are built in memory by the fixtures and
 * handed to the decoder as bytes; others are written to a temporary folder and found through
 * FileUtils. A refused picture must return false, leave the image empty and log one line. The
 * fixture therefore collects log lines, and the tests count them by prefix before and after a
 * call. A corpus of hostile files is also decoded while the peak memory is measured.
 */
#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include "data/PictureFixtures.h"
#include "korrin2d/base/Log.h"
#include "korrin2d/files/FileUtils.h"
#include "korrin2d/files/Image.h"

namespace {

namespace fs = std::filesystem;
using namespace picture_fixtures;

// Peak resident memory growth while `work` runs, in bytes: the kernel's high-water mark is reset first.
template <typename Work>
long long peakGrowth(Work&& work) {
    // Reads one entry of the process status, where sizes are given in kB: a line "VmRSS:  1234 kB"
    // yields 1234 * 1024 = 1263616. The result is 0 if the entry isn't there.
    auto field = [](const char* name) {
        std::ifstream status("/proc/self/status");
        std::string line;
        while (std::getline(status, line))
            if (line.rfind(name, 0) == 0)
                return std::atoll(line.c_str() + std::strlen(name)) * 1024;
        return 0LL;
    };
    { std::ofstream("/proc/self/clear_refs") << "5"; }
    // Just after the reset the high-water mark is about the current resident size, so that is the
    // base to subtract.
    long long before = field("VmRSS:");
    work();
    // The peak is used rather than the size now, because a large buffer that `work` allocated,
    // touched and already freed would not show in the latter.
    return field("VmHWM:") - before;
}

// The fixture has the same name as the class under test, so inside these tests the decoder has to
// be written as korrin2d::Image.
class Image : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "k2d-image-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir = tmpl + "/";
        korrin2d::setLogSink([this](const std::string& line) {
            std::lock_guard<std::mutex> lock(_logMutex);
            _logs.push_back(line);
        });
        // FileUtils is a shared instance. Starting from a new one keeps search paths set by an
        // earlier test out of this one.
        korrin2d::FileUtils::destroyInstance();
        korrin2d::FileUtils::getInstance()->setResourceRoot(dir);
    }

    void TearDown() override {
        // Drops the instance that points into the temporary folder before the folder is removed.
        korrin2d::FileUtils::destroyInstance();
        korrin2d::setLogSink(nullptr);
        fs::remove_all(dir);
    }

    // rfind() with position 0 can match only at the start of the line, so this counts prefixes and
    // not mentions further on.
    size_t logsStartingWith(const std::string& prefix) {
        std::lock_guard<std::mutex> lock(_logMutex);
        size_t n = 0;
        for (const auto& line : _logs)
            n += line.rfind(prefix, 0) == 0 ? 1 : 0;
        return n;
    }

    std::string dir;

private:
    std::mutex _logMutex;
    std::vector<std::string> _logs;
};

TEST_F(Image, DecodesPngColourTypesToRgbaWithTheRightAlphaFlag) {
    const int w = 3;
    const int h = 2;
    Bytes rgba = rgbaPixels(w, h, 128);
    Bytes rgb;
    Bytes gray;
    Bytes grayAlpha;
    // Derives the other colour types from the same RGBA pixels, four bytes at a time, so the
    // expected values can be compared across them. Gray takes the red value, and gray+alpha adds a
    // fixed alpha of 77.
    for (size_t i = 0; i < rgba.size(); i += 4) {
        rgb.insert(rgb.end(), {rgba[i], rgba[i + 1], rgba[i + 2]});
        gray.push_back(rgba[i]);
        grayAlpha.insert(grayAlpha.end(), {rgba[i], 77});
    }
    // Pixel 4 has index 1, so the palette cases expect the second entry: 40, 50, 60, with alpha 0
    // in the transparent palette and 255 in the opaque one.
    Bytes indices = {0, 1, 2, 0, 1, 2};
    Bytes paletteWithTransparency = {10, 20, 30, 255, 40, 50, 60, 0, 70, 80, 90, 255};
    Bytes opaquePalette = {10, 20, 30, 40, 50, 60, 70, 80, 90};

    struct Case {
        const char* what;
        Bytes png;
        bool hasAlpha;
        // Expected RGBA of pixel (1, 1), index 4.
        unsigned char pixel[4];
    } cases[] = {
        {"RGBA", makePng(w, h, PNG_FORMAT_RGBA, rgba), true, {40, 40, 2, 128}},
        {"RGB", makePng(w, h, PNG_FORMAT_RGB, rgb), false, {40, 40, 2, 255}},
        {"gray", makePng(w, h, PNG_FORMAT_GRAY, gray), false, {40, 40, 40, 255}},
        {"gray+alpha", makePng(w, h, PNG_FORMAT_GA, grayAlpha), true, {40, 40, 40, 77}},
        {"palette+tRNS",
         makePng(w, h, PNG_FORMAT_RGBA_COLORMAP, indices, paletteWithTransparency, 3),
         true,
         {40, 50, 60, 0}},
        {"opaque palette",
         makePng(w, h, PNG_FORMAT_RGB_COLORMAP, indices, opaquePalette, 3),
         false,
         {40, 50, 60, 255}},
    };
    for (const Case& c : cases) {
        ASSERT_FALSE(c.png.empty()) << c.what;
        korrin2d::Image image;
        ASSERT_TRUE(image.initWithImageData(c.png.data(), c.png.size())) << c.what;
        EXPECT_EQ(image.getFileType(), korrin2d::Image::Format::PNG);
        EXPECT_EQ(image.getWidth(), w) << c.what;
        EXPECT_EQ(image.getHeight(), h) << c.what;
        // Four bytes a pixel whatever the source held, so 3 x 2 pixels give 24 bytes even for
        // gray.
        EXPECT_EQ(image.getDataLen(), static_cast<size_t>(w * h * 4)) << c.what;
        EXPECT_EQ(image.hasAlpha(), c.hasAlpha) << c.what;
        // Colours are not multiplied by alpha. The fully transparent palette entry shows it by
        // keeping 40, 50, 60.
        EXPECT_FALSE(image.isPremultipliedAlpha());
        // Row 1, column 1 of a picture 3 wide is pixel 4, which starts at byte 16.
        const unsigned char* p = image.getData() + 4 * 4;
        EXPECT_EQ(Bytes(p, p + 4), Bytes(c.pixel, c.pixel + 4)) << c.what;
    }
}

TEST_F(Image, DecodesJpegToOpaqueRgba) {
    struct Case {
        const char* what;
        bool gray;
        unsigned char expected[3];
    } cases[] = {{"colour", false, {200, 100, 50}}, {"grayscale", true, {90, 90, 90}}};
    for (const Case& c : cases) {
        Bytes jpeg = makeJpeg(16, 8, c.gray, c.expected[0], c.expected[1], c.expected[2]);
        korrin2d::Image image;
        ASSERT_TRUE(image.initWithImageData(jpeg.data(), jpeg.size())) << c.what;
        EXPECT_EQ(image.getFileType(), korrin2d::Image::Format::JPG);
        EXPECT_EQ(image.getWidth(), 16);
        EXPECT_EQ(image.getHeight(), 8);
        EXPECT_FALSE(image.hasAlpha());
        ASSERT_EQ(image.getDataLen(), 16u * 8u * 4u);
        // Row 5, column 7: (5 * 16 + 7) * 4 = byte 348.
        const unsigned char* p = image.getData() + (5 * 16 + 7) * 4;
        // JPEG is lossy, so a channel may be off by up to 3. Alpha is filled in by the decoder and
        // has to be exact.
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(p[i], c.expected[i], 3) << c.what << " channel " << i;
        EXPECT_EQ(p[3], 255);
    }
}

TEST_F(Image, ReadsAFileThroughTheSearchPaths) {
    fs::create_directories(dir + "en/hd/Title");
    writeFile(dir + "en/hd/Title/face.png", makePng(2, 2, PNG_FORMAT_RGBA, rgbaPixels(2, 2, 255)));
    // The entry is relative to the resource root, so "Title/face.png" is found at
    // en/hd/Title/face.png below the temporary folder.
    korrin2d::FileUtils::getInstance()->setSearchPaths({"en/hd"});
    korrin2d::Image image;
    ASSERT_TRUE(image.initWithImageFile("Title/face.png"));
    EXPECT_EQ(image.getFilePath(), dir + "en/hd/Title/face.png");
    EXPECT_EQ(image.getWidth(), 2);
}

TEST_F(Image, UndecodableOrMissingPictureFailsWithALogLine) {
    Bytes png = makePng(64, 64, PNG_FORMAT_RGBA, noisyRgba(64, 64));
    Bytes jpeg = makeJpeg(64, 64, false, 1, 2, 3);
    // 33 bytes are the 8-byte signature and the 25-byte IHDR chunk: length 4, type 4, data 13 and
    // checksum 4.
    Bytes pngHeaderOnly(png.begin(), png.begin() + 33);
    // The cases go from no bytes at all to files that are well formed at the start but stop early,
    // and then to small files whose headers claim huge sizes. 16384 x 16384 pixels would need 1
    // GiB as RGBA.
    struct Case {
        const char* what;
        Bytes bytes;
    } cases[] = {
        {"empty", {}},
        {"text", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'}},
        {"png signature only", Bytes(png.begin(), png.begin() + 8)},
        {"png header only", pngHeaderOnly},
        {"png cut in half", Bytes(png.begin(), png.begin() + static_cast<long>(png.size() / 2))},
        {"png with a broken checksum",
         [&] {
             Bytes b = png;
             // The IHDR checksum takes bytes 29 to 32. Flipping the bits of one of them breaks it
             // and leaves the header fields as they were.
             b[30] ^= 0xFF;
             return b;
         }()},
        {"jpeg markers only", {0xFF, 0xD8, 0xFF, 0xD9}},
        {"jpeg cut in half", Bytes(jpeg.begin(), jpeg.begin() + static_cast<long>(jpeg.size() / 2))},
        {"png too large", withPngSize(makePng(1, 1, PNG_FORMAT_RGBA, rgbaPixels(1, 1, 255)), 20000, 20000)},
        {"png too many pixels",
         withPngSize(makePng(1, 1, PNG_FORMAT_RGBA, rgbaPixels(1, 1, 255)), 16384, 16384)},
        {"jpeg too large", withJpegSize(jpeg, 65000, 65000)},
    };
    for (const Case& c : cases) {
        // Counted for each case as a difference, so the test sees exactly one line per failure,
        // neither none nor two.
        size_t before = logsStartingWith("Image::initWithImageData");
        korrin2d::Image image;
        EXPECT_FALSE(image.initWithImageData(c.bytes.data(), c.bytes.size())) << c.what;
        EXPECT_EQ(logsStartingWith("Image::initWithImageData"), before + 1) << c.what;
        EXPECT_EQ(image.getData(), nullptr) << c.what;
        EXPECT_EQ(image.getWidth(), 0) << c.what;
    }

    // Failures through a file name are logged under their own prefix. The first is a file that
    // doesn't exist, the second one that exists but stops after 100 bytes.
    korrin2d::Image image;
    EXPECT_FALSE(image.initWithImageFile("Album/none.png"));
    EXPECT_EQ(logsStartingWith("Image::initWithImageFile"), 1u);
    writeFile(dir + "broken.jpg", Bytes(jpeg.begin(), jpeg.begin() + 100));
    EXPECT_FALSE(image.initWithImageFile("broken.jpg"));
    EXPECT_EQ(logsStartingWith("Image::initWithImageFile"), 2u);
}

TEST_F(Image, FailedInitLeavesNoPreviousPicture) {
    Bytes png = makePng(2, 2, PNG_FORMAT_RGBA, rgbaPixels(2, 2, 255));
    korrin2d::Image image;
    ASSERT_TRUE(image.initWithImageData(png.data(), png.size()));
    // The same object is used again after a success, so pixels or an alpha flag left over from the
    // first picture would show.
    Bytes bad = {1, 2, 3};
    EXPECT_FALSE(image.initWithImageData(bad.data(), bad.size()));
    EXPECT_EQ(image.getDataLen(), 0u);
    EXPECT_FALSE(image.hasAlpha());
}

TEST_F(Image, RawDataIsCopiedWhenItsSizeIsRight) {
    Bytes px = rgbaPixels(4, 3, 200);
    korrin2d::Image image;
    ASSERT_TRUE(image.initWithRawData(px.data(), px.size(), 4, 3, 8));
    // Changes the caller's buffer after the call. The image still reads 0, so it has its own copy.
    px[0] = 99;
    EXPECT_EQ(image.getData()[0], 0);
    EXPECT_TRUE(image.hasAlpha());
    EXPECT_EQ(image.getFileType(), korrin2d::Image::Format::RAW_DATA);

    // One byte short of the 4 x 3 x 4 = 48 needed, then a wrong bit depth, a zero width and no
    // data. Each is refused with one log line, which makes the four counted below.
    EXPECT_FALSE(image.initWithRawData(px.data(), px.size() - 1, 4, 3, 8));
    EXPECT_FALSE(image.initWithRawData(px.data(), px.size(), 4, 3, 16));
    EXPECT_FALSE(image.initWithRawData(px.data(), px.size(), 0, 3, 8));
    EXPECT_FALSE(image.initWithRawData(nullptr, 0, 4, 3, 8));
    EXPECT_EQ(logsStartingWith("Image::initWithRawData"), 4u);
}

// The corpus is written by scripts/make-hostile-pictures: headers that promise far more than the bytes
// hold. Each is refused with a log line naming the file, before any large allocation (a sound picture
// with a hostile extra, named "-decodes", decodes within the same memory bound).
TEST_F(Image, HostilePicturesAreRefusedWithBoundedMemory) {
    const fs::path corpus = fs::path(SORELUNE_SOURCE_DIR) / "tests/engine/data/hostile";
    size_t files = 0;
    for (const auto& entry : fs::directory_iterator(corpus)) {
        const std::string name = entry.path().filename().string();
        // Copied below the resource root, so that the picture is loaded by its name as a game
        // would load it.
        fs::copy_file(entry.path(), dir + name);
        size_t before = logsStartingWith("Image::initWithImageFile cannot decode " + dir + name);
        korrin2d::Image image;
        bool decoded = true;
        long long growth = peakGrowth([&] { decoded = image.initWithImageFile(name); });
        const bool sound = name.find("-decodes.") != std::string::npos;
        EXPECT_EQ(decoded, sound) << name;
        EXPECT_EQ(logsStartingWith("Image::initWithImageFile cannot decode " + dir + name),
                  before + (sound ? 0 : 1))
            << name;
        // 24 << 20 is 24 MiB. Refused and sound pictures share this bound.
        EXPECT_LT(growth, 24ll << 20) << name;
        ++files;
    }
    // An empty or misplaced corpus would otherwise pass without checking a single file.
    EXPECT_GE(files, 10u);
}

TEST_F(Image, PixelCapAndCompressedSizeBoundHoldForRealPictures) {
    // The largest side allowed decodes; one pixel more is refused.
    const int side = korrin2d::Image::kMaxSide;
    // One pixel high, so the total pixel count stays small and only the side length is tested.
    Bytes wide = makePng(side, 1, PNG_FORMAT_RGBA, rgbaPixels(side, 1, 255));
    korrin2d::Image image;
    EXPECT_TRUE(image.initWithImageData(wide.data(), wide.size()));
    Bytes tooWide = makePng(side + 1, 1, PNG_FORMAT_RGBA, rgbaPixels(side + 1, 1, 255));
    EXPECT_FALSE(image.initWithImageData(tooWide.data(), tooWide.size()));
    // A plain picture compresses far below what the bound allows: a flat 1024 x 1024 still decodes.
    Bytes flatPng = makePng(1024, 1024, PNG_FORMAT_RGBA, Bytes(1024u * 1024u * 4u, 0));
    // Four megabytes of equal pixels shrink to very little, so a bound on size against compressed
    // bytes that is too tight would refuse this harmless picture. The JPEGs below check the same
    // in colour and gray.
    EXPECT_TRUE(image.initWithImageData(flatPng.data(), flatPng.size()));
    Bytes flatJpeg = makeJpeg(1024, 1024, false, 10, 20, 30);
    EXPECT_TRUE(image.initWithImageData(flatJpeg.data(), flatJpeg.size()));
    Bytes flatGray = makeJpeg(1024, 1024, true, 10, 20, 30);
    EXPECT_TRUE(image.initWithImageData(flatGray.data(), flatGray.size()));
}

}  // namespace
