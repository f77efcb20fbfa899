/*
 * Runs the takeover screen against a local host that serves the link page with a chosen status.
 * The screen checks that page first and shows it as a strip only after a 200, so open() waits
 * until the check has ended either way. The tests then call the screen's handlers directly and run
 * frames, because popups, the strip and scene changes follow on later frames. Layout, page
 * messages, the guidance popup and the banners are checked on the same fixture, once with a
 * tablet-sized frame.
 */
#include "takeover/TakeoverScene.h"

#include <gtest/gtest.h>

#include <string>

#include "core/AppConfig.h"
#include "core/CoreTestWorld.h"
#include "core/HostConfig.h"
#include "core/LanguageManager.h"
#include "korrin2d/director/Director.h"
#include "korrin2d/director/Transition.h"
#include "korrin2d/files/FileUtils.h"
#include "korrin2d/network/HttpClient.h"
#include "korrin2d/platform/WebViewOverlay.h"
#include "korrin2d/scene/Scene.h"
#include "korrin2d/storage/UserDefault.h"
#include "peers/HttpPeer.h"
#include "scenes/StartPageScene.h"
#include "story/PictureFiles.h"
#include "takeover/TakeoverInputIDPassPopup.h"

namespace {

constexpr const char* kLinkPath = "/app/sorelune/web/takeover_guidance_link.html";

class TakeoverSceneTest : public ::testing::Test {
protected:
    // The frame size has to reach the world's constructor, so a fixture for another device passes
    // it here instead of changing it in SetUp().
    explicit TakeoverSceneTest(korrin2d::Size frame = {1080, 1920})
        : world(CoreTestWorld::Resources::Sample, frame) {}

    void SetUp() override {
        ASSERT_GT(host.start(), 0);
        // The static host URL must name the running peer before a test opens the screen, since the
        // link check starts with the screen.
        HostConfig::setStaticHostUrl(host.baseUrl());
        LanguageManager::getInstance()->setSelectedLanguage(0);
        // The pictures are written below the writable path, and that folder is then added to the
        // search path so that sprites find them under their usual names.
        const std::string dir = world.harness.writablePath() + "pictures/";
        for (const char* name : {"Common/sorelune_btn_execute.png", "Common/sorelune_btn_back.png"})
            picture_files::writePng(dir + name, 220, 72);
        picture_files::writePng(dir + "Common/form.png", 200, 80);
        korrin2d::FileUtils::getInstance()->addSearchPath(dir);
    }
    void TearDown() override {
        // The client goes before the host, so no request is left running against a stopped peer.
        korrin2d::HttpClient::destroyInstance();
        host.stop();
    }
    void serveLink(int status) {
        peers::PeerResponse page;
        page.status = status;
        page.body = "<html></html>";
        host.setRoute("GET", kLinkPath, page);
    }
    // Opens the screen and waits for the link check.
    TakeoverScene* open() {
        korrin2d::Director::getInstance()->replaceScene(TakeoverScene::scene());
        world.harness.runFor(0.3);
        auto* screen = dynamic_cast<TakeoverScene*>(world.harness.findByTag(TakeoverScene::kLayerTag));
        EXPECT_NE(screen, nullptr);
        // A good page sets linkLoaded, a refused one clears linkView. Waiting for just one of them
        // would run into the timeout in the other case.
        if (screen != nullptr)
            world.harness.runUntil([&] { return screen->linkLoaded || screen->linkView == nullptr; });
        return screen;
    }
    // Looks the popup up anew on each call and gives null once it has gone, so no test holds a
    // pointer to a removed popup.
    TakeoverInputIDPassPopup* popup() { return world.harness.find<TakeoverInputIDPassPopup>(); }

    // Declared before the world and therefore destroyed after it.
    peers::HttpPeer host;
    CoreTestWorld world;
};

class TakeoverSceneOnATabletTest : public TakeoverSceneTest {
protected:
    TakeoverSceneOnATabletTest() : TakeoverSceneTest({1536, 2048}) {}
};

}  // namespace

