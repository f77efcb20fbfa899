// The detail popup of the selected event: an optional header (event opened / new event), the event picture
// and either a button to the event (with a listener) or the event's period line (without one), and a close
// button. No screen of the game opens it. Main thread only.
#pragma once

#include "core/BasePopup.h"

enum _e_event_detail_popup_header_type_ : int {
    EVENT_DETAIL_POPUP_HEADER_NONE = 0,
    EVENT_DETAIL_POPUP_HEADER_EVENT_OPEN = 1,
    EVENT_DETAIL_POPUP_HEADER_NEW_EVENT = 2,
};

class EventDetailPopupListener {
public:
    virtual ~EventDetailPopupListener() = default;
    virtual void onBtnClickToEvent() = 0;
    virtual void onBtnCloseEvent() = 0;
};

class EventDetailPopup : public BasePopup {
public:
    static constexpr int POPUP_HEIGHT = 624;
    static constexpr int HEADER_OFFSET = -50;

    static EventDetailPopup* create();

    // Not owned; may stay null.
    void setListener(EventDetailPopupListener* listener) { m_listener = listener; }
    void setHeaderType(_e_event_detail_popup_header_type_ type) { m_headerType = type; }

    void setPopupContent(korrin2d::Node* frame) override;
    int popupHeight() override { return POPUP_HEIGHT; }
    bool withRectangleAD() override { return false; }
    // The window is lowered to make room for a header.
    int popupHeightOffset() override;

    void onClickBtnToEvent(korrin2d::Ref* sender);
    void onClickBtnClose(korrin2d::Ref* sender);

    const char* getClassName() const override { return "EventDetailPopup"; }

protected:
    EventDetailPopup() = default;

private:
    EventDetailPopupListener* m_listener = nullptr;
    _e_event_detail_popup_header_type_ m_headerType = EVENT_DETAIL_POPUP_HEADER_NONE;
};
