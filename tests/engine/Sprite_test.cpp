/*
 * Loads small generated PNG files from a temporary resource root and checks the size, rectangle,
 * file name and texture that Sprite and Scale9Sprite report. The fixture replaces the shared
 * FileUtils and TextureCache instances around each test, so the same file names can be used again
 * without meeting older state. It also collects log lines, because a failed load shows itself as a
 * null sprite or an unchanged picture plus a log entry.
 */
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "data/PictureFixtures.h"
#include "korrin2d/base/Log.h"
#include "korrin2d/files/FileUtils.h"
#include "korrin2d/files/Texture2D.h"
#include "korrin2d/files/TextureCache.h"
#include "korrin2d/scene/Sprite.h"

namespace {

namespace fs = std::filesystem;
using namespace picture_fixtures;
using korrin2d::Rect;
using korrin2d::Scale9Sprite;
using korrin2d::Size;
using korrin2d::Texture2D;

// Pictures in a fresh resource root: "face_a.png" 40x30, "face_b.png" 20x10, "body.png" 60x60.
class Sprite : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp overwrites the six X characters in place with a unique suffix, so it needs a
        // writable string that ends in them; afterwards tmpl holds the real directory name.
        std::string tmpl = (fs::temp_directory_path() / "k2d-sprite-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir = tmpl + "/";
        // The sink captures this fixture, so TearDown must detach it before the object is
        // destroyed.
        korrin2d::setLogSink([this](const std::string& line) { logs.push_back(line); });
        // Both singletons are dropped before the root is set, so the next getInstance starts
        // without paths or textures from an earlier test.
        korrin2d::FileUtils::destroyInstance();
        korrin2d::TextureCache::destroyInstance();
        korrin2d::FileUtils::getInstance()->setResourceRoot(dir);
        writeFile(dir + "face_a.png", makePng(40, 30, PNG_FORMAT_RGBA, rgbaPixels(40, 30, 255)));
        writeFile(dir + "face_b.png", makePng(20, 10, PNG_FORMAT_RGBA, rgbaPixels(20, 10, 255)));
        writeFile(dir + "body.png", makePng(60, 60, PNG_FORMAT_RGBA, rgbaPixels(60, 60, 255)));
    }

    void TearDown() override {
        // The cached textures and the file lookup go first, then the sink, and the directory is
        // removed once nothing refers to it any more.
        korrin2d::TextureCache::destroyInstance();
        korrin2d::FileUtils::destroyInstance();
        korrin2d::setLogSink(nullptr);
        fs::remove_all(dir);
    }

    // A line matches when it starts with the prefix and contains the part anywhere; rfind with
    // position 0 can only match at the start.
    bool logged(const std::string& prefix, const std::string& part) const {
        for (const auto& line : logs)
            if (line.rfind(prefix, 0) == 0 && line.find(part) != std::string::npos)
                return true;
        return false;
    }

    std::string dir;
    std::vector<std::string> logs;
};

TEST_F(Sprite, TakesThePictureSizeAndCentreAnchor) {
    korrin2d::Sprite* sprite = korrin2d::Sprite::create("face_a.png");
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getContentSize(), Size(40, 30));
    EXPECT_EQ(sprite->getTextureRect(), Rect(0, 0, 40, 30));
    EXPECT_EQ(sprite->getAnchorPoint(), korrin2d::Vec2(0.5f, 0.5f));
    EXPECT_EQ(sprite->getFileName(), "face_a.png");
    EXPECT_NE(sprite->getTexture(), nullptr);

    // With a rectangle given, the content size is that of the rectangle, 10x20, and not the 40x30
    // of the whole picture.
    korrin2d::Sprite* part = korrin2d::Sprite::create("face_a.png", Rect(5, 5, 10, 20));
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(part->getContentSize(), Size(10, 20));
}

// Three kinds of failure are told apart: a file that does not exist, a PNG that breaks off
// halfway, and text under a picture's extension. They end the same way, so callers have to check
// create for null.
TEST_F(Sprite, MissingOrUndecodablePictureGivesNoSpriteAndALogLine) {
    EXPECT_EQ(korrin2d::Sprite::create("Common/nothing.png"), nullptr);
    EXPECT_TRUE(logged("Sprite::initWithFile", "Common/nothing.png"));
    Bytes png = makePng(40, 30, PNG_FORMAT_RGBA, rgbaPixels(40, 30, 255));
    // The first half keeps a valid PNG signature, so the failure has to come from decoding the
    // data and not from recognising the format.
    writeFile(dir + "cut.png", Bytes(png.begin(), png.begin() + static_cast<long>(png.size() / 2)));
    writeFile(dir + "text.jpg", Bytes{'n', 'o', 't', ' ', 'a', ' ', 'j', 'p', 'e', 'g'});
    for (const char* name : {"cut.png", "text.jpg"}) {
        EXPECT_EQ(korrin2d::Sprite::create(name), nullptr) << name;
        EXPECT_TRUE(logged("Sprite::initWithFile", name)) << name;
    }
    EXPECT_EQ(korrin2d::Sprite::create(""), nullptr);
    EXPECT_EQ(Scale9Sprite::create("Common/nothing.png", Rect(0, 0, 10, 10), Rect(0, 0, 5, 5)), nullptr);
    EXPECT_TRUE(logged("Scale9Sprite::initWithFile", "Common/nothing.png"));
}

