/*
 * Drives the album's character choice, as a full screen and as a popup, together with the mode and
 * event choices that lead to it. Tests build an AlbumWorld, write the pictures they need, store
 * the starting values while booting, show a scene and then tap or press the back key. The result
 * is read from the coming scene, the stored keys, the played effects and the fade's length. cellOf
 * turns the node tree into one state per character, which the grid test and the layout test both
 * use.
 */
#include "album/AlbumCharacterSelectScene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AlbumWorld.h"
#include "album/AlbumCharacterSelectModalLayer.h"
#include "album/AlbumEventSelectModalLayer.h"
#include "album/AlbumEventSelectScene.h"
#include "album/AlbumEventSelectTableView.h"
#include "album/AlbumModeSelectScene.h"
#include "album/AlbumScene.h"
#include "core/CustomMenuItem.h"
#include "korrin2d/scene/Menu.h"
#include "scenes/TitleScene.h"

namespace {

// BUTTON is the lit picture inside a menu item, OFF is the separate off picture, and DARK is the
// lit picture outside a menu item with something laid over it. EMPTY covers both no picture and a
// bare lit picture.
enum Cell { BUTTON, OFF, DARK, EMPTY };

// Characters count from 0 and picture files from 1, so cell 5 is looked up under the picture
// numbered 6. The path patterns come from the scene itself, so a renamed folder needs no change
// here.
std::string cellFile(int i, bool off = false) {
    return korrin2d::StringUtils::format(
        off ? AlbumCharacterSelectScene::kCellPictureOff : AlbumCharacterSelectScene::kCellPicture, i + 1);
}

// Both variants are written for each character, so a cell that shows the wrong one is reported as
// OFF or BUTTON instead of vanishing for want of a file.
void writeCellPictures(AlbumWorld& world) {
    for (int i = 0; i < PARTNER_CHARA_NUM; ++i) {
        world.picture(cellFile(i), 200, 110);
        world.picture(cellFile(i, true), 200, 110);
    }
    world.picture("Common/sorelune_btn_to_top.png", 180, 70);
    world.picture("Common/sorelune_btn_x_close.png", 60, 60);
    world.picture("Common/sorelune_btn_back_story_select.png", 180, 70);
}

// What cell i shows under root, and the node that shows it.
Cell cellOf(AlbumWorld& world, korrin2d::Node* root, int i, korrin2d::Node** where) {
    korrin2d::Node* normal = world.harness.findSprite(cellFile(i), root);
    korrin2d::Node* off = world.harness.findSprite(cellFile(i, true), root);
    *where = normal ? normal : off;
    // The off picture is tested first: a cell that carried both pictures counts as OFF and so
    // fails a case that expects a button.
    if (off)
        return OFF;
    if (!normal)
        return EMPTY;
    // The sprite sits somewhere below its menu item, so the search climbs through the parents. The
    // result is then moved from the sprite to the item, because the item holds the tag and the
    // position that the caller compares.
    for (korrin2d::Node* p = normal; p; p = p->getParent())
        if (dynamic_cast<CustomMenuItem*>(p)) {
            *where = p;
            return BUTTON;
        }
    // A lit picture that cannot be pressed must have a child over it to count as dark. Without one
    // it is reported as EMPTY, so a missing overlay fails a case that expects DARK.
    return normal->getChildren().empty() ? EMPTY : DARK;
}

// An eventId of 0 selects the main route, and another value selects the event route. A null device
// leaves the host's language setting untouched. The test indexes cells by character without a
// bounds check, so a new case must list one entry for each of them.
struct CellCase {
    const char* name;
    bool popup;
    int eventId;
    int language;  // stored "selected_language"
    const char* device;
    std::vector<Cell> cells;
};

class AlbumCharacterSelectCells : public ::testing::TestWithParam<CellCase> {};

}  // namespace

