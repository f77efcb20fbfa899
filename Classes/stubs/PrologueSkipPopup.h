// Placeholder until the prologue skip popup lands: the question "skip the prologue?" as a framed popup with
// OK and Cancel that reports to its listener (not owned; may be none).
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
