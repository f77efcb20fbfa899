// The guidance page in a framed popup, opened by a notice page's "show_container_popup" message with the
// notice as its parent node. Any answer that carries an HTTP status shows the page (an error page
// included); no answer at all removes the popup. It does not take the web-view delegate slot, so the
// guidance page's own messages go to the notice under it. Main thread only.
#pragma once

#include "core/BasePopup.h"
#include "korrin2d/platform/WebViewOverlayDelegate.h"

namespace korrin2d {
class HttpClient;
class HttpResponse;
class WebViewOverlay;
}  // namespace korrin2d

class ContactGuidancePopup : public BasePopup, public korrin2d::WebViewOverlayDelegate {
public:
    static constexpr const char* kPageUrlKey = "url_container_guidance_android";
    static constexpr int kPopupHeight = 800;

    static ContactGuidancePopup* create(int height);
    ~ContactGuidancePopup() override;

    void setPopupContent(korrin2d::Node* frame) override;
    int popupHeight() override { return kPopupHeight; }
    bool withRectangleAD() override { return false; }
    virtual bool init(int height);

    void onContainerGuidanceHttpRequestCompleted(korrin2d::HttpClient* client,
                                                 korrin2d::HttpResponse* response);
    void onClickBtnClose(korrin2d::Ref* sender);

    korrin2d::WebViewOverlay* getWebView() const { return webView; }
    const char* getClassName() const override { return "ContactGuidancePopup"; }

protected:
    ContactGuidancePopup() = default;

private:
    using BasePopup::init;
    void destroyWebView();

    bool closing = false;
    korrin2d::WebViewOverlay* webView = nullptr;
    int requestedHeight = 0;
};
