// Placeholder until the story player's dialogs land: the factory the home screen opens.
#pragma once

#include <vector>

#include "core/BasePopup.h"
#include "story/GameData.h"

// Both callbacks are pure virtual, so an implementer must define the close and the OK answer
// alike.
class GroupStoryNotifyPopupListener {
public:
    virtual ~GroupStoryNotifyPopupListener() = default;
    virtual void onGroupStoryNotifyPopupClose() = 0;
    virtual void onGroupStoryNotifyPopupOk() = 0;
};

class GroupStoryNotifyPopup : public BasePopup {
public:
    static GroupStoryNotifyPopup* create();
    // The id list is copied, so the caller's vector may go away afterwards. The listener is kept
    // as a bare pointer: the popup neither owns nor deletes it, and it has to outlive any use
    // through m_listener.
    void setParams(_e_next_story_group kind, const std::vector<int>& charaIds, _e_chara_id chara,
                   GroupStoryNotifyPopupListener* listener) {
        m_kind = kind;
        m_charaIds = charaIds;
        m_chara = chara;
        m_listener = listener;
    }
    void setPopupContent(korrin2d::Node* frame) override {}
    int popupHeight() override { return 560; }
    bool withRectangleAD() override { return false; }
    const char* getClassName() const override { return "GroupStoryNotifyPopup"; }

    _e_next_story_group m_kind = static_cast<_e_next_story_group>(0);
    std::vector<int> m_charaIds;
    _e_chara_id m_chara = static_cast<_e_chara_id>(0);
    // Null until setParams() runs, so it needs a check before use.
    GroupStoryNotifyPopupListener* m_listener = nullptr;

protected:
    GroupStoryNotifyPopup() = default;
};
