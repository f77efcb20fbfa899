// The opt-out confirmation over the support screen: the explanation page in an overlay web view, with an
// execute and a cancel button. Execute sends this install's id to the opt-out API; once the API has
// accepted it (status 200), the privacy-policy consent is withdrawn through the Java part, the consented
// policy version is reset (so the next start asks for consent again) and the done popup shows over this
// one. Any other answer closes the popup with the communication-error message and stores nothing.
//
// One request at a time: execute does nothing more while a request or the withdrawal is pending. Once the
// popup has closed (close, cancel, or its screen gone) an answer shows nothing and leaves the support
// screen's front flag alone, but an opt-out the API accepted is still completed on the device.
//
// The API's base URL comes from the deployment's settings; only https is used, except for a loopback host.
// The request body and the install id are never logged. Main thread, except onDissentedPrivacyPolicy.
#pragma once

#include <string>

#include "core/BasePopup.h"
#include "korrin2d/platform/WebViewOverlay.h"

namespace korrin2d {
class HttpClient;
class HttpResponse;
}  // namespace korrin2d

class OptoutConfirmPopup : public BasePopup {
public:
    static constexpr const char* kAppName = "jp.co.velnari.lirae.games.sorelune";
    static constexpr const char* kRequestPath = "/pro/optoutrequest";

    static OptoutConfirmPopup* create(int height);

    void setPopupContent(korrin2d::Node* frame) override;
    int popupHeight() override { return windowHeight; }
    bool withRectangleAD() override { return false; }
    using BasePopup::init;
    virtual bool init(int height);
    void onEnter() override;
    void onExit() override;

    void onClickBtnClose(korrin2d::Ref* sender);
    void onClickCancel(korrin2d::Ref* sender);
    void onClickExecute(korrin2d::Ref* sender);
    void onHttpRequestCompleted(korrin2d::HttpClient* client, korrin2d::HttpResponse* response);
    // The withdrawal's report, on the reporting Java thread: only posts the completion when `ok`.
    static void onDissentedPrivacyPolicy(bool ok, int code, void* args);
    // A one-button message box over the running scene.
    void showPopup(std::string text);
    // The done popup over this one (no flow calls it).
    void showOptoutCompletePopup();

    // "is_show_optout_confirm": the setter stores the negation of its argument; default true.
    static void setShowOptoutConfirmPopup(bool show);
    static bool isShowOptoutConfirmPopup();

    // Whether `url` may carry the opt-out request: https, or http to a loopback host.
    static bool isAllowedApiUrl(const std::string& url);

    const char* getClassName() const override { return "OptoutConfirmPopup"; }

    bool closing = false;
    int windowHeight = 800;
    korrin2d::WebViewOverlay* webView = nullptr;
    // The popup left the node tree: answers show nothing.
    bool closed = false;
    bool requestPending = false;
    bool withdrawalPending = false;

protected:
    OptoutConfirmPopup() = default;
    ~OptoutConfirmPopup() override;

private:
    static void registerStatics();
    static void runOptoutCompleteTask(void* args);
    void closeWithError();
};
