/*
 * Checks the way from the list of side stories to a side story's album, with the list on its own
 * screen or in a popup over the album. The openers write the pictures, boot the world, show one
 * screen and let it run, and the tests then act through taps or direct handler calls. Results are
 * read from the pending layer, the store, the sounds and the visibility of nodes. The come-from
 * mode travels with each album that is opened and decides which route buttons it shows.
 */
#include "album/SideStoryAlbumSelectScene.h"

#include <gtest/gtest.h>

#include "AlbumWorld.h"
#include "album/AlbumModeSelectScene.h"
#include "album/SideStoryAlbumScene.h"
#include "album/SideStoryAlbumSelectModalLayer.h"
#include "album/SideStoryAlbumSelectTableView.h"
#include "album/SideStoryAlbumStillTableView.h"
#include "album/SideStoryAlbumStoryTableView.h"
#include "korrin2d/audio/AudioEngine.h"
#include "korrin2d/scene/Menu.h"
#include "scenes/TitleScene.h"
#include "story/SideStoryArasuziPopup.h"
#include "story/StoryScene.h"

namespace {

// These pictures must exist before a screen is built, since the tests find the banner and the
// buttons by file name.
void writeSidePictures(AlbumWorld& world) {
    world.picture("Album/SideSelect/sorelune_side_1.png", 560, 180);
    world.picture(SideStoryAlbumSelectTableView::kNewBadge, 60, 60);
    world.picture(SideStoryAlbumSelectTableView::kSynopsis, 220, 50);
    world.picture(SideStoryAlbumSelectScene::kHeader, 640, 110);
    for (const char* file : {"Common/sorelune_btn_to_side2.png", "Common/sorelune_btn_to_side1.png",
                             "Common/sorelune_btn_to_chara1.png", "Common/sorelune_btn_to_top.png",
                             "Common/sorelune_btn_back_story_select.png", "Common/sorelune_btn_x_close.png"})
        world.picture(file, 150, 70);
}

// Drops the sounds of opening before it returns, so a test's first count covers its own tap alone.
// The list may be null if the screen did not come up, which is why callers assert it first.
SideStoryAlbumSelectTableView* openChoice(AlbumWorld& world) {
    writeSidePictures(world);
    EXPECT_TRUE(world.bootReady());
    world.show(SideStoryAlbumSelectScene::scene());
    world.harness.runFor(0.6);
    world.effectsPlayed();
    return world.harness.find<SideStoryAlbumSelectTableView>();
}

// The preset runs inside the boot, so stored values are in place before the album is created and
// reads them. The checks here are EXPECT rather than ASSERT because the function returns a
// pointer; a null result is left for the caller to catch.
SideStoryAlbumScene* openSideAlbum(AlbumWorld& world, _e_side_story_comefrom_mode from, int chara = 1,
                                   const std::function<void()>& preset = nullptr) {
    writeSidePictures(world);
    EXPECT_TRUE(world.bootReady(preset));
    world.show(SideStoryAlbumScene::scene(SIDE_STORY_ID_0, chara, from));
    world.harness.runFor(0.6);
    return static_cast<SideStoryAlbumScene*>(world.screen("SideStoryAlbumScene"));
}

}  // namespace

TEST(SideStoryAlbumSelectScene, ABannerTapMarksTheSideStorySeenAndOpensItsEmptyAlbum) {
    AlbumWorld world;
    SideStoryAlbumSelectTableView* list = openChoice(world);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->numberOfCellsInTableView(list->table), 1);
    korrin2d::Node* banner = world.harness.findSprite("Album/SideSelect/sorelune_side_1.png");
    ASSERT_NE(banner, nullptr);
    // The store starts without the seen flag, so the badge has to be there before the tap for its
    // removal below to mean anything.
    EXPECT_NE(banner->getChildByTag(SideStoryAlbumSelectTableView::NEW_BADGE_TAG), nullptr);

    ASSERT_TRUE(world.harness.tap(banner));
    EXPECT_EQ(world.effectsPlayed().size(), 1u);
    // The default is false, so a true result proves that the tap stored the flag.
    EXPECT_TRUE(world.store()->getBoolForKey("side_story_view_status_0", false));
    // The same banner node is asked again before the screen changes: the tap must take the badge
    // off the list that is still showing.
    EXPECT_EQ(banner->getChildByTag(SideStoryAlbumSelectTableView::NEW_BADGE_TAG), nullptr);
    auto* album = dynamic_cast<SideStoryAlbumScene*>(world.nextLayer());
    ASSERT_NE(album, nullptr);
    // The list names no character, so the album gets -1, and that is why its episode table below
    // has 0 rows and shows the empty text instead.
    EXPECT_EQ(album->charaId, -1);
    EXPECT_EQ(album->comeFrom, COMEFROM_SIDE_LIST);
    world.settle();
    ASSERT_EQ(world.runningScreen(), "SideStoryAlbumScene");
    auto* story = world.harness.find<SideStoryAlbumStoryTableView>();
    ASSERT_NE(story, nullptr);
    EXPECT_EQ(story->numberOfCellsInTableView(static_cast<korrin2d::TableView*>(story->getChildByTag(500))),
              0);
    EXPECT_NE(world.harness.findLabelContaining("none"), nullptr);
    EXPECT_NE(world.harness.findSprite("Common/sorelune_btn_to_side2.png"), nullptr);
    EXPECT_TRUE(world.harness.log().contains("SideStoryAlbumScene: side story 0 opened for character -1"));
    // The screen is looked up by name once it is running, and the pointer to the pending layer is
    // not used any further.
    album = static_cast<SideStoryAlbumScene*>(world.screen("SideStoryAlbumScene"));
    // The menu action numbers the still tab 2, while the stored album_old_tab uses 1 for the same
    // list.
    album->menuAction(nullptr, 2);
    EXPECT_NE(world.harness.find<SideStoryAlbumStillTableView>(), nullptr);
    EXPECT_NE(world.harness.findLabelContaining("この外伝ストーリーに"), nullptr);
}

