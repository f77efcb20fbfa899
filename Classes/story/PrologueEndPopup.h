// The dialogs at the end of a prologue and of an unlocking story.
//
// PrologueEndPopup: a dimmed layer with a one-button message box saying the prologue has been read. Its OK
// completes the first run (common prologue: the how-to screen) or marks an event prologue as seen (home
// screen in event mode). The box's observer, PrologueEndPopupCallback, detaches itself from the box when a
// button is pressed and then frees itself; the popup is removed on the next frame.
//
// MainStoryUnlockPopup: the observer of the "main story unlocked" box; any button returns to the home screen.
// Main thread only.
#pragma once

#include "core/PopupModalLayer.h"
#include "korrin2d/base/WeakRef.h"
#include "korrin2d/scene/Layer.h"
#include "story/GameData.h"

class PrologueEndPopup : public korrin2d::Layer {
public:
    static constexpr int BOX_Z = 1000;
    static constexpr float FADE_SECONDS = 0.3f;

    static PrologueEndPopup* create(_e_mode_type mode, _e_event_id event);
    bool init(_e_mode_type mode, _e_event_id event);
    const char* getClassName() const override { return "PrologueEndPopup"; }

    _e_mode_type getMode() const { return m_mode; }
    _e_event_id getEventId() const { return m_eventId; }
    PopupModalLayer* getBox() const { return m_box; }

protected:
    PrologueEndPopup() = default;

private:
    _e_mode_type m_mode = MODE_TYPE_PROLOGUE;
    _e_event_id m_eventId = EVENT_ID_MAIN;
    PopupModalLayer* m_box = nullptr;
};

class PrologueEndPopupCallback : public PopupObserver {
public:
    explicit PrologueEndPopupCallback(PrologueEndPopup* popup);
    ~PrologueEndPopupCallback() override;
    void onClickButton(PopupModalLayer* popup, _e_onclick_event_ event) override;

    // Live callbacks, for leak checks in tests.
    static int liveCount();

private:
    korrin2d::WeakRef<korrin2d::Ref> m_popup;
    static int s_live;
};

class MainStoryUnlockPopup : public PopupObserver {
public:
    void onClickButton(PopupModalLayer* popup, _e_onclick_event_ event) override;
};
