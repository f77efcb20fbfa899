// A framed popup announcing that the transfer feature changed: the codes issued automatically by older
// versions no longer work, the player registers an ID and password of their own from the start page's
// transfer menu, and registering in advance backs the game data up. Its texts are fixed (the same in every
// language). Nothing opens it yet: create(height), then show(). Main thread only.
#pragma once

#include "core/BasePopup.h"

class TakeoverChangeNotice : public BasePopup {
public:
    static TakeoverChangeNotice* create(int height);
    virtual bool init(int popupHeightGiven);

    void setPopupContent(korrin2d::Node* frame) override;
    int popupHeight() override { return height; }
    bool withRectangleAD() override { return false; }

    void onClickClose(korrin2d::Ref* sender);
    // Closes as the close button does; no button is bound to it.
    void onInputFinish(korrin2d::Ref* sender);

    const char* getClassName() const override { return "TakeoverChangeNotice"; }

    // The window height, in design units.
    int height = 0;

    static const char* const kTitle;
    static const char* const kBody;

protected:
    TakeoverChangeNotice() = default;
};
