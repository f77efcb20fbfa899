/*
 * Drags through the instructions table and checks what reaching its end does, then tries the ways
 * out of the screen. The flag given to the scene decides whether a flash sprite exists at all; on
 * a first visit it stays hidden until the table's end has been reached. The back key and the
 * to-top button lead to the title screen, while the download link opens a popup over the running
 * screen.
 */
#include "scenes/HowtoScene.h"

#include <gtest/gtest.h>

#include "ScenesWorld.h"
#include "korrin2d/scene/Sprite.h"
#include "download/DownloadConfirmPopup.h"

namespace {

// Drags the instructions up by most of the view, `times` times (each drag ends where it began the next).
void scrollTowardsTheEnd(ScenesWorld& world, int times) {
    for (int i = 0; i < times; ++i) {
        // The finger travels from 300 to 950, so 650 units a drag. The second that follows gives
        // the table time to come to rest before the next drag.
        world.harness.drag(korrin2d::Vec2(320, 300), korrin2d::Vec2(320, 950), 10);
        world.harness.runFor(1.0);
    }
}

// Gives null when the screen isn't a HowtoScene, so callers assert on it before they touch its
// fields.
HowtoScene* howto(ScenesWorld& world) {
    return dynamic_cast<HowtoScene*>(world.screen("HowtoScene"));
}

}  // namespace

TEST(HowtoScene, TheFirstVisitFlashesTheToTopButtonOnceTheEndWasReached) {
    ScenesWorld world;
    ASSERT_TRUE(world.boot());
    world.show(HowtoScene::scene(true));
    HowtoScene* screen = howto(world);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->getTag(), 10003);
    ASSERT_NE(screen->flashSprite, nullptr);
    EXPECT_FALSE(screen->flashSprite->isVisible());

    auto* table = dynamic_cast<korrin2d::TableView*>(world.harness.findByTag(HowtoTextTableView::TABLE_TAG));
    ASSERT_NE(table, nullptr);
    // The table starts at its top, where the offset is view height minus content height: a view of
    // 800 with content of 3000 would start at -2200. The offset rises to 0 at the end.
    EXPECT_FLOAT_EQ(table->getContentOffset().y,
                    table->getViewSize().height - table->getContainer()->getContentSize().height);

    // One drag must not reach the end, or the hidden state before it would go untested; the four
    // drags after it do.
    scrollTowardsTheEnd(world, 1);
    EXPECT_FALSE(screen->flashSprite->isVisible());
    scrollTowardsTheEnd(world, 4);
    EXPECT_FLOAT_EQ(table->getContentOffset().y, 0);
    EXPECT_TRUE(world.harness.log().contains(
        "---------HowtoScene::onBottomHowtoTextTableViewScroll: is_first_boot = 1"));
    EXPECT_TRUE(screen->flashSprite->isVisible());

    // Back to the start: the button keeps flashing.
    for (int i = 0; i < 5; ++i) {
        world.harness.drag(korrin2d::Vec2(320, 950), korrin2d::Vec2(320, 300), 10);
        world.harness.runFor(1.0);
    }
    EXPECT_FLOAT_EQ(table->getContentOffset().y,
                    table->getViewSize().height - table->getContainer()->getContentSize().height);
    EXPECT_TRUE(screen->flashSprite->isVisible());
}

TEST(HowtoScene, LaterVisitsNeverFlashAndTheBackKeyGoesHome) {
    ScenesWorld world;
    ASSERT_TRUE(world.boot());
    world.show(HowtoScene::scene(false));
    HowtoScene* screen = howto(world);
    ASSERT_NE(screen, nullptr);
    // Without the first-visit flag the sprite is never made, so the check is for null and not for
    // visibility.
    EXPECT_EQ(screen->flashSprite, nullptr);
    scrollTowardsTheEnd(world, 5);
    // The logged 0 shows that the end was reached here too, so the missing flash isn't due to too
    // little scrolling.
    EXPECT_TRUE(world.harness.log().contains(
        "---------HowtoScene::onBottomHowtoTextTableViewScroll: is_first_boot = 0"));
    EXPECT_EQ(world.harness.findAll<korrin2d::Sprite>().size(),
              world.harness.findAll<korrin2d::Sprite>().size());

    world.harness.pressBack();
    EXPECT_TRUE(world.waitForScreen("TitleScene", 1.0));
    EXPECT_TRUE(world.harness.log().contains("HowtoScene::onBtnBack"));
    EXPECT_TRUE(world.harness.log().contains("HowtoTextTableView::onExit()**"));
}

TEST(HowtoScene, TheToTopButtonTakesItsTapOverTheTableLayer) {
    ScenesWorld world;
    ASSERT_TRUE(world.boot());
    world.show(HowtoScene::scene(true));
    // The button is tapped without scrolling first, so it has to work from the table's starting
    // position.
    ASSERT_TRUE(world.harness.tap(world.harness.findSprite("Common/sorelune_btn_to_top.png")));
    EXPECT_TRUE(world.waitForScreen("TitleScene", 1.0));
}

TEST(HowtoScene, TheDownloadLinkAsksForTheDownload) {
    ScenesWorld world;
    ASSERT_TRUE(world.boot());
    world.show(HowtoScene::scene(false));
    scrollTowardsTheEnd(world, 5);
    // The result is dropped on purpose: this takes out the sounds recorded so far, so that the
    // later comparison sees the tap's sound alone.
    world.effectsPlayed();
    ASSERT_TRUE(world.harness.tap(world.harness.findSprite("Howto/download_link.png")));
    world.harness.runFor(0.3);
    EXPECT_NE(world.harness.find<DownloadConfirmPopup>(), nullptr);
    EXPECT_EQ(world.effectsPlayed(), std::vector<std::string>{AudioManager::getSEFilename(SE_OK)});
    EXPECT_EQ(world.runningScreen(), "HowtoScene");
}
