// The popup that tells the player the app configuration could not be had: a failed download offers a retry
// (the receiver's onRetry, then the popup closes); invalid data, and any other error, offer only a button
// that ends the app. A framed popup 336 units high, without the rectangle ad. Main thread only.
#pragma once

#include "core/AppConfig.h"
#include "core/BasePopup.h"
#include "korrin2d/base/WeakReceiver.h"

class AppConfigErrorPopup : public BasePopup {
public:
    static constexpr int POPUP_HEIGHT = 336;
    static constexpr int MESSAGE_Z = 1;
    static constexpr const char* kButtonRetry = "Common/sorelune_btn_retry.png";
    static constexpr const char* kButtonOk = "Common/sorelune_btn_ok.png";

    // Error type 3 (unexpected) and no receiver.
    static AppConfigErrorPopup* create();

    // The receiver is not owned; it must outlive the popup or be replaced before it goes.
    void setErrorType(_e_AppConfigResult_ type, AppConfigErrorPopupCallBack* cb);
    _e_AppConfigResult_ getErrorType() const { return m_errorType; }

    int popupHeight() override;
    bool withRectangleAD() override;
    void setPopupContent(korrin2d::Node* frame) override;
    const char* getClassName() const override { return "AppConfigErrorPopup"; }

    void onRetryButton(korrin2d::Ref* sender);
    void onExitButton(korrin2d::Ref* sender);

private:
    AppConfigErrorPopup() = default;

    _e_AppConfigResult_ m_errorType = APP_CONFIG_RESULT_UNEXPECTED;
    korrin2d::WeakReceiver<AppConfigErrorPopupCallBack> m_callback;
};
