// The warning before a story that changes from shared to single or back: which characters the coming
// story concerns, then OK (go on) or close. A framed popup of 560 units without the rectangle ad; its
// listener (not owned, may be none) hears which button was pressed.
#pragma once

#include <vector>

#include "core/BasePopup.h"
#include "story/GameData.h"

class GroupStoryNotifyPopupListener {
public:
    virtual ~GroupStoryNotifyPopupListener() {}
    virtual void onGroupStoryNotifyPopupClose() = 0;
    virtual void onGroupStoryNotifyPopupOk() = 0;
};

class GroupStoryNotifyPopup : public BasePopup {
public:
    static constexpr int POPUP_HEIGHT = 560;

    static GroupStoryNotifyPopup* create();
    ~GroupStoryNotifyPopup() override;

    void setParams(_e_next_story_group kind, const std::vector<int>& charaIds, int chara,
                   GroupStoryNotifyPopupListener* listener);
    void setPopupContent(korrin2d::Node* frame) override;
    int popupHeight() override { return POPUP_HEIGHT; }
    bool withRectangleAD() override { return false; }

    void onClickBtnOk(korrin2d::Ref* sender);
    void onClickBtnClose(korrin2d::Ref* sender);

    const char* getClassName() const override { return "GroupStoryNotifyPopup"; }

private:
    GroupStoryNotifyPopup() = default;

    _e_next_story_group m_kind = NEXT_STORY_GROUP_NONE;
    std::vector<int> m_charaIds;
    int m_chara = 0;
    GroupStoryNotifyPopupListener* m_listener = nullptr;
};
