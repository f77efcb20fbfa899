/*
 * Opens the popup that asks whether to download all images again and taps each of its buttons. OK
 * has to fade to the opening scene with its flags set for a new download; Cancel has to close the
 * popup and keep the scene. The fixture supplies the simulated world and counts the sounds.
 */
#include "download/DownloadConfirmPopup.h"

#include <gtest/gtest.h>

#include "DownloadWorld.h"
#include "korrin2d/audio/AudioEngine.h"
#include "scenes/OpeningScene.h"

namespace {

constexpr int kOpenFrames = 14;

class DownloadConfirmPopupTest : public ::testing::Test {
protected:
    // The audio engine is a singleton that outlives each test, so its events are cleared on both
    // sides. The world member is constructed before SetUp runs, so sounds from its creation are
    // dropped too.
    void SetUp() override { korrin2d::AudioEngine::getInstance()->reset(); }
    void TearDown() override { korrin2d::AudioEngine::getInstance()->reset(); }

    // Adds one for each play event whose path is the file of the given sound.
    int sounds(_e_se_ id) const {
        int n = 0;
        for (const auto& e : korrin2d::AudioEngine::getInstance()->getEvents())
            n += e.kind == korrin2d::AudioEngine::Event::Kind::PlayEffect &&
                 e.path == AudioManager::getSEFilename(id);
        return n;
    }
    void open() {
        DownloadConfirmPopup* popup = DownloadConfirmPopup::create();
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(popup->popupHeight(), 452);
        popup->show();
        world.harness.step(kOpenFrames);
        ASSERT_NE(world.harness.findLabel("All image data will be\ndownloaded again.\nIs that OK?"), nullptr);
    }

    dltest::DownloadWorld world;
};

TEST_F(DownloadConfirmPopupTest, OkFadesToTheOpeningInItsRedownloadMode) {
    // Both lists are served empty, so the opening scene gets an answer but no files to fetch.
    world.serve(dltest::kSListPath, world.listXml({}));
    world.serve(dltest::kInListPath, world.listXml({}));
    open();
    ASSERT_TRUE(world.harness.tap(world.harness.findSprite(DownloadConfirmPopup::kButtonOk)));
    EXPECT_EQ(sounds(SE_OK), 1);
    world.harness.runFor(0.6);
    auto* opening = dynamic_cast<OpeningScene*>(world.harness.findByTag(OpeningScene::LAYER_TAG));
    ASSERT_NE(opening, nullptr);
    EXPECT_TRUE(opening->isReturningUser);
    EXPECT_TRUE(opening->isNoMovie);
    EXPECT_FALSE(opening->isViaAppConfig);
    EXPECT_EQ(world.harness.find<DownloadConfirmPopup>(), nullptr);
}

TEST_F(DownloadConfirmPopupTest, CancelOnlyCloses) {
    open();
    // Remembered to show that Cancel leaves the very same scene running, not an equal new one.
    korrin2d::Scene* before = world.harness.runningScene();
    ASSERT_TRUE(world.harness.tap(world.harness.findSprite(DownloadConfirmPopup::kButtonCancel)));
    world.harness.step();
    EXPECT_EQ(sounds(SE_CANCEL), 1);
    EXPECT_EQ(world.harness.find<DownloadConfirmPopup>(), nullptr);
    EXPECT_EQ(world.harness.runningScene(), before);
}

}  // namespace
