// The side-story character choice as a framed popup: the character choice popup with the characters of one
// side story; it reports the choice or the close to its listener and dismisses itself.
#pragma once

#include "album/AlbumCharacterSelectModalLayer.h"
#include "story/GameData.h"

class SideStoryAlbumCharacterSelectModalLayerListener {
public:
    virtual ~SideStoryAlbumCharacterSelectModalLayerListener() = default;
    virtual void onSideCharaSelect(int charaId, _e_side_story_id side) = 0;
    virtual void onSideCharaSelectClose() = 0;
};

class SideStoryAlbumCharacterSelectModalLayer : public AlbumCharacterSelectModalLayer {
public:
    static SideStoryAlbumCharacterSelectModalLayer* create();

    void setSideId(_e_side_story_id id) { side = id; }
    // Not owned.
    void setListener(SideStoryAlbumCharacterSelectModalLayerListener* value) { sideListener = value; }

    void onClickBtnChara(korrin2d::Ref* sender) override;
    void onClickBtnClose(korrin2d::Ref* sender) override;

    const char* getClassName() const override { return "SideStoryAlbumCharacterSelectModalLayer"; }

    _e_side_story_id side = SIDE_STORY_ID_0;
    SideStoryAlbumCharacterSelectModalLayerListener* sideListener = nullptr;

protected:
    SideStoryAlbumCharacterSelectModalLayer() = default;

    void addCharaGrid(korrin2d::Node* content, const float columnX[2], const float rowY[4]) override;
};
