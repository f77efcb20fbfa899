// The partner choice: a framed popup with the grid of the eight characters. The current partner is shown
// framed and cannot be tapped; in event mode only the characters taking part in the event can be chosen.
#pragma once

#include "core/BasePopup.h"

class CharaSelectPopupListener {
public:
    virtual ~CharaSelectPopupListener() = default;
    virtual void onCharaSelect(int chara) = 0;
};

class CharaSelectPopup : public BasePopup {
public:
    static constexpr int POPUP_HEIGHT = 608;

    static CharaSelectPopup* create();
    ~CharaSelectPopup() override;
    void setPopupContent(korrin2d::Node* frame) override;
    int popupHeight() override { return POPUP_HEIGHT; }
    bool withRectangleAD() override { return false; }

    void setSelectedChara(int chara) { m_selectedChara = chara; }
    void setEventId(int eventId) { m_eventId = eventId; }
    void setListener(CharaSelectPopupListener* listener) { m_listener = listener; }
    void onClickBtnChara(korrin2d::Ref* sender);
    void onClickBtnClose(korrin2d::Ref* sender);

    const char* getClassName() const override { return "CharaSelectPopup"; }

    // The centre of character i's cell in the grid (the partner choice and the profile grid share it).
    static korrin2d::Vec2 gridPosition(int chara);
    static korrin2d::Vec2 gridPosition(int column, int row);

protected:
    CharaSelectPopup() = default;

private:
    int m_selectedChara = -1;
    CharaSelectPopupListener* m_listener = nullptr;
    int m_eventId = 0;
};
