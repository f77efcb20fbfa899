// One unlocked side-story still full screen: the character album's full-screen still with the side
// story's pictures, source and file name, going back to the side-story album's still tab.
#pragma once

#include <string>

#include "album/AlbumStillDetailScene.h"

class SideStoryAlbumStillDetailScene : public AlbumStillDetailScene {
public:
    // Set by a save that wrote its file; the next frame shows the saved message. Class-wide.
    static bool isShowPopup;

    static korrin2d::Scene* scene(_e_side_story_id side, int charaId, int stillNum,
                                  _e_side_story_comefrom_mode comeFrom);
    static SideStoryAlbumStillDetailScene* create(_e_side_story_id side, int charaId, int stillNum,
                                                  _e_side_story_comefrom_mode comeFrom);
    virtual bool init(_e_side_story_id side, int charaId, int stillNum, _e_side_story_comefrom_mode comeFrom);

    std::string stillFile() const override;
    std::string saveSourcePath() const override;
    std::string saveFileName() const override;

    const char* getClassName() const override { return "SideStoryAlbumStillDetailScene"; }

    _e_side_story_id side = SIDE_STORY_ID_0;
    _e_side_story_comefrom_mode comeFrom = COMEFROM_SIDE_LIST;

protected:
    SideStoryAlbumStillDetailScene() = default;

    bool& showPopupFlag() override { return isShowPopup; }
    bool logsEnter() const override { return false; }
    korrin2d::Scene* albumScene() const override;
};
