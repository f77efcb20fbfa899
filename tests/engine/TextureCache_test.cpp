/*
 * Checks that the texture cache hands out one shared texture per picture file, answers null for
 * pictures it cannot load, and gives up its references when told to. The fixture builds a
 * temporary resource root with a good 4x2 picture and a broken one, sets en/hd as the search path,
 * and starts each test with new singletons. The tests then ask by relative name, full path or key
 * and compare pointers, the texture count and reference counts.
 */
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "data/PictureFixtures.h"
#include "korrin2d/base/Log.h"
#include "korrin2d/files/FileUtils.h"
#include "korrin2d/files/Image.h"
#include "korrin2d/files/Texture2D.h"
#include "korrin2d/files/TextureCache.h"

namespace {

namespace fs = std::filesystem;
using namespace picture_fixtures;

class TextureCache : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "k2d-texcache-XXXXXX").string();
        // mkdtemp replaces the X's inside the string itself, so dir may be built from tmpl only
        // after this call.
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir = tmpl + "/";
        korrin2d::setLogSink([this](const std::string& line) { logs.push_back(line); });
        korrin2d::FileUtils::destroyInstance();
        korrin2d::TextureCache::destroyInstance();
        files = korrin2d::FileUtils::getInstance();
        files->setResourceRoot(dir);
        fs::create_directories(dir + "en/hd/Title/0");
        writeFile(dir + "en/hd/Title/0/sorelune_bg_character_0_1.png",
                  makePng(4, 2, PNG_FORMAT_RGBA, rgbaPixels(4, 2, 255)));
        // Starts like a PNG signature and then breaks off, so the file is found but cannot be
        // decoded.
        writeFile(dir + "en/hd/Title/0/broken.png", {0x89, 'P', 'N', 'G', 1, 2, 3});
        files->setSearchPaths({"en/hd"});
        cache = korrin2d::TextureCache::getInstance();
    }

    void TearDown() override {
        // The singletons go before the folder they read from, and the sink is cleared because its
        // lambda holds this fixture.
        korrin2d::TextureCache::destroyInstance();
        korrin2d::FileUtils::destroyInstance();
        korrin2d::setLogSink(nullptr);
        fs::remove_all(dir);
    }

    // rfind with start 0 can only match at the front, so a prefix in the middle of a line is not
    // counted.
    size_t logsStartingWith(const std::string& prefix) const {
        size_t n = 0;
        for (const auto& line : logs)
            n += line.rfind(prefix, 0) == 0 ? 1 : 0;
        return n;
    }

    std::string dir;
    std::vector<std::string> logs;
    korrin2d::FileUtils* files = nullptr;
    korrin2d::TextureCache* cache = nullptr;
};

TEST_F(TextureCache, LoadsOnceAndSharesByFullPath) {
    const std::string name = "Title/0/sorelune_bg_character_0_1.png";
    const std::string full = dir + "en/hd/" + name;
    korrin2d::Texture2D* texture = cache->addImage(name);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->getPath(), full);
    EXPECT_EQ(texture->getContentSize(), korrin2d::Size(4, 2));
    EXPECT_EQ(cache->addImage(name), texture);
    EXPECT_EQ(cache->addImage(full), texture) << "the same file by its full path";
    EXPECT_EQ(cache->addImage("en/hd/" + name), texture) << "the same file through the resource root";
    EXPECT_EQ(cache->getTextureCount(), 1u);
    EXPECT_EQ(cache->getTextureForKey(name), texture);
    EXPECT_EQ(cache->getTextureForKey(full), texture);
    EXPECT_EQ(cache->getTextureForKey("Title/0/other.png"), nullptr);
}

TEST_F(TextureCache, MissingOrUndecodablePictureGivesNullAndALogLine) {
    EXPECT_EQ(cache->addImage("Title/0/none.png"), nullptr);
    EXPECT_EQ(logsStartingWith("TextureCache::addImage"), 1u);
    EXPECT_EQ(cache->addImage("Title/0/broken.png"), nullptr);
    EXPECT_EQ(logsStartingWith("TextureCache::addImage"), 2u);
    EXPECT_EQ(cache->getTextureCount(), 0u);
}

TEST_F(TextureCache, RemovalReleasesTheCachesReference) {
    const std::string name = "Title/0/sorelune_bg_character_0_1.png";
    korrin2d::Texture2D* kept = cache->addImage(name);
    ASSERT_NE(kept, nullptr);
    kept->retain();
    cache->removeTextureForKey(name);
    EXPECT_EQ(cache->getTextureForKey(name), nullptr);
    // Two references before the removal, the cache's and the test's own; one after it.
    EXPECT_EQ(kept->getReferenceCount(), 1u);
    korrin2d::Texture2D* again = cache->addImage(name);
    EXPECT_NE(again, nullptr);
    kept->release();

    korrin2d::Image image;
    Bytes px = rgbaPixels(1, 1, 255);
    ASSERT_TRUE(image.initWithRawData(px.data(), px.size(), 1, 1, 8));
    korrin2d::Texture2D* fromImage = cache->addImage(&image, "fill");
    ASSERT_NE(fromImage, nullptr);
    EXPECT_EQ(cache->getTextureForKey("fill"), fromImage);
    fromImage->retain();
    // again is held by the cache alone and goes; fromImage has the extra retain and stays, which
    // leaves a count of 1.
    cache->removeUnusedTextures();
    EXPECT_EQ(cache->getTextureCount(), 1u) << "only the texture nobody else holds goes";
    // Drops held textures from the cache too, but not the test's reference, so fromImage can still
    // be asked for its count.
    cache->removeAllTextures();
    EXPECT_EQ(cache->getTextureCount(), 0u);
    EXPECT_EQ(fromImage->getReferenceCount(), 1u);
    fromImage->release();
}

}  // namespace
