// The last step of the opt-out: the completion page in an overlay web view and an OK button that ends the
// process (after the store is flushed). Main thread.
#pragma once

#include "core/BasePopup.h"
#include "korrin2d/platform/WebViewOverlay.h"

class OptoutCompletePopup : public BasePopup {
public:
    static OptoutCompletePopup* create(int height);

    void setPopupContent(korrin2d::Node* frame) override;
    int popupHeight() override { return 800; }
    bool withRectangleAD() override { return false; }
    using BasePopup::init;
    virtual bool init(int height);
    void onExit() override;

    void onClickOk(korrin2d::Ref* sender);

    // "is_show_optout_complete": the setter stores the negation of its argument; default true.
    static void setShowOptoutCompletePopup(bool show);
    static bool isShowOptoutCompletePopup();

    const char* getClassName() const override { return "OptoutCompletePopup"; }

    korrin2d::WebViewOverlay* webView = nullptr;

protected:
    OptoutCompletePopup() = default;
    ~OptoutCompletePopup() override;
};
