/*
 * Checks the download-failure popup in a booted test world: the text it shows, the error state it
 * records and the run its retry button starts. Each test creates the popup, shows it and steps the
 * harness through its opening before looking up labels or sprites. The retry test then follows the
 * tap to the request that reaches the static-file host, once for each of the two download
 * managers. Sounds are counted from the audio engine's process-wide event log, so that log has to
 * be reset before each count.
 */
#include "download/DownloadErrorPopup.h"

#include <gtest/gtest.h>

#include <string>

#include "DownloadWorld.h"
#include "korrin2d/audio/AudioEngine.h"
#include "korrin2d/scene/Label.h"

namespace {

constexpr int kOpenFrames = 14;

class DownloadErrorPopupTest : public ::testing::Test {
protected:
    // The world member is built before SetUp() runs, so this also drops whatever booting it left
    // in the event log.
    void SetUp() override { korrin2d::AudioEngine::getInstance()->reset(); }
    void TearDown() override { korrin2d::AudioEngine::getInstance()->reset(); }

    int sounds(_e_se_ id) const {
        int n = 0;
        // Each comparison yields 0 or 1, so n grows by one for an effect event with the wanted
        // file name.
        for (const auto& e : korrin2d::AudioEngine::getInstance()->getEvents())
            n += e.kind == korrin2d::AudioEngine::Event::Kind::PlayEffect &&
                 e.path == AudioManager::getSEFilename(id);
        return n;
    }

    dltest::DownloadWorld world;
};

TEST_F(DownloadErrorPopupTest, WithoutAMessageItShowsTheNetworkText) {
    DownloadErrorPopup* popup = DownloadErrorPopup::create();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->popupHeight(), 336);
    EXPECT_FALSE(popup->withRectangleAD());
    // The setter returns the popup itself, which is what lets the next test chain show() onto it.
    EXPECT_EQ(popup->setTextMessage(""), popup);
    popup->show();
    world.harness.step(kOpenFrames);
    korrin2d::Label* label =
        world.harness.findLabel("Download failed.\nPlease check your internet connection\nand try again.");
    ASSERT_NE(label, nullptr);
    // Placed at half the window's width, as the content of every error popup.
    EXPECT_FLOAT_EQ(label->getPosition().x, 320);
    EXPECT_EQ(SImageDLManager::getInstance()->getDLStatus(), DL_STATUS_ERROR);
}

TEST_F(DownloadErrorPopupTest, RetryRestartsTheReportingManagerWithTheCancelSound) {
    struct Case {
        bool highResolution;
        const char* list;
    };
    world.serve(dltest::kSListPath, world.listXml({}));
    world.serve(dltest::kInListPath, world.listXml({}));
    for (const Case c : {Case{true, dltest::kInListPath}, Case{false, dltest::kSListPath}}) {
        SCOPED_TRACE(c.list);
        world.peer.clearReceivedRequests();
        korrin2d::AudioEngine::getInstance()->reset();
        // Starting from DL_STATUS_FINISHED makes a later DL_STATUS_ERROR attributable to this
        // round's popup.
        SImageDLManager::getInstance()->setDLStatus(DL_STATUS_FINISHED);
        DownloadErrorPopup* popup = DownloadErrorPopup::create();
        // With no type set, the popup belongs to SImageDLManager, so only the high-resolution case
        // needs the setter.
        if (c.highResolution)
            popup->setImageDLType(IMAGE_DL_TYPE_INIMAGE);
        popup->setTextMessage("hd failed")->show();
        world.harness.step(kOpenFrames);
        ASSERT_NE(world.harness.findLabel("hd failed"), nullptr);
        // Only the per-language manager's own popup marks it as showing an error.
        EXPECT_EQ(SImageDLManager::getInstance()->getDLStatus(),
                  c.highResolution ? DL_STATUS_FINISHED : DL_STATUS_ERROR);
        EXPECT_EQ(world.harness.findSprite("Common/sorelune_btn_close.png"), nullptr);
        ASSERT_TRUE(world.harness.tap(world.harness.findSprite(DownloadErrorPopup::kButtonRetry)));
        world.harness.step();
        EXPECT_EQ(world.popup(), nullptr);
        EXPECT_EQ(sounds(SE_CANCEL), 1);
        EXPECT_EQ(sounds(SE_OK), 0);
        ASSERT_TRUE(world.harness.waitUntil([&] { return !world.peer.receivedRequests().empty(); }));
        // Both served lists are empty, so the restarted run asks for its list and for no pack.
        EXPECT_EQ(world.requestedPaths(), std::vector<std::string>{c.list});
        // Gives the run time to receive its empty list before the next round clears the recorded
        // requests.
        world.harness.runFor(0.5);
    }
}

}  // namespace
