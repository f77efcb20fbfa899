// The opening on fresh paths against the local host's sample data: the pack lists and the sample packs
// built from their manifest, downloaded and unpacked, then name entry.
#include <gtest/gtest.h>

#include <string>

#include "download/DownloadWorld.h"
#include "java/JavaNatives.h"
#include "korrin2d/director/Director.h"
#include "scenes/OpeningScene.h"
#include "stubs/IntroScene.h"

namespace {

constexpr const char* kPacksPath = "/quellbay/app/sorelune/packs/";

// Serves a sample list with its {{base_url}} filled in with the host's address.
void serveSampleList(dltest::DownloadWorld& world, const std::string& path) {
    std::string body = ziptest::readFile(std::string(SORELUNE_SOURCE_DIR) + "/resources/peer" + path);
    ASSERT_FALSE(body.empty()) << path;
    const std::string placeholder = "{{base_url}}";
    for (size_t at = body.find(placeholder); at != std::string::npos; at = body.find(placeholder))
        body.replace(at, placeholder.size(), world.peer.baseUrl());
    world.serve(path, body);
}

TEST(OpeningFlow, ANewPlayerGetsThePacksAndReachesNameEntry) {
    dltest::DownloadWorld world;
    world.host->attachToScheduler(korrin2d::Director::getInstance()->getScheduler());
    serveSampleList(world, dltest::kSListPath);
    serveSampleList(world, dltest::kInListPath);
    for (const char* zip : {"sorelune_en_1.zip", "sorelune_hd_1.zip"}) {
        const std::string bytes =
            ziptest::readFile(std::string(SORELUNE_SAMPLE_PACKS_ROOT) + kPacksPath + zip);
        ASSERT_FALSE(bytes.empty()) << zip;
        world.serve(std::string(kPacksPath) + zip, bytes);
    }
    korrin2d::Director::getInstance()->replaceScene(OpeningScene::scene(false, false, false));
    ASSERT_TRUE(world.runUntil([&] { return world.harness.findByClassName("IntroScene") != nullptr; }, 20));
    EXPECT_EQ(world.popup(), nullptr);
    EXPECT_TRUE(korrin2d::FileUtils::getInstance()->isFileExist(
        world.w() + "dlinfiles/en/hd/Common/sorelune_pack_en.png"));
    EXPECT_TRUE(korrin2d::FileUtils::getInstance()->isFileExist(world.w() +
                                                                "dlinfiles/en/hd/Album/sorelune_hd_2.png"));
    // The unpacked pictures are found through the language's search paths.
    EXPECT_FALSE(
        korrin2d::FileUtils::getInstance()->fullPathForFilename("Common/sorelune_pack_en.png").empty());
    world.host->detachFromScheduler(korrin2d::Director::getInstance()->getScheduler());
}

}  // namespace
