/*
 * Fills Texture2D objects from a decoded image or from raw RGBA bytes and checks the stored
 * pixels, the alpha flag and the refusal of unusable input. Both routes need four bytes per pixel
 * to match the given width and height. Failures are reported by a false result together with a log
 * line.
 */
#include <gtest/gtest.h>

#include "data/PictureFixtures.h"
#include "korrin2d/base/Log.h"
#include "korrin2d/files/Image.h"
#include "korrin2d/files/Texture2D.h"

namespace {

using namespace picture_fixtures;

TEST(Texture2D, KeepsACopyOfTheImagePixels) {
    Bytes png = makePng(5, 3, PNG_FORMAT_RGBA, rgbaPixels(5, 3, 100));
    auto* image = new korrin2d::Image();
    ASSERT_TRUE(image->initWithImageData(png.data(), png.size()));
    auto* texture = new korrin2d::Texture2D();
    ASSERT_TRUE(texture->initWithImage(image));
    image->getData()[0] = 77;  // recolouring the image afterwards does not reach the texture
    // The image is gone before the checks begin, so the pixels read below must be the texture's
    // own.
    image->release();

    EXPECT_EQ(texture->getPixelsWide(), 5);
    EXPECT_EQ(texture->getPixelsHigh(), 3);
    EXPECT_EQ(texture->getContentSize(), korrin2d::Size(5, 3));
    EXPECT_TRUE(texture->hasAlpha());
    EXPECT_FALSE(texture->hasPremultipliedAlpha());
    ASSERT_EQ(texture->getDataLen(), 5u * 3u * 4u);
    EXPECT_EQ(texture->getData()[0], 0);
    EXPECT_EQ(texture->getData()[3], 100);
    EXPECT_EQ(texture->getPath(), "");
    texture->release();
}

TEST(Texture2D, FromPixelsTellsAlphaByTheirValues) {
    Bytes opaque = rgbaPixels(2, 2, 255);
    Bytes seeThrough = opaque;
    // Byte 7 is the alpha of the second pixel (4 * 1 + 3). One transparent pixel is enough for
    // hasAlpha, while four bytes per pixel with alpha 255 throughout count as opaque.
    seeThrough[7] = 0;
    korrin2d::Texture2D a;
    ASSERT_TRUE(a.initWithData(opaque.data(), opaque.size(), 2, 2));
    EXPECT_FALSE(a.hasAlpha());
    korrin2d::Texture2D b;
    ASSERT_TRUE(b.initWithData(seeThrough.data(), seeThrough.size(), 2, 2));
    EXPECT_TRUE(b.hasAlpha());
    EXPECT_EQ(b.getData()[7], 0);
}

TEST(Texture2D, RefusesMissingOrShortPixels) {
    int logged = 0;
    korrin2d::setLogSink([&](const std::string& line) { logged += line.rfind("Texture2D::", 0) == 0; });
    Bytes px = rgbaPixels(2, 2, 255);
    korrin2d::Texture2D t;
    // A 2x2 picture needs 2 * 2 * 4 = 16 bytes, so 15 are refused.
    EXPECT_FALSE(t.initWithData(px.data(), px.size() - 1, 2, 2));
    EXPECT_FALSE(t.initWithData(nullptr, 16, 2, 2));
    EXPECT_FALSE(t.initWithData(px.data(), px.size(), -2, 2));
    korrin2d::Image empty;
    EXPECT_FALSE(t.initWithImage(&empty));
    EXPECT_FALSE(t.initWithImage(nullptr));
    korrin2d::setLogSink(nullptr);
    // One line for each of the five refused calls, so none of them fails silently or logs twice.
    EXPECT_EQ(logged, 5);
}

}  // namespace
