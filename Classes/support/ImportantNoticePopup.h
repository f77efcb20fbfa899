// The start-up notice: the maker's notice page full screen over the start page, shown only when its page
// version is newer than the one the player chose not to see again (a tick box). It takes the web-view
// delegate slot: "show_container_popup" opens the guidance popup over it, and a link to an http or https
// address goes to the external browser. Every way out sets StartPageScene::isFront. Main thread only.
#pragma once

#include <string>

#include "core/FullScreenBasePopup.h"
#include "korrin2d/platform/WebViewOverlayDelegate.h"

namespace korrin2d {
class HttpClient;
class HttpResponse;
class MenuItem;
class WebViewOverlay;
}  // namespace korrin2d

class ImportantNoticePopup : public FullScreenBasePopup, public korrin2d::WebViewOverlayDelegate {
public:
    static constexpr const char* kLastVersionKey = "last_notice_version_%s";
    static constexpr const char* kShowGuidanceKey = "is_show_container_guidance";
    static constexpr const char* kPageUrlKey = "url_important_notice_android";

    static ImportantNoticePopup* create();
    ~ImportantNoticePopup() override;

    void setPopupContent(korrin2d::Node* frame) override;
    void show() override;
    void callbackFromJS(korrin2d::WebViewOverlay* view, const std::string& message) override;
    void onExit() override;

    void setEnableStartBtn(bool enable) { enableStartBtn = enable; }

    void onNoticeHttpRequestCompleted(korrin2d::HttpClient* client, korrin2d::HttpResponse* response);
    void onClickBtnClose(korrin2d::Ref* sender);
    void onToggleNeverShow(korrin2d::Ref* sender);

    bool isNeverShowTicked() const { return neverShowTicked; }
    korrin2d::WebViewOverlay* getWebView() const { return webView; }
    const char* getClassName() const override { return "ImportantNoticePopup"; }

protected:
    ImportantNoticePopup() = default;

private:
    void destroyWebView();
    void closeUnseen();

    bool closing = false;
    bool enableStartBtn = true;
    bool neverShowTicked = false;
    int noticeVersion = 0;
    korrin2d::Node* content = nullptr;
    korrin2d::WebViewOverlay* webView = nullptr;
    korrin2d::MenuItem* tickedItem = nullptr;
    korrin2d::MenuItem* clearItem = nullptr;
};