TEST_P(AlbumCharacterSelectCells, FollowTheRouteAndTheLanguage) {
    const CellCase c = GetParam();
    // The device language is a host setting, handed over while the world is constructed, whereas
    // the chosen language is a stored key written during boot. The last case needs both: -1 in the
    // store and "2" on the device.
    AlbumWorld world([&](host::HostSettings& s) {
        if (c.device)
            s.set(host::HostSettings::kDeviceLanguage, c.device);
    });
    writeCellPictures(world);
    ASSERT_TRUE(world.boot([&] {
        world.store()->setIntegerForKey("install_state", 1);
        world.store()->setIntegerForKey("selected_language", c.language);
    }));
    const korrin2d::Size win = korrin2d::Director::getInstance()->getWinSize();
    // Offsets are written for a width of 640 and multiplied by this factor: a window 960 wide
    // gives 1.5, which turns the column offset of 135 into 202.5.
    const float s = win.width / 640;
    korrin2d::Node* root = nullptr;
    float xs[2], ys[4];
    if (c.popup) {
        world.show(AlbumScene::scene(c.eventId ? MODE_TYPE_EVENT : MODE_TYPE_MAIN,
                                     static_cast<_e_event_id>(c.eventId), 0));
        // The popup needs a running scene to open over, hence the album shown just before. Its
        // cells are looked for after 0.3 seconds, when the opening has had time to run.
        AlbumCharacterSelectModalLayer* popup = AlbumCharacterSelectModalLayer::create(c.eventId);
        popup->setEventId(c.eventId);
        popup->show();
        world.harness.runFor(0.3);
        root = popup->frame;
        // Cells in the popup are placed relative to its frame, so the columns are measured from
        // the frame's own width and the rows from its lower edge, 120 units apart.
        xs[0] = popup->frameWidth / 2.0f - 135 * s;
        xs[1] = popup->frameWidth / 2.0f + 135 * s;
        const float rows[4] = {456 * s, 336 * s, 216 * s, 96 * s};
        std::copy(rows, rows + 4, ys);
    } else {
        world.show(AlbumCharacterSelectScene::scene(c.eventId ? MODE_TYPE_EVENT : MODE_TYPE_MAIN,
                                                    static_cast<_e_event_id>(c.eventId)));
        root = world.screen("AlbumCharacterSelectScene");
        xs[0] = win.width / 2 - 135 * s;
        xs[1] = win.width / 2 + 135 * s;
        // On the full screen the rows are 130 units apart and measured from the window's centre,
        // from 180 above it down to 210 below it.
        const float rows[4] = {win.height / 2 + 180 * s, win.height / 2 + 50 * s, win.height / 2 - 80 * s,
                               win.height / 2 - 210 * s};
        std::copy(rows, rows + 4, ys);
    }
    ASSERT_NE(root, nullptr);
    for (int i = 0; i < PARTNER_CHARA_NUM; ++i) {
        SCOPED_TRACE(i);
        korrin2d::Node* node = nullptr;
        EXPECT_EQ(cellOf(world, root, i, &node), c.cells[static_cast<size_t>(i)]);
        // An empty cell has no position to compare. The null test also keeps a cell that wrongly
        // came out empty from being dereferenced after its failed expectation.
        if (!node || c.cells[static_cast<size_t>(i)] == EMPTY)
            continue;
        korrin2d::Vec2 at = node->getPosition();
        if (auto* item = dynamic_cast<CustomMenuItem*>(node)) {
            EXPECT_EQ(item->getTag(), i);
            // A menu item's position is relative to its menu, so the menu's own position is added
            // to get coordinates comparable with those of a dark cell.
            at = item->getParent()->getPosition() + at;
        }
        if (c.cells[static_cast<size_t>(i)] == DARK) {
            EXPECT_EQ(node->getTag(), i);
        }
        // Cells fill the grid row by row in two columns. Cell 5 has 5 % 2 = 1 and 5 / 2 = 2, so it
        // belongs in the right column of the third row.
        EXPECT_NEAR(at.x, xs[i % 2], 0.01);
        EXPECT_NEAR(at.y, ys[i / 2], 0.01);
    }
}

