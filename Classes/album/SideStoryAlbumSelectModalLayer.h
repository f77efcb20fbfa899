// The side-story choice popup over the side-story album: the event choice popup's panel with the list of
// side stories. A chosen side story opens its album, or the side-story character popup (this popup is
// hidden meanwhile and closes with that popup's answer).
#pragma once

#include "album/AlbumEventSelectModalLayer.h"
#include "story/GameData.h"
#include "album/SideStoryAlbumCharacterSelectModalLayer.h"

class SideStoryAlbumSelectTableView;

class SideStoryAlbumSelectModalLayer : public AlbumEventSelectModalLayer,
                                       public SideStoryAlbumCharacterSelectModalLayerListener {
public:
    CREATE_FUNC(SideStoryAlbumSelectModalLayer);
    ~SideStoryAlbumSelectModalLayer() override;

    bool onTouchBegan(korrin2d::Touch* touch, korrin2d::Event* event) override;
    void onExit() override;

    void onBtnSelect(_e_side_story_id side);
    void onCloseCallback(korrin2d::Ref* sender) override;
    void onSideCharaSelect(int charaId, _e_side_story_id side) override;
    void onSideCharaSelectClose() override;

    const char* getClassName() const override { return "SideStoryAlbumSelectModalLayer"; }

    // Kept by the popup.
    SideStoryAlbumSelectTableView* list = nullptr;

protected:
    SideStoryAlbumSelectModalLayer() = default;

    const char* headerFile() const override;
    korrin2d::Node* createList(int width, int height) override;
};
