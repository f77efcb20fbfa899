// The part grid of one side-story episode (or of the side story's prologue): the story grid screen with the
// episode's parts, all open, under the side header. Back returns to the side-story album.
#pragma once

#include <string>

#include "album/AlbumStorySelectScene.h"

class SideStoryAlbumStorySelectScene : public AlbumStorySelectScene {
public:
    static korrin2d::Scene* scene(_e_side_story_id side, int charaId, int episode, bool isPrologue,
                                  _e_side_story_comefrom_mode comeFrom);
    static SideStoryAlbumStorySelectScene* create(_e_side_story_id side, int charaId, int episode,
                                                  bool isPrologue, _e_side_story_comefrom_mode comeFrom);
    virtual bool init(_e_side_story_id side, int charaId, int episode, bool isPrologue,
                      _e_side_story_comefrom_mode comeFrom);

    const char* getClassName() const override { return "SideStoryAlbumStorySelectScene"; }

    _e_side_story_id side = SIDE_STORY_ID_0;
    bool isPrologue = false;
    _e_side_story_comefrom_mode comeFrom = COMEFROM_SIDE_LIST;

protected:
    SideStoryAlbumStorySelectScene() = default;

    korrin2d::Node* createGrid(int height) override;
    const char* headerKindPicture() const override {
        return "Album/Story/Detail/sorelune_album_story_header_side.png";
    }
    bool headerTitle(std::string& text) const override;
    bool showsInterstitial() const override { return false; }
    int music() const override;
    korrin2d::Scene* backScene() const override;
};
