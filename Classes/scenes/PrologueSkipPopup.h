// The question the story player asks while a prologue plays: skip it? A framed popup with a text, OK and
// Cancel, reporting the choice to a listener (not owned; may be none). On the first play the text adds that
// the prologue can be read again from the album; in a replay from the album that note is left out.
#pragma once

#include "core/BasePopup.h"

class PrologueSkipPopupListener {
public:
    virtual ~PrologueSkipPopupListener() = default;
    virtual void onClickOk() = 0;
    virtual void onClickCancel() = 0;
};

class PrologueSkipPopup : public BasePopup {
public:
    static constexpr int POPUP_HEIGHT = 336;

    static PrologueSkipPopup* create(PrologueSkipPopupListener* listener, bool isRecollect);
    bool init(PrologueSkipPopupListener* listener, bool isRecollect);
    ~PrologueSkipPopup() override;

    void setPopupContent(korrin2d::Node* frame) override;
    int popupHeight() override { return POPUP_HEIGHT; }
    bool withRectangleAD() override { return false; }

    void onClickOk(korrin2d::Ref* sender);
    void onClickCancel(korrin2d::Ref* sender);

    const char* getClassName() const override { return "PrologueSkipPopup"; }

    PrologueSkipPopupListener* listener = nullptr;
    bool isRecollect = false;

protected:
    PrologueSkipPopup() = default;
};