// Opens the screen once for each status. With 404 and 500 the view is removed, so only the 200
// case goes on to the geometry and the popup steps.
TEST_F(TakeoverSceneTest, TheStripShowsOnlyAfterA200AndWhileNoPopupIsUp) {
    for (int status : {200, 404, 500}) {
        SCOPED_TRACE(status);
        serveLink(status);
        TakeoverScene* screen = open();
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(screen->linkLoaded, status == 200);
        if (status != 200) {
            EXPECT_EQ(screen->linkView, nullptr);
            continue;
        }
        ASSERT_NE(screen->linkView, nullptr);
        EXPECT_TRUE(screen->linkView->isVisible());
        EXPECT_TRUE(screen->linkView->isBackgroundTransparent());
        EXPECT_FALSE(screen->linkView->isScrollEnabled());
        // One design unit is 1080 / 640 = 1.6875 pixels, and fractions are cut off. The width is
        // 500 × 1.6875 = 843.75, so 843; the height 50 × 1.6875 = 84.375, so 84; x is 70 × 1.6875
        // = 118.125, so 118; y is 1920 - 290 × 1.6875 = 1430.625, so 1430.
        const korrin2d::WebViewOverlay::PixelRect rect = screen->linkView->getRect();
        EXPECT_EQ(rect.x, 118);
        EXPECT_EQ(rect.y, 1430);
        EXPECT_EQ(rect.width, 843);
        EXPECT_EQ(rect.height, 84);
        EXPECT_EQ(korrin2d::WebViewOverlay::getDelegate(), screen);
        // Opening a popup hides the strip; closing it shows the strip again on the next frame.
        screen->onClickRegist(nullptr);
        // No frame has run since the click, so the handler itself must clear is_front and hide the
        // strip, without waiting for the popup to appear.
        EXPECT_FALSE(TakeoverScene::is_front);
        EXPECT_FALSE(screen->linkView->isVisible());
        world.harness.runFor(0.5);
        ASSERT_NE(popup(), nullptr);
        popup()->onClickClose(nullptr);
        world.step();
        EXPECT_EQ(screen->inputPopup, nullptr);
        EXPECT_TRUE(screen->linkView->isVisible());
        // A completed transfer's removal request takes the popup away on the next frame.
        screen->onClickTransfer(nullptr);
        world.harness.runFor(0.5);
        // The request is only a static flag. The screen notices it while frames run, removes the
        // popup and takes the front again.
        TakeoverScene::req_remove_IDPass_popup = true;
        world.step(2);
        EXPECT_EQ(popup(), nullptr);
        EXPECT_TRUE(TakeoverScene::is_front);
        EXPECT_TRUE(screen->linkView->isVisible());
    }
}

// The panel starts at 180 and is 280 shorter than the window, which leaves 100 above it. With a
// window height of about 1137.78 the panel is 857.78 high; the registration section hangs from its
// top edge and the transfer section from its middle, 428.89.
TEST_F(TakeoverSceneTest, TheLayout) {
    serveLink(404);
    TakeoverScene* screen = open();
    ASSERT_NE(screen, nullptr);
    const korrin2d::Size win = korrin2d::Director::getInstance()->getWinSize();
    korrin2d::Node* panel = screen->getChildByTag(TakeoverScene::PANEL_TAG);
    ASSERT_NE(panel, nullptr);
    EXPECT_FLOAT_EQ(panel->getPositionY(), 180);
    EXPECT_FLOAT_EQ(panel->getContentSize().height, win.height - 280);
    korrin2d::Node* regist = panel->getChildByTag(TakeoverScene::REGIST_SECTION_TAG);
    korrin2d::Node* transfer = panel->getChildByTag(TakeoverScene::TRANSFER_SECTION_TAG);
    korrin2d::Node* tint = panel->getChildByTag(TakeoverScene::TINT_TAG);
    ASSERT_NE(regist, nullptr);
    ASSERT_NE(transfer, nullptr);
    ASSERT_NE(tint, nullptr);
    EXPECT_FLOAT_EQ(regist->getPositionY(), win.height - 280);
    EXPECT_FLOAT_EQ(transfer->getPositionY(), (win.height - 280) / 2);
    EXPECT_FLOAT_EQ(tint->getContentSize().height, (win.height - 280) / 2);
    // Each title is searched for inside its own section, so swapped sections would fail although
    // both texts are on screen.
    EXPECT_NE(world.harness.findLabel("[ Register transfer data ]", regist), nullptr);
    EXPECT_NE(world.harness.findLabel("[ Take over a save ]", transfer), nullptr);
}