TEST(SideStoryAlbumSelectScene, ATapBesideTheBannerOnlySounds) {
    AlbumWorld world;
    SideStoryAlbumSelectTableView* list = openChoice(world);
    ASSERT_NE(list, nullptr);
    korrin2d::Node* banner = world.harness.findSprite("Album/SideSelect/sorelune_side_1.png");
    ASSERT_NE(banner, nullptr);
    const korrin2d::Vec2 centre = world.harness.centreOf(banner);
    // The point has the banner's height but lies 5 units from the left edge, so it hits the table
    // row without hitting the banner. The row's sound plays, yet no album opens and the side story
    // is not marked as seen.
    world.harness.tapAt(korrin2d::Vec2(5, centre.y));
    world.harness.step(2);
    EXPECT_EQ(world.effectsPlayed().size(), 1u);
    EXPECT_EQ(world.nextLayer(), nullptr);
    EXPECT_FALSE(world.store()->getBoolForKey("side_story_view_status_0", false));
}

TEST(SideStoryAlbumSelectScene, TheSynopsisFromTheScreenLeavesTheScreenAsItWas) {
    // Both ways out of the synopsis, back and close, have to end the same here, because the list
    // belongs to a screen and there is no popup to close along with it.
    for (const bool close : {false, true}) {
        SCOPED_TRACE(close);
        AlbumWorld world;
        SideStoryAlbumSelectTableView* list = openChoice(world);
        ASSERT_NE(list, nullptr);
        ASSERT_TRUE(world.harness.tap(world.harness.findSprite(SideStoryAlbumSelectTableView::kSynopsis)));
        world.harness.runFor(0.5);
        auto* synopsis = world.harness.find<SideStoryArasuziPopup>();
        ASSERT_NE(synopsis, nullptr);
        if (close)
            synopsis->onClickBtnClose(nullptr);
        else
            synopsis->onClickBtnBack(nullptr);
        world.harness.runFor(0.5);
        // Comparing with the earlier pointer checks that the list was kept and not built anew.
        EXPECT_EQ(world.harness.find<SideStoryAlbumSelectTableView>(), list);
        EXPECT_TRUE(list->table->isVisible());
        EXPECT_EQ(world.runningScreen(), "SideStoryAlbumSelectScene");
    }
}

TEST(SideStoryAlbumSelectScene, BackKeyLeadsToTheModeChoiceAndTopHome) {
    {
        AlbumWorld world;
        ASSERT_NE(openChoice(world), nullptr);
        world.harness.pressBack();
        korrin2d::Node* next = world.nextLayer();
        ASSERT_NE(next, nullptr);
        EXPECT_STREQ(next->getClassName(), "AlbumModeSelectScene");
    }
    {
        AlbumWorld world;
        ASSERT_NE(openChoice(world), nullptr);
        ASSERT_TRUE(world.harness.tap(world.harness.findSprite("Common/sorelune_btn_to_top.png")));
        korrin2d::Node* next = world.nextLayer();
        ASSERT_NE(next, nullptr);
        // The title layer is recognised by its tag, while the mode choice above is recognised by
        // its class name.
        EXPECT_EQ(next->getTag(), TitleScene::LAYER_TAG);
    }
}