// The main route gives eight buttons whichever language is stored, while event 2001 gives three
// buttons and five dark cells on both the screen and the popup. Each case's name becomes part of
// the test name, so it has to be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    AlbumCharacterSelectScene, AlbumCharacterSelectCells,
    ::testing::Values(
        CellCase{"ScreenMainEnglish", false, 0, 0, nullptr, std::vector<Cell>(8, BUTTON)},
        CellCase{"ScreenEventEnglish",
                 false,
                 2001,
                 0,
                 nullptr,
                 {BUTTON, BUTTON, BUTTON, DARK, DARK, DARK, DARK, DARK}},
        CellCase{"PopupMainFrench", true, 0, 3, nullptr, std::vector<Cell>(8, BUTTON)},
        CellCase{
            "PopupEvent", true, 2001, 0, nullptr, {BUTTON, BUTTON, BUTTON, DARK, DARK, DARK, DARK, DARK}},
        // A language that follows the device reads the device language's row.
        CellCase{"DeviceLanguageOnAFrenchDevice", false, 0, -1, "2", std::vector<Cell>(8, BUTTON)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AlbumCharacterSelectScene, CharacterOpensItsAlbumOnTheStoryTabWithSoundAndHalfSecondFade) {
    AlbumWorld world;
    writeCellPictures(world);
    // The still tab is stored beforehand, so the 0 read after the tap proves that choosing a
    // character wrote the key.
    ASSERT_TRUE(world.bootReady([&] { world.store()->setIntegerForKey("album_old_tab", 1); }));
    world.show(AlbumCharacterSelectScene::scene(MODE_TYPE_MAIN, EVENT_ID_MAIN));
    // Reading the effects here discards what was played so far, so the later count covers the tap
    // alone.
    world.effectsPlayed();
    ASSERT_TRUE(world.harness.tap(world.harness.findSprite(cellFile(5))));
    EXPECT_EQ(world.store()->getIntegerForKey("album_old_tab", -1), 0);
    EXPECT_EQ(world.effectsPlayed().size(), 1u);
    korrin2d::TransitionScene* fade = world.transition();
    ASSERT_NE(fade, nullptr);
    EXPECT_FLOAT_EQ(fade->getDuration(), 0.5f);
    // The new album is taken out of the running fade, so its fields can be checked without waiting
    // for the change to end.
    auto* album = dynamic_cast<AlbumScene*>(fade->getInScene()->getChildByTag(AlbumScene::LAYER_TAG));
    ASSERT_NE(album, nullptr);
    EXPECT_EQ(album->charaId, 5);
    EXPECT_EQ(album->mode, MODE_TYPE_MAIN);
    EXPECT_NE(album->getChildByTag(AlbumScene::STORY_LIST_TAG), nullptr);
}

TEST(AlbumCharacterSelectScene, TopAndBackKeyInOneFrameMakeOneSilentChangeHome) {
    AlbumWorld world;
    writeCellPictures(world);
    ASSERT_TRUE(world.bootReady());
    world.show(AlbumCharacterSelectScene::scene(MODE_TYPE_MAIN, EVENT_ID_MAIN));
    world.effectsPlayed();
    auto* screen = static_cast<AlbumCharacterSelectScene*>(world.screen("AlbumCharacterSelectScene"));
    ASSERT_NE(screen, nullptr);
    // The handler is called directly and the back key follows with no step between them, so both
    // requests compete for the same scene change.
    screen->onBtnBack(nullptr);
    world.harness.pressBack();
    korrin2d::TransitionScene* fade = world.transition();
    ASSERT_NE(fade, nullptr);
    EXPECT_FLOAT_EQ(fade->getDuration(), 0.5f);
    EXPECT_NE(fade->getInScene()->getChildByTag(TitleScene::LAYER_TAG), nullptr);
    EXPECT_FALSE(screen->backOneRequested && screen->backRequested);
    world.harness.step(2);
    // Comparing the transition pointer after two more frames shows that the losing request was
    // dropped and not merely delayed until the next frame.
    EXPECT_EQ(world.transition(), fade);  // no second change
    EXPECT_TRUE(world.effectsPlayed().empty());
}

TEST(AlbumCharacterSelectScene, BackKeyAloneLeadsHomeNotToTheModeChoice) {
    AlbumWorld world;
    ASSERT_TRUE(world.bootReady());
    // The event route is used on purpose: a player gets here through other choices, and the back
    // key still has to skip them and lead to the title.
    world.show(AlbumCharacterSelectScene::scene(MODE_TYPE_EVENT, EVENT_ID_2001));
    world.harness.pressBack();
    korrin2d::Node* next = world.nextLayer();
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->getTag(), TitleScene::LAYER_TAG);
}

TEST(AlbumModeSelectScene, MainButtonOpensTheMainCharacterChoiceAndBackGoesHome) {
    AlbumWorld world;
    world.picture("Album/ModeSelect/sorelune_btn_album_main.png", 300, 120);
    ASSERT_TRUE(world.bootReady());
    world.show(AlbumModeSelectScene::scene());
    world.effectsPlayed();
    ASSERT_TRUE(world.harness.tap(world.harness.findSprite("Album/ModeSelect/sorelune_btn_album_main.png")));
    EXPECT_EQ(world.effectsPlayed().size(), 1u);
    auto* next = dynamic_cast<AlbumCharacterSelectScene*>(world.nextLayer());
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->mode, MODE_TYPE_MAIN);
    EXPECT_EQ(next->eventId, EVENT_ID_MAIN);

    // The change started by the tap has to finish before the mode choice is shown again, otherwise
    // nextLayer could still report the character choice.
    world.settle();
    world.show(AlbumModeSelectScene::scene());
    world.harness.pressBack();
    ASSERT_NE(world.nextLayer(), nullptr);
    EXPECT_EQ(world.nextLayer()->getTag(), TitleScene::LAYER_TAG);
}

