// The grid of the side-story part grid: tile 0 shows an advertisement, tiles 1..n are the episode's parts,
// three to a row, every one open; a part replays in the side-story player.
#pragma once

#include "album/AlbumStorySelectTableView.h"

class SideStoryAlbumStorySelectTableView : public AlbumStorySelectTableView {
public:
    static SideStoryAlbumStorySelectTableView* create(_e_side_story_id side, int charaId, int episode,
                                                      bool isPrologue, int height,
                                                      _e_side_story_comefrom_mode comeFrom);
    static korrin2d::Scene* scene(_e_side_story_id side, int charaId, int episode, bool isPrologue,
                                  int height, _e_side_story_comefrom_mode comeFrom);
    virtual bool init(_e_side_story_id side, int charaId, int episode, bool isPrologue, int height,
                      _e_side_story_comefrom_mode comeFrom);

    // The row of the side tables for an episode: (prologue ? 8 : character) + side story + episode - 1.
    static int tableRow(_e_side_story_id side, int charaId, int episode, bool isPrologue);

    void onActionStory(int part) override;

    const char* getClassName() const override { return "SideStoryAlbumStorySelectTableView"; }

    _e_side_story_id side = SIDE_STORY_ID_0;
    bool isPrologue = false;
    _e_side_story_comefrom_mode comeFrom = COMEFROM_SIDE_LIST;

protected:
    SideStoryAlbumStorySelectTableView() = default;

    bool isActive(int tile) const override { return tile >= 0 && tile <= storyCount; }
    void decorateTile(korrin2d::Sprite* base, int tile) override {}
};