TEST(SideStoryAlbumSelectModalLayer, TheSynopsisHidesThePopupItsBackShowsItAndItsCloseClosesBoth) {
    AlbumWorld world;
    SideStoryAlbumScene* album = openSideAlbum(world, COMEFROM_SIDE_LIST);
    ASSERT_NE(album, nullptr);
    album->onBtnBackSideStory(nullptr);
    world.harness.runFor(0.5);
    auto* popup = world.harness.find<SideStoryAlbumSelectModalLayer>();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->getLocalZOrder(), 2);
    ASSERT_NE(popup->list, nullptr);
    SideStoryAlbumSelectTableView* list = popup->list;

    // The handler is called directly and the checks follow without a frame in between, so hiding
    // the popup and switching off the table must happen within the call. The table is checked for
    // touch as well as visibility, so a hidden list cannot answer a tap meant for the synopsis.
    list->onActionArasuzi(SIDE_STORY_ID_0);
    EXPECT_FALSE(popup->isVisible());
    EXPECT_FALSE(list->table->isVisible());
    EXPECT_FALSE(list->table->isTouchEnabled());
    world.harness.runFor(0.5);
    auto* synopsis = world.harness.find<SideStoryArasuziPopup>();
    ASSERT_NE(synopsis, nullptr);
    // Back has to undo each part of the hiding at once: the popup's visibility, the table's
    // visibility and its touch. Restoring the picture without the touch would leave a list that
    // looks alive but ignores taps.
    synopsis->onClickBtnBack(nullptr);
    EXPECT_TRUE(popup->isVisible());
    EXPECT_TRUE(list->table->isVisible());
    EXPECT_TRUE(list->table->isTouchEnabled());
    world.harness.runFor(0.5);

    // A second synopsis from the same list shows that the popup works again after the first one
    // was left by back; this time the close answer is tried.
    list->onActionArasuzi(SIDE_STORY_ID_0);
    world.harness.runFor(0.5);
    synopsis = world.harness.find<SideStoryArasuziPopup>();
    ASSERT_NE(synopsis, nullptr);
    world.effectsPlayed();
    synopsis->onClickBtnClose(nullptr);
    EXPECT_EQ(world.effectsPlayed().size(), 2u);  // the synopsis's close and the choice popup's
    world.harness.runFor(0.5);
    // Close must remove the synopsis, the popup and its list, while the album underneath goes on
    // as the running screen.
    EXPECT_EQ(world.harness.find<SideStoryAlbumSelectModalLayer>(), nullptr);
    EXPECT_EQ(world.harness.find<SideStoryAlbumSelectTableView>(), nullptr);
    EXPECT_EQ(world.harness.find<SideStoryArasuziPopup>(), nullptr);
    EXPECT_EQ(world.runningScreen(), "SideStoryAlbumScene");
}

TEST(SideStoryAlbumSelectModalLayer, ABannerInThePopupOpensTheAlbumAndItsCloseButtonRemovesIt) {
    AlbumWorld world;
    SideStoryAlbumScene* album = openSideAlbum(world, COMEFROM_CHARA_LIST);
    ASSERT_NE(album, nullptr);
    album->onBtnBackSideStory(nullptr);
    world.harness.runFor(0.5);
    auto* popup = world.harness.find<SideStoryAlbumSelectModalLayer>();
    ASSERT_NE(popup, nullptr);
    popup->list->onActionAlbum(SIDE_STORY_ID_0);
    auto* next = dynamic_cast<SideStoryAlbumScene*>(world.nextLayer());
    ASSERT_NE(next, nullptr);
    // The first album was opened from the character list, but the one chosen in the popup carries
    // the side list mode: the mode is set by the route taken and not handed on from the album
    // before.
    EXPECT_EQ(next->comeFrom, COMEFROM_SIDE_LIST);
    world.settle();

    // Old and new album share the class name, so this lookup is made after settling, when it finds
    // the new one. The earlier pointer belongs to the screen that was replaced.
    album = static_cast<SideStoryAlbumScene*>(world.screen("SideStoryAlbumScene"));
    ASSERT_NE(album, nullptr);
    album->onBtnBackSideStory(nullptr);
    world.harness.runFor(0.5);
    popup = world.harness.find<SideStoryAlbumSelectModalLayer>();
    ASSERT_NE(popup, nullptr);
    world.effectsPlayed();
    popup->onCloseCallback(nullptr);
    // No frame runs between the call and this check, so the close button has to remove the popup
    // immediately.
    EXPECT_EQ(world.harness.find<SideStoryAlbumSelectModalLayer>(), nullptr);
    EXPECT_EQ(world.effectsPlayed().size(), 1u);
}