TEST(AlbumEventSelectScene, ListRowsGreyingAndTouches) {
    // A stored event of 0 lists two rows and 2001 lists one. The prologue value alone decides the
    // greying: 0 greys the banner and 1 leaves it open, whatever the number of rows.
    struct Case {
        int selectEvent, prologue;
        size_t rows;
        bool greyed;
    };
    for (const Case c :
         {Case{0, 0, 2, true}, Case{0, 1, 2, false}, Case{2001, 0, 1, true}, Case{2001, 1, 1, false}}) {
        SCOPED_TRACE(testing::Message() << c.selectEvent << " " << c.prologue);
        AlbumWorld world;
        world.picture("Album/EventSelect/sorelune_event_0.png", 560, 150);
        world.picture("Album/EventSelect/sorelune_event_1.png", 560, 150);
        ASSERT_TRUE(world.bootReady([&] {
            world.store()->setIntegerForKey("select_event_id", c.selectEvent);
            world.store()->setIntegerForKey("prologue_state_event2001", c.prologue);
        }));
        world.show(AlbumEventSelectScene::scene());
        auto* list = world.harness.find<AlbumEventSelectTableView>();
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->events.size(), c.rows);
        EXPECT_NE(world.harness.findLabel(c.rows == 2 ? "「main」" : "「perspective」"), nullptr);
        korrin2d::Node* banner =
            world.harness.findSprite(c.rows == 2 ? "Album/EventSelect/sorelune_event_0.png"
                                                 : "Album/EventSelect/sorelune_event_1.png");
        ASSERT_NE(banner, nullptr);
        // Greying shows up as a single child on the banner sprite, and an open banner has none.
        // Anything else added as a child of the banner would break this count.
        EXPECT_EQ(banner->getChildren().size(), c.greyed ? 1u : 0u);
        world.effectsPlayed();
        ASSERT_TRUE(world.harness.tap(banner));
        auto* next = dynamic_cast<AlbumCharacterSelectScene*>(world.nextLayer());
        // A greyed banner is still there to be tapped, but the tap must open nothing and play
        // nothing. An open one leads to event 2001 in both list forms.
        if (c.greyed) {
            EXPECT_EQ(next, nullptr);
            EXPECT_TRUE(world.effectsPlayed().empty());
        } else {
            ASSERT_NE(next, nullptr);
            EXPECT_EQ(next->mode, MODE_TYPE_EVENT);
            EXPECT_EQ(next->eventId, EVENT_ID_2001);
            EXPECT_EQ(world.effectsPlayed().size(), 1u);
        }
    }
}

TEST(AlbumEventSelectScene, BackKeyGoesToTheModeChoice) {
    AlbumWorld world;
    ASSERT_TRUE(world.bootReady());
    world.show(AlbumEventSelectScene::scene());
    // Here the back key goes up one step, unlike on the character choice, where it leads straight
    // to the title.
    world.harness.pressBack();
    korrin2d::Node* next = world.nextLayer();
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->getTag(), AlbumModeSelectScene::LAYER_TAG);
}

