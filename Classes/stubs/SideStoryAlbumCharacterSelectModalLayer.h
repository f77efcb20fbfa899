// Placeholder until the side-story character choice lands: its popup and the listener its answers go to.
// This body answers nothing; it records the side story and the listener it was given.
#pragma once

#include "korrin2d/scene/Layer.h"
#include "story/GameData.h"

class SideStoryAlbumCharacterSelectModalLayerListener {
public:
    virtual ~SideStoryAlbumCharacterSelectModalLayerListener() = default;
    virtual void onSideCharaSelect(int charaId, _e_side_story_id side) = 0;
    virtual void onSideCharaSelectClose() = 0;
};

class SideStoryAlbumCharacterSelectModalLayer : public korrin2d::Layer {
public:
    CREATE_FUNC(SideStoryAlbumCharacterSelectModalLayer);
    void setSideId(_e_side_story_id id) { side = id; }
    void setListener(SideStoryAlbumCharacterSelectModalLayerListener* value) { listener = value; }
    // Puts the popup on the running scene.
    void show();
    const char* getClassName() const override { return "SideStoryAlbumCharacterSelectModalLayer"; }

    _e_side_story_id side = SIDE_STORY_ID_0;
    SideStoryAlbumCharacterSelectModalLayerListener* listener = nullptr;
};
