/*
 * Opens the album screen with different stored values and checks what it builds and what it
 * changes. The stored tab picks the story or still list, the mode picks the header and the route
 * buttons, and another stored key picks the music. Two singletons, the text ad count and the
 * interstitial counter, are followed across entering and leaving. Most tests go through openAlbum,
 * which stores the tab during boot, before the scene exists.
 */
#include "album/AlbumScene.h"

#include <gtest/gtest.h>

#include "AlbumWorld.h"
#include "ad/AdInterstitalViewController.h"
#include "album/AlbumStillTableView.h"
#include "album/AlbumStoryTableView.h"
#include "korrin2d/audio/AudioEngine.h"
#include "korrin2d/scene/Label.h"
#include "korrin2d/scene/Menu.h"
#include "korrin2d/scene/Sprite.h"
#include "scenes/TitleScene.h"

namespace {

// Only the header pictures numbered 1 are written, which belong to character 0, the one each
// caller passes. A failed boot is recorded but does not stop the helper, so callers must check the
// returned pointer for null before using it.
AlbumScene* openAlbum(AlbumWorld& world, _e_mode_type mode, _e_event_id event, int chara, int oldTab) {
    world.picture("Album/sorelune_album1_on.png", 300, 80);
    world.picture("Album/sorelune_album1_off.png", 300, 80);
    world.picture("Album/sorelune_album2_on.png", 300, 80);
    world.picture("Album/sorelune_album2_off.png", 300, 80);
    world.picture("Album/Main/sorelune_chara_top_1.png", 640, 230);
    world.picture("Album/Event/sorelune_chara_top_1.png", 640, 230);
    world.harness.writeResource("en/Localizable.strings", "\"perspective\" = \"Perspective\";\n");
    EXPECT_TRUE(world.bootReady([&] { world.store()->setIntegerForKey("album_old_tab", oldTab); }));
    world.show(AlbumScene::scene(mode, event, chara));
    return static_cast<AlbumScene*>(world.screen("AlbumScene"));
}

}  // namespace

TEST(AlbumScene, OldTabDecidesTheListTheTogglesTheHeaderAndTheLabel) {
    struct Case {
        int oldTab;
        _e_mode_type mode;
        _e_event_id event;
    };
    for (const Case c : {Case{0, MODE_TYPE_MAIN, EVENT_ID_MAIN}, Case{1, MODE_TYPE_MAIN, EVENT_ID_MAIN},
                         Case{0, MODE_TYPE_EVENT, EVENT_ID_2001}, Case{1, MODE_TYPE_EVENT, EVENT_ID_2001}}) {
        SCOPED_TRACE(testing::Message() << c.oldTab << " " << c.mode);
        AlbumWorld world;
        AlbumScene* album = openAlbum(world, c.mode, c.event, 0, c.oldTab);
        ASSERT_NE(album, nullptr);
        // Any stored value other than 0 is taken as the still tab here, though the cases use just
        // 0 and 1.
        const bool still = c.oldTab != 0;
        EXPECT_EQ(
            dynamic_cast<AlbumStillTableView*>(album->getChildByTag(AlbumScene::STILL_LIST_TAG)) != nullptr,
            still);
        EXPECT_EQ(
            dynamic_cast<AlbumStoryTableView*>(album->getChildByTag(AlbumScene::STORY_LIST_TAG)) != nullptr,
            !still);
        // Index 0 is a toggle's "on" state, so the open tab reads 0 and the other reads 1. With a
        // stored tab of 0, storyToggle gives 0 and stillToggle gives 1.
        EXPECT_EQ(album->storyToggle->getSelectedIndex(), still ? 1u : 0u);
        EXPECT_EQ(album->stillToggle->getSelectedIndex(), still ? 0u : 1u);
        korrin2d::Node* header = album->getChildByTag(AlbumScene::HEADER_TAG);
        ASSERT_NE(header, nullptr);
        // The header pictures of both modes share one file name, so the folder in the path is what
        // tells them apart.
        EXPECT_EQ(static_cast<korrin2d::Sprite*>(header)->getFileName().find(
                      c.mode == MODE_TYPE_MAIN ? "Main" : "Event") != std::string::npos,
                  true);
        // The search is confined to the header, because the translated word may only count when it
        // stands there, and it has to be absent in main mode.
        EXPECT_EQ(world.harness.findLabel("Perspective", header) != nullptr, c.mode == MODE_TYPE_EVENT);
    }
}

TEST(AlbumScene, RouteButtonsByMode) {
    {
        AlbumWorld world;
        AlbumScene* album = openAlbum(world, MODE_TYPE_MAIN, EVENT_ID_MAIN, 0, 0);
        ASSERT_NE(album, nullptr);
        // No pictures are written for these buttons, so the test looks for their paths in the log
        // and not for sprites.
        EXPECT_TRUE(world.harness.log().contains("Common/sorelune_btn_to_chara2.png"));
        EXPECT_FALSE(world.harness.log().contains("Common/sorelune_btn_to_event.png"));
    }
    {
        // A second world starts with its own log, so names recorded by the main album cannot
        // satisfy the event checks.
        AlbumWorld world;
        AlbumScene* album = openAlbum(world, MODE_TYPE_EVENT, EVENT_ID_2001, 0, 0);
        ASSERT_NE(album, nullptr);
        EXPECT_TRUE(world.harness.log().contains("Common/sorelune_btn_to_event.png"));
        EXPECT_TRUE(world.harness.log().contains("Common/sorelune_btn_to_chara1.png"));
    }
}

