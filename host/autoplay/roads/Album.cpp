// album: the album's main road, from the home screen after the start page and the opening (which bring the
// high-resolution stills): the album button → varen → chapter 1 → its grid → story 1 replayed and read to
// its end → back in the grid → back → the still tab → still 1 → saved (the message closed) → back → the
// still tab → Top → home.
//
// album-dialog: from the home screen with the progress at varen's story 1-5 (which opens still 1): the
// story read → the still-acquired dialog over the player → view now → the still tab with still 1 unlocked
// → Top; the progress set back to 1-5 as the preset had it, the story read again → view later → home.
//
// Both start as a returning player's launch does (--set-file resources/presets/album.txt); started from
// --open home they skip the start page and the opening, and the save then finds the high-resolution still
// only in a writable folder that had an opening.
#include <string>
#include <vector>

#include "album/AlbumScene.h"
#include "album/AlbumStillTableView.h"
#include "album/AlbumStoryTableView.h"
#include "autoplay/Host.h"
#include "autoplay/Road.h"
#include "autoplay/Screen.h"
#include "java/JavaHost.h"
#include "korrin2d/scene/Menu.h"
#include "korrin2d/scene/TableView.h"
#include "korrin2d/storage/UserDefault.h"

namespace autoplay {

namespace {

const std::vector<std::string> kOkButtons = {"Common/sorelune_btn_ok.png", "Common/sorelune_btn_close.png"};
constexpr const char* kAnswer = "Thank him for yesterday";  // varen 1-1's first answer

// The menu item of the index tag under `root` (a grid tile, a still thumbnail), or null.
korrin2d::Node* itemTagged(korrin2d::Node* root, int tag) {
    if (!root)
        return nullptr;
    for (korrin2d::Node* n : nodes(root))
        if (dynamic_cast<korrin2d::MenuItem*>(n) && n->getTag() == tag && isShown(n))
            return n;
    return nullptr;
}

// The row layer of a chapter in the album's chapter list, or null while it is not shown.
korrin2d::Node* chapterRow(Turn& t, int chapter) {
    auto* chapters = dynamic_cast<AlbumStoryTableView*>(t.byClass("AlbumStoryTableView"));
    if (!chapters)
        return nullptr;
    auto* table = dynamic_cast<korrin2d::TableView*>(chapters->getChildByTag(AlbumStoryTableView::TABLE_TAG));
    if (!table)
        return nullptr;
    for (ssize_t i = 0; i < chapters->numberOfCellsInTableView(table); ++i)
        if (chapters->chapterOfRow(i) == chapter)
            if (korrin2d::TableViewCell* cell = table->cellAtIndex(i))
                return cell->getChildByTag(AlbumStoryTableView::CELL_LAYER_TAG);
    return nullptr;
}

AlbumStillTableView* stillList(Turn& t) {
    return dynamic_cast<AlbumStillTableView*>(t.byClass("AlbumStillTableView"));
}

size_t galleryCalls(Turn& t) {
    return t.host().java().fileUtil().state().galleryPaths.size();
}

// The story player: the answer when it is offered, else the next message.
bool readOn(Turn& t) {
    if (t.tapLabel(kAnswer))
        return true;
    return t.tapCentre();
}

Leg tapLeg(const char* expect, const char* screen, const char* picture, const char* endScreen) {
    Leg leg(expect, endScreen);
    const std::string file = picture;
    leg.on(
        screen, [file](Turn& t) { return t.tapSprite(file); }, 0.3);
    return leg;
}

}  // namespace

Road albumRoad() {
    Road road;
    road.after(firstRunRoad());  // the launch: start page, consent, opening, home
    road.legs.push_back(tapLeg("the character choice (AlbumCharacterSelectScene)", "TitleScene",
                               "Title/Normal/sorelune_album_btn.png", "AlbumCharacterSelectScene"));
    road.legs.push_back(tapLeg("varen's album (AlbumScene)", "AlbumCharacterSelectScene",
                               "CharaSelect/sorelune_chara_select_1.png", "AlbumScene"));

    Leg chapter("chapter 1's grid (AlbumStorySelectScene)", "AlbumStorySelectScene");
    chapter.on(
        "AlbumScene", [](Turn& t) { return t.tap(chapterRow(t, 1)); }, 0.3);
    road.legs.push_back(chapter);

    Leg replay("story 1 replayed to its end, back in the grid (AlbumStorySelectScene)", "");
    replay.ends = [](Turn& t) {
        return t.counter("replay read") > 0 && t.screenClass() == "AlbumStorySelectScene" && !t.popup();
    };
    replay.on(
        "AlbumStorySelectScene",
        [](Turn& t) {
            if (t.counter("replay read") > 0)
                return t.wait();
            return t.tap(itemTagged(t.byClass("AlbumStorySelectTableView"), 1));
        },
        0.3);
    replay.on("StoryScene", [](Turn& t) {
        t.counter("replay read") = 1;
        return readOn(t);
    });
    road.legs.push_back(replay);

    Leg back("the album's story tab (AlbumScene)", "AlbumScene");
    back.on(
        "AlbumStorySelectScene", [](Turn& t) { return t.back(); }, 0.3);
    road.legs.push_back(back);

    Leg tab("the album's still tab (AlbumScene)", "");
    tab.ends = [](Turn& t) { return t.screenClass() == "AlbumScene" && !t.popup() && stillList(t); };
    tab.on(
        "AlbumScene",
        [](Turn& t) {
            auto* album = dynamic_cast<AlbumScene*>(t.screen());
            return album && album->stillToggle && t.tap(album->stillToggle);
        },
        0.3);
    road.legs.push_back(tab);

    Leg still("still 1 full screen (AlbumStillDetailScene)", "AlbumStillDetailScene");
    still.on(
        "AlbumScene", [](Turn& t) { return t.tap(itemTagged(stillList(t), 1)); }, 0.3);
    road.legs.push_back(still);

    Leg save("still 1 saved, its message closed (the high-resolution still comes with the opening's packs)",
             "");
    save.ends = [](Turn& t) {
        return t.screenClass() == "AlbumStillDetailScene" && !t.popup() && galleryCalls(t) > 0 &&
               t.counter("save message") > 0;
    };
    save.on(
        "AlbumStillDetailScene",
        [](Turn& t) { return galleryCalls(t) > 0 ? t.wait() : t.tapSprite("Album/sorelune_btn_save.png"); },
        0.3);
    save.on(
        "AlbumStillDetailScene", kAnyPopup,
        [](Turn& t) {
            t.counter("save message") = 1;
            return t.tapFirstSprite(kOkButtons);
        },
        0.3);
    road.legs.push_back(save);

    Leg stillTab("back on the still tab (AlbumScene)", "");
    stillTab.ends = [](Turn& t) { return t.screenClass() == "AlbumScene" && !t.popup() && stillList(t); };
    stillTab.on(
        "AlbumStillDetailScene", [](Turn& t) { return t.back(); }, 0.3);
    road.legs.push_back(stillTab);

    road.legs.push_back(
        tapLeg("home (TitleScene)", "AlbumScene", "Common/sorelune_btn_to_top.png", "TitleScene"));
    return road;
}

Road albumDialogRoad() {
    Road road;
    road.after(firstRunRoad());  // the launch: start page, consent, opening, home

    auto readToTheDialog = [](const char* expect) {
        Leg leg(expect, "");
        leg.ends = [](Turn& t) { return t.popupClass() == "AddStillModalLayer"; };
        leg.on(
            "TitleScene", [](Turn& t) { return t.tapSprite("Title/Normal/sorelune_story_btn.png"); }, 0.3);
        leg.on(
            kAnyScreen, kAnyPopup, [](Turn& t) { return t.tapFirstSprite(kOkButtons); }, 0.3);
        leg.on("StoryScene", readOn);
        return leg;
    };
    road.legs.push_back(
        readToTheDialog("the still-acquired dialog over the story player (AddStillModalLayer)"));

    Leg now("the still tab with still 1 unlocked (AlbumScene)", "");
    now.ends = [](Turn& t) {
        AlbumStillTableView* stills = t.screenClass() == "AlbumScene" ? stillList(t) : nullptr;
        return stills && !stills->unlocked.empty() && stills->unlocked[0];
    };
    now.on(
        "StoryScene", "AddStillModalLayer",
        [](Turn& t) { return t.tapSprite("Common/sorelune_btn_view_now.png"); }, 0.3);
    road.legs.push_back(now);

    Leg home("home, the progress back at story 1-5 (TitleScene)", "TitleScene");
    home.on(
        "AlbumScene",
        [](Turn& t) {
            // To read the same story again the road sets the progress back, as the preset had it.
            korrin2d::UserDefault::getInstance()->setStringForKey("story_progress_0", "1,1,5");
            return t.tapSprite("Common/sorelune_btn_to_top.png");
        },
        0.3);
    road.legs.push_back(home);

    road.legs.push_back(readToTheDialog("the still-acquired dialog again (AddStillModalLayer)"));

    Leg later("home (TitleScene)", "TitleScene");
    later.on(
        "StoryScene", "AddStillModalLayer",
        [](Turn& t) { return t.tapSprite("Common/sorelune_btn_view_later.png"); }, 0.3);
    road.legs.push_back(later);
    return road;
}

}  // namespace autoplay
