// A framed popup with one text and an OK button, for developers. Nothing in the game opens it.
#pragma once

#include <string>

#include "core/BasePopup.h"

class DebugPopup : public BasePopup {
public:
    static DebugPopup* create(std::string text);
    ~DebugPopup() override;
    void setPopupContent(korrin2d::Node* frame) override;
    int popupHeight() override { return 336; }
    bool withRectangleAD() override { return false; }
    void onClickOk(korrin2d::Ref* sender);
    const char* getClassName() const override { return "DebugPopup"; }

    std::string text;

protected:
    DebugPopup() = default;
};
