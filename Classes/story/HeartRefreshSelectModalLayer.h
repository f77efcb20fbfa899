// The heart refill dialog: five buttons that spend hearts to refill 1 to 5 units of the story allowance. A
// button is usable while that many units both fit under the allowance's maximum of 5 and are covered by the
// hearts held. A framed popup of 336 units with the rectangle ad; after a refill it hides itself, shows the
// result in a message box (itself as the box's observer) and goes when the box is confirmed.
#pragma once

#include "core/BasePopup.h"
#include "core/PopupModalLayer.h"

class HeartRefreshSelectModalLayer : public BasePopup, public PopupObserver {
public:
    static constexpr int POPUP_HEIGHT = 336;
    static constexpr int MAX_ALLOWANCE = 5;
    static constexpr int RESULT_BOX_Z = 1000;

    static HeartRefreshSelectModalLayer* create();
    ~HeartRefreshSelectModalLayer() override;

    void onEnter() override;
    void setPopupContent(korrin2d::Node* frame) override;
    int popupHeight() override { return POPUP_HEIGHT; }
    bool withRectangleAD() override { return true; }

    void onBtnRefreshSelect(korrin2d::Ref* sender);
    void onCloseCallback(korrin2d::Ref* sender);
    void onClickButton(PopupModalLayer* popup, _e_onclick_event_ event) override;

    const char* getClassName() const override { return "HeartRefreshSelectModalLayer"; }

    // The allowance of the current mode (default 0) and whether button i (1-5) is usable.
    static int currentAllowance();
    static bool isButtonEnabled(int i, int allowance, int hearts);

protected:
    HeartRefreshSelectModalLayer() = default;
};
