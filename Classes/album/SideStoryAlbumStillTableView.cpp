/*
 * Builds the list of a side story's stills and works out which of them are open. init() takes the
 * still count from the side tables, gathers the open numbers chapter by chapter, and only then
 * builds the list. openStill() fades to the full-screen view with the same side story, character
 * and origin.
 */
#include "album/SideStoryAlbumStillTableView.h"

#include <algorithm>

#include "album/AlbumLayout.h"
#include "album/SideStoryAlbumStillDetailScene.h"
#include "korrin2d/base/Log.h"
#include "korrin2d/storage/UserDefault.h"
#include "story/SideStoryTables.h"
#include "story/SideStoryUtils.h"
#include "ad/SideStoryAdConfig.h"

SideStoryAlbumStillTableView* SideStoryAlbumStillTableView::create(_e_side_story_id side, int charaId,
                                                                   int height,
                                                                   _e_side_story_comefrom_mode comeFrom) {
    auto* list = new SideStoryAlbumStillTableView();
    if (!list->init(side, charaId, height, comeFrom)) {
        delete list;
        return nullptr;
    }
    list->autorelease();
    return list;
}

bool SideStoryAlbumStillTableView::init(_e_side_story_id sideId, int chara, int height,
                                        _e_side_story_comefrom_mode from) {
    if (!Layer::init())
        return false;
    side = sideId;
    comeFrom = from;
    charaId = chara;
    listHeight = height;
    // A character or side story outside the tables has no row: no stills.
    const int row = chara >= 0 && sideId >= 0 ? chara + static_cast<int>(sideId) : -1;
    if (chara < 0)
        korrin2d::log("SideStoryAlbumStillTableView: side story %d without a character (%d)",
                      static_cast<int>(sideId), chara);
    // A negative answer from the table is clamped, because a negative count cast to size_t below
    // would ask for a huge vector.
    stillCount = std::max(0, SideStoryTables::stills(row));
    unlocked.assign(static_cast<size_t>(stillCount), false);

    if (stillCount > 0) {
        const int chapters = SideStoryTables::chapters(row);
        for (int c = 1; c <= chapters; ++c) {
            // Either check is enough to let a chapter contribute its stills; a chapter that fails
            // both is skipped. Chapters count from 1.
            if (!isUnlockSideStory(chara, side, c) &&
                !SideStoryAdConfig::isUnlockSideStoryTicketLockStatus(chara, side, c))
                continue;
            const std::string stills = getOpenSideStoryStillNumbers(chara, side, c);
            korrin2d::log("SideStoryAlbumStillTableView::getOpenStillNumbers::%s", stills.c_str());
            unlockListed(stills);
        }
    }

    // Comes last so that the list is built from the final count and flags.
    buildList(height);
    return true;
}

std::string SideStoryAlbumStillTableView::thumbnailFile(int n) const {
    return korrin2d::StringUtils::format("Album/Side/Thumbnail/sorelune_%s_%d_%d.png", charaKey().c_str(),
                                         static_cast<int>(side) + 1, n);
}

void SideStoryAlbumStillTableView::openStill(int n) {
    // Written before the detail scene is built, so the key already holds 1 for whatever screen
    // comes next.
    korrin2d::UserDefault::getInstance()->setIntegerForKey("album_old_tab", 1);
    album::fadeTo(0.5f, SideStoryAlbumStillDetailScene::scene(side, charaId, n, comeFrom));
}
