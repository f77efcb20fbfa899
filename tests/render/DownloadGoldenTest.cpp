// The screens of the image-pack download and the opening, drawn and compared with their golden pictures:
// both download popups and the opening with its progress display.
#include <gtest/gtest.h>

#include "download/DownloadConfirmPopup.h"
#include "download/DownloadWorld.h"
#include "korrin2d/director/Director.h"
#include "korrin2d/files/FileUtils.h"
#include "korrin2d/render/Renderer.h"
#include "render/RenderSupport.h"
#include "scenes/OpeningScene.h"

namespace {

using namespace korrin2d;

constexpr int kOpenFrames = 14;

TEST(Golden, DownloadScreens) {
    dltest::DownloadWorld world;
    FileUtils::getInstance()->addSearchPath(std::string(SORELUNE_BUILD_DIR) + "/standins");
    render::Renderer renderer;

    DownloadErrorPopup::create()->setTextMessage("")->show();
    world.harness.step(kOpenFrames);
    ASSERT_TRUE(renderer.drawRunningScene());
    EXPECT_TRUE(render_test::matchesGolden(renderer.frame(), "download-error-popup"));
    world.popup()->dismiss();

    DownloadConfirmPopup::create()->show();
    world.harness.step(kOpenFrames);
    ASSERT_TRUE(renderer.drawRunningScene());
    EXPECT_TRUE(render_test::matchesGolden(renderer.frame(), "download-confirm-popup"));
    world.harness.find<DownloadConfirmPopup>()->dismiss();
    world.harness.step();

    // The opening in its re-download mode with one pack on its way: the progress display.
    const dltest::Pack p = dltest::entry("1", "dlfiles/a", "a.zip");
    peers::PeerResponse held = dltest::answer(200, world.packZip(p));
    held.held = true;
    world.serve("/packs/a.zip", held);
    world.serve(dltest::kSListPath, world.listXml({p}));
    world.serve(dltest::kInListPath, world.listXml({}));
    Director::getInstance()->replaceScene(OpeningScene::scene(true, true, false));
    ASSERT_TRUE(world.harness.waitUntil([&] { return world.peer.heldCount() == 1; }));
    ASSERT_TRUE(world.runUntil([] { return InImageDLManager::getInstance()->getDLFinished(); }));
    OpeningScene::dotCount = 0;
    world.harness.step();
    ASSERT_TRUE(renderer.drawRunningScene());
    EXPECT_TRUE(render_test::matchesGolden(renderer.frame(), "opening-progress"));
    world.peer.dropHeld();
}

}  // namespace