// A sprite without a texture is still usable as a node: setTextureRect alone gives it a size of
// 120x44, and colour and opacity are stored as set.
TEST_F(Sprite, EmptySpriteTakesRectColourAndOpacity) {
    korrin2d::Sprite* sprite = korrin2d::Sprite::create();
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getContentSize(), Size(0, 0));
    EXPECT_EQ(sprite->getTexture(), nullptr);
    EXPECT_EQ(sprite->getFileName(), "");
    sprite->setTextureRect(Rect(0, 0, 120, 44));
    sprite->setColor(korrin2d::Color3B(10, 20, 30));
    sprite->setOpacity(128);
    EXPECT_EQ(sprite->getContentSize(), Size(120, 44));
    EXPECT_EQ(sprite->getColor(), korrin2d::Color3B(10, 20, 30));
    EXPECT_EQ(sprite->getOpacity(), 128);
}

TEST_F(Sprite, SpriteOfRawPixelsKeepsBlendAndOpacityModifyRgb) {
    // Width 8 times height 4 times 4 bytes for RGBA gives 128 bytes.
    std::vector<unsigned char> pixels(8 * 4 * 4, 200);
    Texture2D* texture = new Texture2D();
    ASSERT_TRUE(texture->initWithData(pixels.data(), pixels.size(), 8, 4));
    korrin2d::Sprite* sprite = korrin2d::Sprite::createWithTexture(texture);
    // The new texture starts with one reference, held by the test. Releasing it before
    // createWithTexture would free the texture before the sprite could take its own reference.
    texture->release();  // the sprite owns it now
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getContentSize(), Size(8, 4));
    EXPECT_EQ(sprite->getFileName(), "");
    sprite->setBlendFunc(korrin2d::BlendFunc::ADDITIVE);
    sprite->setOpacityModifyRGB(true);
    EXPECT_EQ(sprite->getBlendFunc(), (korrin2d::BlendFunc{korrin2d::GL_SRC_ALPHA, korrin2d::GL_ONE}));
    EXPECT_TRUE(sprite->isOpacityModifyRGB());
    // A null texture yields no sprite at all, unlike create() without arguments, which yields an
    // empty one.
    EXPECT_EQ(korrin2d::Sprite::createWithTexture(nullptr), nullptr);
}

// The same setter treats the rectangle in three ways, depending on whether it gets a texture or a
// file name and whether the sprite already had a picture.
TEST_F(Sprite, SetTextureSwapsPictures) {
    korrin2d::Sprite* sprite = korrin2d::Sprite::create("face_a.png");
    ASSERT_NE(sprite, nullptr);

    // A texture set directly keeps the sprite's rectangle (faces of one size are swapped this way).
    Texture2D* other = korrin2d::TextureCache::getInstance()->addImage("face_b.png");
    ASSERT_NE(other, nullptr);
    sprite->setTexture(other);
    EXPECT_EQ(sprite->getTexture(), other);
    // The new texture is 20x10, yet the sprite goes on reporting 40x30. Code that swaps in a
    // picture of another size must set the rectangle itself.
    EXPECT_EQ(sprite->getContentSize(), Size(40, 30));
    EXPECT_NE(sprite->getFileName().find("face_b.png"), std::string::npos);

    // By file name the rectangle becomes the new picture's.
    sprite->setTexture("body.png");
    EXPECT_EQ(sprite->getContentSize(), Size(60, 60));
    EXPECT_EQ(sprite->getFileName(), "body.png");

    // A missing picture keeps what is shown.
    sprite->setTexture("missing.png");
    // The name still belongs to the last picture that loaded, so a failed call leaves the sprite
    // in its previous state and only the log tells of it.
    EXPECT_EQ(sprite->getFileName(), "body.png");
    EXPECT_TRUE(logged("Sprite::setTexture", "missing.png"));

    // An empty sprite takes the whole texture.
    korrin2d::Sprite* empty = korrin2d::Sprite::create();
    empty->setTexture(other);
    // There is no earlier rectangle to keep here, so the size comes from face_b.png.
    EXPECT_EQ(empty->getContentSize(), Size(20, 10));
}

// The first rectangle selects the area of the picture and the second gives the cap insets within
// it. Stretching the sprite to 564x300 changes the content size and the preferred size together.
TEST_F(Sprite, NineSliceTakesRectInsetsThenContentSize) {
    Scale9Sprite* body = Scale9Sprite::create("body.png", Rect(0, 0, 60, 60), Rect(0, 0, 60, 2));
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->getOriginalSize(), Size(60, 60));
    EXPECT_EQ(body->getCapInsets(), Rect(0, 0, 60, 2));
    body->setContentSize(Size(564, 300));
    EXPECT_EQ(body->getContentSize(), Size(564, 300));
    EXPECT_EQ(body->getPreferredSize(), Size(564, 300));

    // Without rectangles the whole picture is used, and the content size starts at the picture's
    // 60x60.
    Scale9Sprite* whole = Scale9Sprite::create("body.png");
    ASSERT_NE(whole, nullptr);
    EXPECT_EQ(whole->getContentSize(), Size(60, 60));
    EXPECT_EQ(whole->getFileName(), "body.png");
}

}  // namespace