TEST(AlbumEventSelectModalLayer, RoadFromTheEventAlbumThroughTheCharacterPopup) {
    AlbumWorld world;
    writeCellPictures(world);
    world.picture("Common/sorelune_btn_to_event.png", 180, 70);
    world.picture("Album/EventSelect/sorelune_event_1.png", 500, 150);
    // These two values give the one-row list with an open banner, so the event picture tapped
    // below reacts.
    ASSERT_TRUE(world.bootReady([&] {
        world.store()->setIntegerForKey("select_event_id", 2001);
        world.store()->setIntegerForKey("prologue_state_event2001", 1);
    }));
    world.show(AlbumScene::scene(MODE_TYPE_EVENT, EVENT_ID_2001, 0));
    ASSERT_TRUE(world.harness.tap(world.harness.findSprite("Common/sorelune_btn_to_event.png")));
    world.harness.runFor(0.3);
    auto* events = world.harness.find<AlbumEventSelectModalLayer>();
    ASSERT_NE(events, nullptr);
    world.effectsPlayed();
    ASSERT_TRUE(world.harness.tap(world.harness.findSprite("Album/EventSelect/sorelune_event_1.png")));
    world.harness.runFor(0.3);
    // Choosing an event hides the event popup but does not remove it. It goes away together with
    // the character popup, as the checks after the close button show.
    EXPECT_FALSE(events->isVisible());
    auto* charas = world.harness.find<AlbumCharacterSelectModalLayer>();
    ASSERT_NE(charas, nullptr);
    EXPECT_EQ(charas->eventId, 2001);
    EXPECT_EQ(world.effectsPlayed().size(), 1u);

    // Closing the character popup closes both; the album stays.
    ASSERT_TRUE(
        world.harness.tap(world.harness.findSprite("Common/sorelune_btn_x_close.png", charas->frame)));
    world.harness.step(2);
    EXPECT_EQ(world.harness.find<AlbumEventSelectModalLayer>(), nullptr);
    EXPECT_EQ(world.harness.find<AlbumCharacterSelectModalLayer>(), nullptr);
    EXPECT_NE(world.screen("AlbumScene"), nullptr);

    // Again, and choose character 1: its event album in 0.3 s.
    ASSERT_TRUE(world.harness.tap(world.harness.findSprite("Common/sorelune_btn_to_event.png")));
    world.harness.runFor(0.3);
    ASSERT_TRUE(world.harness.tap(world.harness.findSprite("Album/EventSelect/sorelune_event_1.png")));
    world.harness.runFor(0.3);
    // The popup found earlier was removed by the close button, so the pointer has to be fetched
    // again before its frame is used.
    charas = world.harness.find<AlbumCharacterSelectModalLayer>();
    ASSERT_NE(charas, nullptr);
    ASSERT_TRUE(world.harness.tap(world.harness.findSprite(cellFile(1), charas->frame)));
    korrin2d::TransitionScene* fade = world.transition();
    ASSERT_NE(fade, nullptr);
    // A choice made in the popup fades in 0.3 seconds, where the same choice on the full screen
    // takes 0.5.
    EXPECT_FLOAT_EQ(fade->getDuration(), 0.3f);
    auto* album = dynamic_cast<AlbumScene*>(fade->getInScene()->getChildByTag(AlbumScene::LAYER_TAG));
    ASSERT_NE(album, nullptr);
    EXPECT_EQ(album->mode, MODE_TYPE_EVENT);
    EXPECT_EQ(album->eventId, EVENT_ID_2001);
    EXPECT_EQ(album->charaId, 1);
}

TEST(AlbumCharacterSelectScene, LayoutScalesWithTheDesignWidthAtTwoHeights) {
    struct Case {
        float designWidth;
        korrin2d::Size frame;
    };
    for (const Case c : {Case{960, korrin2d::Size(1080, 1920)}, Case{640, korrin2d::Size(1080, 1920)},
                         Case{640, korrin2d::Size(1536, 2048)}}) {
        SCOPED_TRACE(testing::Message() << c.designWidth << " " << c.frame.width);
        AlbumWorld world(nullptr, c.frame);
        // The design width has to be set before boot, since the window size and the scale read
        // further down result from it.
        world.designWidth = c.designWidth;
        writeCellPictures(world);
        ASSERT_TRUE(world.bootReady());
        world.show(AlbumCharacterSelectScene::scene(MODE_TYPE_MAIN, EVENT_ID_MAIN));
        auto* screen = static_cast<AlbumCharacterSelectScene*>(world.screen("AlbumCharacterSelectScene"));
        ASSERT_NE(screen, nullptr);
        const korrin2d::Size win = korrin2d::Director::getInstance()->getWinSize();
        const float s = win.width / 640;
        EXPECT_FLOAT_EQ(screen->scale, s);
        EXPECT_FLOAT_EQ(korrin2d::Director::getInstance()->getContentScaleFactor(), 640 / win.width);
        korrin2d::Node* item = nullptr;
        // Cell 7 is the last one, in the right column of the fourth row, so an error in the scale
        // shows there in both directions.
        ASSERT_EQ(cellOf(world, screen, 7, &item), BUTTON);
        const korrin2d::Vec2 at = item->getParent()->getPosition() + item->getPosition();
        EXPECT_NEAR(at.x, win.width / 2 + 135 * s, 0.01);
        EXPECT_NEAR(at.y, win.height / 2 - 210 * s, 0.01);
        korrin2d::Node* top = world.harness.findSprite("Common/sorelune_btn_to_top.png");
        ASSERT_NE(top, nullptr);
        // The Top button is measured from the bottom edge and not from the centre, so it stays 140
        // units up at both window shapes.
        EXPECT_NEAR(world.harness.centreOf(top).y, 140 * s, 1.0);
    }
}
