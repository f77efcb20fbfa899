// The result of a rewarded video that completed a heart.
#pragma once

#include "core/BasePopup.h"

class MovieAdAddTicketPopup : public BasePopup {
public:
    static constexpr int POPUP_HEIGHT = 356;

    static MovieAdAddTicketPopup* create();
    ~MovieAdAddTicketPopup() override;
    void setPopupContent(korrin2d::Node* frame) override;
    int popupHeight() override { return POPUP_HEIGHT; }
    bool withRectangleAD() override { return false; }

    // The hearts completed: kept, not drawn.
    void setAddTicketNum(int n) { addTicketNum = n; }
    void onClickBtnClose(korrin2d::Ref* sender);

    const char* getClassName() const override { return "MovieAdAddTicketPopup"; }

    int addTicketNum = 0;
    bool closing = false;

protected:
    MovieAdAddTicketPopup() = default;
};
