/*
 * Shows a web page in a framed popup and sends a separate GET for the same address to learn
 * whether the page can be reached. A successful answer makes the web view visible; a failed one
 * destroys it and dismisses the popup. The closing flag lets only the first of a failed answer and
 * a close tap dismiss the popup. The web view is not added to the node tree, so both closing paths
 * and the destructor destroy it explicitly.
 */
#include "support/ContactGuidancePopup.h"

#include "core/AudioManager.h"
#include "core/CustomMenu.h"
#include "core/RemoteTextList.h"
#include "korrin2d/base/Log.h"
#include "korrin2d/director/Director.h"
#include "korrin2d/director/GLView.h"
#include "korrin2d/network/HttpClient.h"
#include "korrin2d/network/HttpRequest.h"
#include "korrin2d/network/HttpResponse.h"
#include "korrin2d/platform/WebViewOverlay.h"
#include "korrin2d/scene/Sprite.h"
#include "support/SupportWebPopup.h"

using korrin2d::Vec2;

namespace {}  // namespace

ContactGuidancePopup* ContactGuidancePopup::create(int height) {
    auto* popup = new ContactGuidancePopup();
    if (!popup->init(height)) {
        delete popup;
        return nullptr;
    }
    popup->autorelease();
    return popup;
}

bool ContactGuidancePopup::init(int height) {
    requestedHeight = height;
    return BasePopup::init();
}

ContactGuidancePopup::~ContactGuidancePopup() {
    destroyWebView();
}

void ContactGuidancePopup::setPopupContent(korrin2d::Node* into) {
    const float s = scale;
    const std::string url = RemoteTextList::pageAddressOf(kPageUrlKey);
    korrin2d::HttpRequest* request = korrin2d::HttpRequest::create();
    request->setRequestType(korrin2d::HttpRequest::Type::GET);
    request->setUrl(url);
    request->setResponseCallback(
        this, httpresponse_selector(ContactGuidancePopup::onContainerGuidanceHttpRequestCompleted));
    korrin2d::HttpClient::getInstance()->send(request);

    korrin2d::Scale9Sprite* body = korrin2d::Scale9Sprite::create(
        korrin2d::Rect(0, 0, static_cast<float>(frameWidth), 2 * s), BasePopup::kWindowBody);
    if (body != nullptr) {
        body->setPreferredSize(korrin2d::Size(static_cast<float>(frameWidth), 740 * s));
        body->setPosition(Vec2(static_cast<float>(frameWidth / 2), static_cast<float>(frameHeight / 2)));
        into->addChild(body);
    }

    webView = korrin2d::WebViewOverlay::create();
    // The overlay is placed in screen pixels, so design sizes are multiplied by r. With s = 1 and
    // a 1280 pixel wide frame over a design width of 640, r is 2 and the view is 504 * 2 = 1008 by
    // 640 * 2 = 1280 pixels.
    const korrin2d::GLView* view = korrin2d::Director::getInstance()->getOpenGLView();
    const korrin2d::Size pixels = view->getFrameSize();
    const float r = pixels.width / view->getDesignResolutionSize().width;
    const int width = static_cast<int>((564 * s - 60) * r);
    const int height = static_cast<int>((740 * s - 100) * r);
    // Centred horizontally and shifted by 40 * r from the vertical centre. On a 1280 by 1920 frame
    // with r = 2 this gives 136 and 240.
    webView->setRect(static_cast<int>((pixels.width - width) / 2),
                     static_cast<int>((pixels.height - height) / 2 - 40 * r), width, height);
    webView->loadURL(url);

    CustomMenu* close = CustomMenu::create("Common/sorelune_btn_x_close.png", this,
                                           menu_selector(ContactGuidancePopup::onClickBtnClose));
    if (close != nullptr) {
        // The anchor puts the button's centre slightly inside the frame's top right corner, with
        // the rest overhanging it.
        close->setAnchorPoint(Vec2(0.6f, 0.6f));
        close->setPosition(Vec2(static_cast<float>(frameWidth), static_cast<float>(frameHeight)));
        into->addChild(close->getMenu());
    }
}

void ContactGuidancePopup::onContainerGuidanceHttpRequestCompleted(korrin2d::HttpClient* /*client*/,
                                                                   korrin2d::HttpResponse* response) {
    korrin2d::log("ContactGuidancePopup::onContainerGuidanceHttpRequestCompleted()");
    // An answer that arrives after a close tap must not dismiss the popup again.
    if (closing || webView == nullptr) {
        return;
    }
    if (response != nullptr && response->isSucceed()) {
        webView->setVisible(true);
        return;
    }
    korrin2d::log("ContainerGuidancePopup::おしらせデータ取得失敗");
    // Set before dismiss(), so a tap on the close button during the dismissal is ignored.
    closing = true;
    destroyWebView();
    dismiss();
}

void ContactGuidancePopup::onClickBtnClose(korrin2d::Ref* /*sender*/) {
    if (closing) {
        return;
    }
    closing = true;
    AudioManager::getInstance()->playSE(SE_CANCEL);
    destroyWebView();
    dismiss();
}

void ContactGuidancePopup::destroyWebView() {
    SupportWebPopup::destroyView(webView);
}