// The flag is static and outlives a screen. Here it is set before the screen exists and must have
// been dropped by the time the player opens a popup, or that popup would vanish at once.
TEST_F(TakeoverSceneTest, AStaleRemovalRequestDoesNotRemoveANewPopup) {
    serveLink(404);
    TakeoverScene::registerStatics();
    TakeoverScene::req_remove_IDPass_popup = true;
    TakeoverScene* screen = open();
    ASSERT_NE(screen, nullptr);
    screen->onClickRegist(nullptr);
    world.harness.runFor(0.5);
    EXPECT_NE(popup(), nullptr);
}

TEST_F(TakeoverSceneTest, BackReturnsToTheStartPageOnlyByKeySixOrTheButton) {
    serveLink(404);
    TakeoverScene* screen = open();
    ASSERT_NE(screen, nullptr);
    screen->onKeyReleased(static_cast<korrin2d::EventKeyboard::KeyCode>(5), nullptr);
    world.harness.runFor(1.0);
    EXPECT_NE(world.harness.findByTag(TakeoverScene::kLayerTag), nullptr);
    // The key and the button come one after the other with no frame between them, so the second
    // request meets a change already asked for. The result must still be the start page.
    screen->onKeyReleased(korrin2d::EventKeyboard::KeyCode::KEY_BACK, nullptr);
    screen->onClickBtnBack(nullptr);
    world.harness.runFor(1.0);
    EXPECT_EQ(world.harness.findByTag(TakeoverScene::kLayerTag), nullptr);
    EXPECT_NE(world.harness.find<StartPageScene>(), nullptr);
}

// The guidance opens when its word appears somewhere after the prefix, so
// "a?show_takeover_guidance=1" counts too. Other addresses, an empty message and a text without
// the prefix open nothing.
TEST_F(TakeoverSceneTest, PageMessagesOpenOnlyTheGuidancePopup) {
    serveLink(404);
    TakeoverScene* screen = open();
    ASSERT_NE(screen, nullptr);
    const struct {
        const char* message;
        bool opens;
    } cases[] = {
        {"korrin2dx:show_takeover_guidance", true},
        {"korrin2dx:a?show_takeover_guidance=1", true},
        {"korrin2dx:https://x", false},
        {"korrin2dx:", false},
        {"abc", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        screen->callbackFromJS(nullptr, c.message);
        world.harness.runFor(0.5);
        korrin2d::Node* guidance = world.harness.findByClassName("ContainerGuidancePopup");
        EXPECT_EQ(guidance != nullptr, c.opens);
        if (guidance != nullptr) {
            EXPECT_EQ(guidance->getParent(), screen);
            // Without this, the popup of an opening case would still be found in the following
            // cases that expect none.
            guidance->removeFromParent();
        }
    }
}

// The answer is held back for 400 ms and the scene is replaced after two frames, so the reply
// falls into the one-second run after the screen has gone. No view may be left alive then, and
// screen must not be used any more.
TEST_F(TakeoverSceneTest, ALateLinkAnswerAfterLeavingShowsNothing) {
    peers::PeerResponse slow;
    slow.body = "<html></html>";
    slow.delayMs = 400;
    host.setRoute("GET", kLinkPath, slow);
    korrin2d::Director::getInstance()->replaceScene(TakeoverScene::scene());
    world.step(2);
    auto* screen = dynamic_cast<TakeoverScene*>(world.harness.findByTag(TakeoverScene::kLayerTag));
    ASSERT_NE(screen, nullptr);
    ASSERT_NE(screen->linkView, nullptr);
    korrin2d::Director::getInstance()->replaceScene(korrin2d::Scene::create());
    world.harness.runFor(1.0);
    EXPECT_TRUE(korrin2d::WebViewOverlay::getLiveViews().empty());
}

// Unlike the strip, the guidance page is shown even when the host answers 404.
TEST_F(TakeoverSceneTest, TheGuidancePopupShowsItsPageForAnyStatusCentredOnTheScreen) {
    serveLink(404);
    peers::PeerResponse missing;
    missing.status = 404;
    host.setRoute("GET", "/app/sorelune/web/container_guidance.html", missing);
    TakeoverScene* screen = open();
    ASSERT_NE(screen, nullptr);
    screen->callbackFromJS(nullptr, "korrin2dx:show_takeover_guidance");
    korrin2d::WebViewOverlay* view = nullptr;
    world.harness.runUntil([&] {
        // The newest live view is taken again on each pass, because the popup creates its view
        // only while frames run.
        view = korrin2d::WebViewOverlay::getLiveViews().empty()
                   ? nullptr
                   : korrin2d::WebViewOverlay::getLiveViews().back();
        return view != nullptr && view->isVisible();
    });
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->isVisible());
    EXPECT_TRUE(world.logged("ContainerGuidancePopup::onContainerGuidanceHttpRequestCompleted()"));
    // (564 - 60) x (740 - 50) design units at 1080 / 640 pixels each, centred.
    const korrin2d::WebViewOverlay::PixelRect rect = view->getRect();
    // The width is 504 × 1.6875 = 850.5 and the height 690 × 1.6875 = 1164.375, both cut to whole
    // pixels. The position may be one pixel off because of that cut.
    EXPECT_EQ(rect.width, 850);
    EXPECT_EQ(rect.height, 1164);
    EXPECT_NEAR(rect.x, (1080 - 850) / 2, 1);
    EXPECT_NEAR(rect.y, (1920 - 1164) / 2, 1);
}

