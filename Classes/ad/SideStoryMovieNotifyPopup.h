// The side-story video description: one notice picture and OK, which closes it and returns to the home
// screen.
#pragma once

#include "core/BasePopup.h"

class SideStoryMovieNotifyPopup : public BasePopup {
public:
    static constexpr int POPUP_HEIGHT = 716;
    static constexpr float kHomeFade = 0.5f;

    static SideStoryMovieNotifyPopup* create();
    ~SideStoryMovieNotifyPopup() override;
    void setPopupContent(korrin2d::Node* frame) override;
    int popupHeight() override { return POPUP_HEIGHT; }
    bool withRectangleAD() override { return false; }

    void onClickBtnClose(korrin2d::Ref* sender);

    const char* getClassName() const override { return "SideStoryMovieNotifyPopup"; }

protected:
    SideStoryMovieNotifyPopup() = default;
};
