// The opening in the system world on fresh paths, against the local host's sample data: the pack lists
// and the sample packs built from their manifest are downloaded and unpacked, then name entry follows.
#include <gtest/gtest.h>

#include <string>

#include "download/InImageDLManager.h"
#include "download/SImageDLManager.h"
#include "harness/SystemWorld.h"
#include "korrin2d/director/Director.h"
#include "korrin2d/director/GLView.h"
#include "korrin2d/files/FileUtils.h"
#include "scenes/OpeningScene.h"

namespace {

// An app whose launch runs the opening of a new player (what the start page leads to).
class OpeningApp : public testing_support::TestApp {
public:
    bool applicationDidFinishLaunching() override {
        TestApp::applicationDidFinishLaunching();
        korrin2d::Director* director = korrin2d::Director::getInstance();
        testing_support::Harness::setSystemDesign();
        director->runWithScene(OpeningScene::scene(false, false, false));
        return true;
    }
};

TEST(OpeningFlow, ANewPlayerGetsTheSamplePacksAndReachesNameEntry) {
    testing_support::SystemWorldOptions options;
    options.app = testing_support::appOf<OpeningApp>();
    testing_support::SystemWorld world(options);
    ASSERT_TRUE(world.boot());
    ASSERT_TRUE(world.runUntil([&] { return world.harness().findByClassName("IntroScene") != nullptr; }, 30));
    EXPECT_EQ(world.harness().findByClassName("DownloadErrorPopup"), nullptr);
    EXPECT_TRUE(SImageDLManager::getInstance()->getDLFinished());
    EXPECT_TRUE(InImageDLManager::getInstance()->getDLFinished());
    const std::string w = world.harness().writablePath();
    korrin2d::FileUtils* files = korrin2d::FileUtils::getInstance();
    EXPECT_TRUE(files->isFileExist(w + "dlinfiles/en/hd/Common/sorelune_pack_en.png"));
    EXPECT_TRUE(files->isFileExist(w + "dlinfiles/en/hd/Album/sorelune_hd_2.png"));
    // The high-resolution stills the album saves.
    EXPECT_TRUE(files->isFileExist(w + "dlinfiles/en/hd/Album/Main/Still/sorelune_varen_1.jpg"));
    EXPECT_FALSE(files->isFileExist(w + "sorelune_en_1.zip"));
    // The unpacked pictures are found through the language's search paths.
    EXPECT_FALSE(files->fullPathForFilename("Common/sorelune_pack_en.png").empty());
}

}  // namespace