// The width stays 640 design units, so the unit is 1536 / 640 = 2.4 pixels and the height becomes
// 2048 / 2.4 = 853.33. The strip follows: x is 70 × 2.4 = 168 and y is 2048 - 290 × 2.4 = 1352.
TEST_F(TakeoverSceneOnATabletTest, TheLayoutAndTheStripFollowTheFrame) {
    serveLink(200);
    TakeoverScene* screen = open();
    ASSERT_NE(screen, nullptr);
    const korrin2d::Size win = korrin2d::Director::getInstance()->getWinSize();
    EXPECT_FLOAT_EQ(win.width, 640);
    EXPECT_NEAR(win.height, 853.33f, 0.01f);
    korrin2d::Node* panel = screen->getChildByTag(TakeoverScene::PANEL_TAG);
    ASSERT_NE(panel, nullptr);
    EXPECT_FLOAT_EQ(panel->getContentSize().height, win.height - 280);
    EXPECT_FLOAT_EQ(panel->getChildByTag(TakeoverScene::TRANSFER_SECTION_TAG)->getPositionY(),
                    (win.height - 280) / 2);
    // 500 × 50 design units at 1536 / 640 pixels each, 290 units below the top, centred.
    ASSERT_NE(screen->linkView, nullptr);
    EXPECT_EQ(screen->linkView->getRect(), (korrin2d::WebViewOverlay::PixelRect{168, 1352, 1200, 120}));
    EXPECT_TRUE(screen->linkView->isVisible());
}

TEST_F(TakeoverSceneTest, TheBannersShowOnlyForAPlayerWhoConsentedToTheCurrentPolicy) {
    serveLink(404);
    const struct {
        int storedVersion;  // -1: none stored
        bool banners;
    } cases[] = {{-1, false}, {0, false}, {3, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.storedVersion);
        auto* store = world.harness.store();
        // The key is deleted first so that -1 really means nothing stored and no version is left
        // over from the case before.
        store->deleteValueForKey("last_privacy_policy_version_en");
        if (c.storedVersion >= 0)
            store->setIntegerForKey("last_privacy_policy_version_en", c.storedVersion);
        // Cleared just before opening, so the counts belong to this screen alone.
        world.harness.log().clear();
        ASSERT_NE(open(), nullptr);
        EXPECT_EQ(world.harness.log().count("AdManager::showAdmobHeader"), c.banners ? 1u : 0u);
        EXPECT_EQ(world.harness.log().count("AdManager::showAdmobFooter"), c.banners ? 1u : 0u);
    }
}
