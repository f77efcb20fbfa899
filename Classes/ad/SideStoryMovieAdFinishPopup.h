// The result of a side-story video that did not yet open the chapter: the pieces the chapter still needs,
// today's remaining videos and the chapter's title.
#pragma once

#include "core/BasePopup.h"
#include "story/GameData.h"

class SideStoryMovieAdFinishPopup : public BasePopup {
public:
    static constexpr int POPUP_HEIGHT = 356;

    static SideStoryMovieAdFinishPopup* create();
    ~SideStoryMovieAdFinishPopup() override;
    void setPopupContent(korrin2d::Node* frame) override;
    int popupHeight() override { return POPUP_HEIGHT; }
    bool withRectangleAD() override { return false; }

    void setNeedPieceNum(int n) { needPieceNum = n; }
    void setStoryData(int chara, _e_side_story_id side, int no);
    void onClickBtnClose(korrin2d::Ref* sender);

    const char* getClassName() const override { return "SideStoryMovieAdFinishPopup"; }

    int needPieceNum = 0;
    int storyChara = -1;
    _e_side_story_id storySide = SIDE_STORY_ID_NONE;
    int storyNo = 0;
    bool closing = false;

protected:
    SideStoryMovieAdFinishPopup() = default;
};
