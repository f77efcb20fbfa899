// The framed popup that tells how a transfer request ended: one message per transfer result (values outside
// 1 to 14 show the unexpected error), one button, or for a finished registration the ID and password with
// send-to-mail and cancel. Several results end the app on their button. Also owns the progress message
// shown while a transfer request runs; it goes when the next result popup builds its content.
// Main thread only.
#pragma once

#include <string>

#include "core/BasePopup.h"
#include "takeover/TakeoverNetwork.h"

class TakeoverPopupCallBack {
public:
    virtual ~TakeoverPopupCallBack() = default;
    virtual void onSendMail(_e_TakeoverNetworkResult_ result) = 0;
    virtual void onClose(_e_TakeoverNetworkResult_ result) = 0;
    virtual void onRetry(_e_TakeoverNetworkResult_ result) = 0;
};

class TakeoverPopup : public BasePopup {
public:
    static constexpr int kProgressTag = 999;
    static constexpr int kProgressZ = 10000;
    static constexpr const char* kStorePath = "/store/apps/details?id=jp.co.velnari.lirae.games.sorelune";

    static TakeoverPopup* create(int height);
    TakeoverPopup* setErrorType(_e_TakeoverNetworkResult_ type, TakeoverPopupCallBack* receiver, bool exit);
    TakeoverPopup* setErrorType(int type, TakeoverPopupCallBack* receiver, bool exit) {
        return setErrorType(static_cast<_e_TakeoverNetworkResult_>(type), receiver, exit);
    }

    void setPopupContent(korrin2d::Node* frame) override;
    int popupHeight() override { return height; }
    bool withRectangleAD() override { return false; }
    virtual bool init(int popupHeight);

    static void showProgressPopup(std::string text);
    static void removeProgressPopup();

    // The store's details page on the store's host (HostConfig).
    static std::string storePageUrl();

    void onClickExit(korrin2d::Ref* sender);
    void onClickClose(korrin2d::Ref* sender);
    void onClickSendMail(korrin2d::Ref* sender);
    void onGotoAppDLPage(korrin2d::Ref* sender);
    void onClickRetry(korrin2d::Ref* sender);

    // The message lines and font size that the content shows for a result.
    static std::vector<std::string> messageLines(_e_TakeoverNetworkResult_ type, bool exitApp, int* fontSize);

    _e_TakeoverNetworkResult_ getErrorType() const { return errorType; }
    const char* getClassName() const override { return "TakeoverPopup"; }

protected:
    TakeoverPopup() = default;

private:
    using BasePopup::init;
    TakeoverPopupCallBack* callBack = nullptr;
    _e_TakeoverNetworkResult_ errorType = TAKEOVER_RESULT_UNEXPECTED_ERROR;
    int height = 0;
    bool exitApp = false;
};
