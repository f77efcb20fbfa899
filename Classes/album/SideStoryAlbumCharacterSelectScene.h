// The side-story character choice: the character choice screen with the characters of one side story; a
// touch opens that character's side-story album. Top leads home, the back button and the back key to the
// side-story choice.
#pragma once

#include "album/AlbumCharacterSelectScene.h"

class SideStoryAlbumCharacterSelectScene : public AlbumCharacterSelectScene {
public:
    static constexpr int LAYER_TAG = 10006;
    static constexpr const char* kBackButton = "Common/sorelune_btn_back_side_story_select.png";

    static korrin2d::Scene* scene(_e_side_story_id side);
    CREATE_FUNC(SideStoryAlbumCharacterSelectScene);

    void onBtnCharacterSelect(korrin2d::Ref* sender) override;

    const char* getClassName() const override { return "SideStoryAlbumCharacterSelectScene"; }

    _e_side_story_id side = SIDE_STORY_ID_0;

protected:
    SideStoryAlbumCharacterSelectScene() = default;

    const char* noteText() const override;
    void addCharaGrid(const float columnX[2], const float rowY[4]) override;
    void addButtons() override;
    korrin2d::Scene* backOneScene() const override;
};
