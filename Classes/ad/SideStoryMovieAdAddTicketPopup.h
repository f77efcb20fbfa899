// The result of a side-story video that opened the chapter: the chapter's title and today's remaining
// videos.
#pragma once

#include "core/BasePopup.h"
#include "story/GameData.h"

// Create it with create(), then call setStoryData before the content is built; the story fields
// are read only while the title is drawn.
class SideStoryMovieAdAddTicketPopup : public BasePopup {
public:
    static constexpr int POPUP_HEIGHT = 356;

    static SideStoryMovieAdAddTicketPopup* create();
    ~SideStoryMovieAdAddTicketPopup() override;
    void setPopupContent(korrin2d::Node* frame) override;
    int popupHeight() override { return POPUP_HEIGHT; }
    bool withRectangleAD() override { return false; }

    void setStoryData(int chara, _e_side_story_id side, int no);
    void onClickBtnClose(korrin2d::Ref* sender);

    const char* getClassName() const override { return "SideStoryMovieAdAddTicketPopup"; }

    int needPieceNum = 0;
    int storyChara = -1;
    _e_side_story_id storySide = SIDE_STORY_ID_NONE;
    int storyNo = 0;
    // Set by the first tap on the close button and not cleared again, so the sound and dismiss()
    // run once per popup.
    bool closing = false;

protected:
    SideStoryMovieAdAddTicketPopup() = default;
};
