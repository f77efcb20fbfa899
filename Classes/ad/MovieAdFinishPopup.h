// The result of a rewarded video that completed no heart: the heart pieces now held. Its close opens the
// add-ticket popup when it was given a heart or more.
#pragma once

#include "core/BasePopup.h"

class MovieAdFinishPopup : public BasePopup {
public:
    static constexpr int POPUP_HEIGHT = 356;

    static MovieAdFinishPopup* create();
    ~MovieAdFinishPopup() override;
    void setPopupContent(korrin2d::Node* frame) override;
    int popupHeight() override { return POPUP_HEIGHT; }
    bool withRectangleAD() override { return false; }

    void setAddPieceNum(int n) { addPieceNum = n; }
    void setAddTicketNum(int n) { addTicketNum = n; }
    void onClickBtnClose(korrin2d::Ref* sender);

    const char* getClassName() const override { return "MovieAdFinishPopup"; }

    int addPieceNum = 0;
    int addTicketNum = 0;
    bool closing = false;

protected:
    MovieAdFinishPopup() = default;
};
