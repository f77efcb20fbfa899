// The contact notice over the support screen: the notice page in an overlay web view. The popup installs
// itself as the overlay's delegate: a page message that leads to a web address opens it in the external
// browser; "show_container_popup" opens the guidance popup over this one. Closing it (or a page that gives
// no answer) gives the support screen its front flag back. Main thread.
#pragma once

#include <string>

#include "core/BasePopup.h"
#include "korrin2d/platform/WebViewOverlay.h"
#include "korrin2d/platform/WebViewOverlayDelegate.h"

namespace korrin2d {
class HttpClient;
class HttpResponse;
}  // namespace korrin2d

class ContactNoticePopup : public BasePopup, public korrin2d::WebViewOverlayDelegate {
public:
    static ContactNoticePopup* create(int height);

    ~ContactNoticePopup() override;
    void setPopupContent(korrin2d::Node* frame) override;
    int popupHeight() override { return 800; }
    bool withRectangleAD() override { return false; }
    using BasePopup::init;
    virtual bool init(int height);
    void onExit() override;
    void callbackFromJS(korrin2d::WebViewOverlay* view, const std::string& message) override;

    void onClickBtnClose(korrin2d::Ref* sender);
    void onHttpRequestCompleted(korrin2d::HttpClient* client, korrin2d::HttpResponse* response);

    const char* getClassName() const override { return "ContactNoticePopup"; }

    bool closing = false;
    korrin2d::WebViewOverlay* webView = nullptr;
    int requestedHeight = 0;

protected:
    ContactNoticePopup() = default;
};
