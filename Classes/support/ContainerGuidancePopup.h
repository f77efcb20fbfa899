// The guidance page in an overlay web view, opened by the transfer screen over itself. Its page messages go
// to whichever delegate was installed last (the transfer screen). Main thread.
#pragma once

#include "core/BasePopup.h"
#include "korrin2d/platform/WebViewOverlay.h"
#include "korrin2d/platform/WebViewOverlayDelegate.h"

namespace korrin2d {
class HttpClient;
class HttpResponse;
}  // namespace korrin2d

class ContainerGuidancePopup : public BasePopup, public korrin2d::WebViewOverlayDelegate {
public:
    static ContainerGuidancePopup* create(int height);

    ~ContainerGuidancePopup() override;
    void setPopupContent(korrin2d::Node* frame) override;
    int popupHeight() override { return 800; }
    bool withRectangleAD() override { return false; }
    using BasePopup::init;
    virtual bool init(int height);
    void onExit() override;

    void onClickBtnClose(korrin2d::Ref* sender);
    void onContainerGuidanceHttpRequestCompleted(korrin2d::HttpClient* client,
                                                 korrin2d::HttpResponse* response);

    const char* getClassName() const override { return "ContainerGuidancePopup"; }

    bool closing = false;
    korrin2d::WebViewOverlay* webView = nullptr;
    int requestedHeight = 0;

protected:
    ContainerGuidancePopup() = default;
};
