// The still tab of the side-story album: the character album's still list with the side story's stills,
// which open as the chapters of the side story are unlocked.
#pragma once

#include <string>

#include "album/AlbumStillTableView.h"

class SideStoryAlbumStillTableView : public AlbumStillTableView {
public:
    static SideStoryAlbumStillTableView* create(_e_side_story_id side, int charaId, int height,
                                                _e_side_story_comefrom_mode comeFrom);
    virtual bool init(_e_side_story_id side, int charaId, int height, _e_side_story_comefrom_mode comeFrom);

    const char* getClassName() const override { return "SideStoryAlbumStillTableView"; }

    _e_side_story_id side = SIDE_STORY_ID_0;
    _e_side_story_comefrom_mode comeFrom = COMEFROM_SIDE_LIST;

protected:
    SideStoryAlbumStillTableView() = default;

    std::string thumbnailFile(int still) const override;
    const char* emptyText() const override { return "この外伝ストーリーに\nスチルはありません"; }
    void openStill(int still) override;
    bool asksConsent() const override { return false; }
};
