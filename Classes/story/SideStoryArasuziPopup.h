// The synopsis popup of one side story: its synopsis picture, a back button (or a button leading to the side
// story) and a close button. The side-story album opens it. Main thread only.
#pragma once

#include "core/BasePopup.h"
#include "story/GameData.h"

class SideStoryArasuziPopupListener {
public:
    virtual ~SideStoryArasuziPopupListener() = default;
    virtual void onClickBtnBack() = 0;
    virtual void onClickBtnClose() = 0;
};

class SideStoryArasuziPopup : public BasePopup {
public:
    static constexpr int POPUP_HEIGHT = 624;

    static SideStoryArasuziPopup* create();

    // Set before show(). The listener is not owned and may stay null.
    void setListener(SideStoryArasuziPopupListener* listener) { m_listener = listener; }
    void setSideStoryId(_e_side_story_id id) { m_sideStoryId = id; }
    // The lower button leads to the side story instead of going back.
    void setGotoCharaSelect(bool gotoCharaSelect) { m_gotoCharaSelect = gotoCharaSelect; }

    void setPopupContent(korrin2d::Node* frame) override;
    int popupHeight() override { return POPUP_HEIGHT; }
    bool withRectangleAD() override { return false; }

    void onClickBtnBack(korrin2d::Ref* sender);
    void onClickBtnClose(korrin2d::Ref* sender);

    const char* getClassName() const override { return "SideStoryArasuziPopup"; }

protected:
    SideStoryArasuziPopup() = default;

private:
    SideStoryArasuziPopupListener* m_listener = nullptr;
    _e_side_story_id m_sideStoryId = SIDE_STORY_ID_NONE;
    bool m_gotoCharaSelect = false;
};