TEST(SideStoryAlbumScene, ComeFromModesDecideTheRouteButtons) {
    {
        AlbumWorld world;
        ASSERT_NE(openSideAlbum(world, COMEFROM_SIDE_LIST), nullptr);
        // From the side list there is one route button, and the absence of the other two matters
        // as much as its presence.
        EXPECT_NE(world.harness.findSprite("Common/sorelune_btn_to_side2.png"), nullptr);
        EXPECT_EQ(world.harness.findSprite("Common/sorelune_btn_to_side1.png"), nullptr);
        EXPECT_EQ(world.harness.findSprite("Common/sorelune_btn_to_chara1.png"), nullptr);
    }
    {
        AlbumWorld world;
        SideStoryAlbumScene* album = openSideAlbum(world, COMEFROM_CHARA_LIST);
        ASSERT_NE(album, nullptr);
        EXPECT_EQ(world.harness.findSprite("Common/sorelune_btn_to_side2.png"), nullptr);
        korrin2d::Node* side = world.harness.findSprite("Common/sorelune_btn_to_side1.png");
        korrin2d::Node* chara = world.harness.findSprite("Common/sorelune_btn_to_chara1.png");
        ASSERT_NE(side, nullptr);
        ASSERT_NE(chara, nullptr);
        const float s = album->scale;
        // The two buttons are placed by fractions of the window width plus a scaled offset. With a
        // width of 640 and a scale of 1, the side button is centred at 320 + 6 = 326 and the
        // character button at about 533.3 + 2 = 535.3, each within 1.
        EXPECT_NEAR(world.harness.centreOf(side).x, album->win.width / 2 + 6 * s, 1);
        EXPECT_NEAR(world.harness.centreOf(chara).x, album->win.width * 5 / 6 + 2 * s, 1);
    }
}

TEST(SideStoryAlbumScene, TabFollowsTheStoredTabAndEnteringSetsMusicBalloonAndTextAd) {
    for (const int tab : {0, 1}) {
        SCOPED_TRACE(tab);
        AlbumWorld world;
        // The audio engine is a shared instance that outlives a world, so events of the previous
        // round are cleared before the album can add its own.
        korrin2d::AudioEngine::getInstance()->clearEvents();
        SideStoryAlbumScene* album = openSideAlbum(world, COMEFROM_SIDE_LIST, 1, [&] {
            world.store()->setIntegerForKey("album_old_tab", tab);
            world.store()->setIntegerForKey("select_typeof_story", 2);
            world.store()->setBoolForKey("is_side_ad_movie_fukidashi_show", true);
        });
        ASSERT_NE(album, nullptr);
        // Exactly one list may exist: tab 1 gives the stills and no stories, tab 0 the stories and
        // no stills.
        EXPECT_EQ(album->getChildByTag(SideStoryAlbumScene::STILL_LIST_TAG) != nullptr, tab == 1);
        EXPECT_EQ(album->getChildByTag(SideStoryAlbumScene::STORY_LIST_TAG) != nullptr, tab == 0);
        EXPECT_TRUE(world.store()->getBoolForKey("side_story_view_status_0", false));
        // The default is true here, so the check fails unless entering the album really stored
        // false over the preset.
        EXPECT_FALSE(world.store()->getBoolForKey("is_side_ad_movie_fukidashi_show", true));
        std::string played;
        // Each music event overwrites the path, so the loop ends with the music that was started
        // last.
        for (const auto& e : korrin2d::AudioEngine::getInstance()->getEvents())
            if (e.kind == korrin2d::AudioEngine::Event::Kind::PlayMusic)
                played = e.path;
        EXPECT_NE(played.find("bgm_top_scene"), std::string::npos) << played;
        EXPECT_TRUE(AdManager::getInstance()->isVisibleImobileTextPopup());
        // An empty scene replaces the album, so the text ad can go down only through the album's
        // own leaving.
        world.show(korrin2d::Scene::create());
        world.settle();
        EXPECT_FALSE(AdManager::getInstance()->isVisibleImobileTextPopup());
    }
}

TEST(SideStoryAlbumScene, BackKeyLeadsHome) {
    AlbumWorld world;
    ASSERT_NE(openSideAlbum(world, COMEFROM_CHARA_LIST), nullptr);
    world.harness.pressBack();
    korrin2d::Node* next = world.nextLayer();
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->getTag(), TitleScene::LAYER_TAG);
}

TEST(SideStoryAlbumScene, TheStoryPlayersSynopsisBackAnswerOpensTheSideAlbum) {
    AlbumWorld world;
    writeSidePictures(world);
    ASSERT_TRUE(world.bootReady());
    world.show(korrin2d::Scene::create());
    StoryScene* player = StoryScene::create();
    ASSERT_NE(player, nullptr);
    // The answer is given to a player that has just been created, without any story set up, and it
    // leads to side story 0 with no character and the side list mode.
    player->onClickBtnBack();
    auto* album = dynamic_cast<SideStoryAlbumScene*>(world.nextLayer());
    ASSERT_NE(album, nullptr);
    EXPECT_EQ(album->side, SIDE_STORY_ID_0);
    EXPECT_EQ(album->charaId, -1);
    EXPECT_EQ(album->comeFrom, COMEFROM_SIDE_LIST);
}