TEST(AlbumScene, TabSwitchesAndReTapsNeverWriteTheKey) {
    AlbumWorld world;
    AlbumScene* album = openAlbum(world, MODE_TYPE_MAIN, EVENT_ID_MAIN, 0, 0);
    ASSERT_NE(album, nullptr);
    // Re-tap the open story tab: it stays on.
    ASSERT_TRUE(world.harness.tap(album->storyToggle));
    world.harness.step(1);
    // A plain toggle flips on each tap. This one has to end at 0 again, and its list must stay in
    // place.
    EXPECT_EQ(album->storyToggle->getSelectedIndex(), 0u);
    EXPECT_NE(album->getChildByTag(AlbumScene::STORY_LIST_TAG), nullptr);
    // The still tab.
    ASSERT_TRUE(world.harness.tap(album->stillToggle));
    world.harness.step(1);
    EXPECT_EQ(album->stillToggle->getSelectedIndex(), 0u);
    EXPECT_EQ(album->storyToggle->getSelectedIndex(), 1u);
    EXPECT_EQ(album->getChildByTag(AlbumScene::STORY_LIST_TAG), nullptr);
    EXPECT_NE(album->getChildByTag(AlbumScene::STILL_LIST_TAG), nullptr);
    // And back.
    ASSERT_TRUE(world.harness.tap(album->storyToggle));
    world.harness.step(1);
    EXPECT_EQ(album->getChildByTag(AlbumScene::STILL_LIST_TAG), nullptr);
    EXPECT_NE(album->getChildByTag(AlbumScene::STORY_LIST_TAG), nullptr);
    // The stored 0 comes from openAlbum. It must survive a visit to the still tab, and the default
    // of -1 would reveal a removed key.
    EXPECT_EQ(world.store()->getIntegerForKey("album_old_tab", -1), 0);
}

TEST(AlbumScene, InterstitialDueLeavesTheTextAdCountAlone) {
    for (const bool due : {false, true}) {
        SCOPED_TRACE(due);
        AlbumWorld world;
        ASSERT_TRUE(world.bootReady([&] { world.store()->setIntegerForKey("continue_login_days", 3); }));
        AdInterstitalViewController* ads = AdInterstitalViewController::getInstance();
        // The counter is raised exactly to its threshold, the point at which the interstitial
        // becomes due. In the other pass it is left alone, and the assertion below confirms both
        // starting states.
        if (due)
            for (int i = 0; i < AdInterstitalViewController::STORY_END_THRESHOLD; ++i)
                ads->updateAlbumStoryEndCounter();
        ASSERT_EQ(ads->isShowAlbumStoryEnd(), due);
        ASSERT_FALSE(AdManager::getInstance()->isVisibleImobileTextPopup());
        world.show(AlbumScene::scene(MODE_TYPE_MAIN, EVENT_ID_MAIN, 0));
        auto* album = static_cast<AlbumScene*>(world.screen("AlbumScene"));
        ASSERT_NE(album, nullptr);
        // The album either raises the text ad or leaves it alone because an interstitial is due.
        // textAdRaised records which one happened.
        EXPECT_EQ(album->textAdRaised, !due);
        EXPECT_EQ(AdManager::getInstance()->isVisibleImobileTextPopup(), !due);
        // Entering the album uses up the due interstitial, so the flag is down afterwards in both
        // passes.
        EXPECT_FALSE(ads->isShowAlbumStoryEnd());
        // Leaving must bring the count back to its start in both passes, so an album that raised
        // nothing must not lower it either.
        world.show(korrin2d::Scene::create());
        EXPECT_FALSE(AdManager::getInstance()->isVisibleImobileTextPopup());
    }
}

TEST(AlbumScene, MusicFollowsTheStoredModeNotTheAlbums) {
    struct Case {
        int stored;
        _e_mode_type album;
        const char* music;
    };
    // Two cases set the stored value against the album's own mode: stored 2 with a main album
    // expects the event music, and stored 1 with an event album expects the top music. Stored 1
    // gives the top music, while 2 and 3 both give the event music.
    for (const Case c : {Case{1, MODE_TYPE_MAIN, "2"}, Case{2, MODE_TYPE_MAIN, "3"},
                         Case{3, MODE_TYPE_EVENT, "3"}, Case{1, MODE_TYPE_EVENT, "2"}}) {
        SCOPED_TRACE(testing::Message() << c.stored << " " << c.album);
        AlbumWorld world;
        ASSERT_TRUE(
            world.bootReady([&] { world.store()->setIntegerForKey("select_typeof_story", c.stored); }));
        // Music started during boot is cleared first, so the loop below finds only what was
        // requested since. It keeps the last path in case there are several.
        korrin2d::AudioEngine::getInstance()->clearEvents();
        world.show(AlbumScene::scene(c.album, c.album == MODE_TYPE_MAIN ? EVENT_ID_MAIN : EVENT_ID_2001, 0));
        std::string played;
        for (const auto& e : korrin2d::AudioEngine::getInstance()->getEvents())
            if (e.kind == korrin2d::AudioEngine::Event::Kind::PlayMusic)
                played = e.path;
        // The first character of the case's text chooses the expected track: '2' stands for
        // bgm_top_scene and anything else for bgm_event_scene.
        EXPECT_NE(played.find(c.music[0] == '2' ? "bgm_top_scene" : "bgm_event_scene"), std::string::npos)
            << played;
    }
}

TEST(AlbumScene, BackKeyActsAsTop) {
    AlbumWorld world;
    ASSERT_NE(openAlbum(world, MODE_TYPE_MAIN, EVENT_ID_MAIN, 0, 0), nullptr);
    world.harness.pressBack();
    korrin2d::Node* next = world.nextLayer();
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->getTag(), TitleScene::LAYER_TAG);
}
