/*
 * Shows the guidance page in a native overlay view above the popup's window, while a separate GET
 * of the same address decides whether the popup may stay. A successful answer makes the view
 * visible; a failed one destroys it and dismisses the popup. The close button and removal from the
 * tree destroy the view as well, so the answer may arrive when there is nothing left to act on.
 */
#include "support/ContainerGuidancePopup.h"

#include "core/AudioManager.h"
#include "core/CustomMenu.h"
#include "core/LanguageManager.h"
#include "korrin2d/base/Log.h"
#include "korrin2d/base/WeakRef.h"
#include "korrin2d/network/HttpClient.h"
#include "korrin2d/network/HttpRequest.h"
#include "korrin2d/network/HttpResponse.h"
#include "korrin2d/scene/Sprite.h"
#include "support/LiveWebView.h"
#include "support/SupportWebPopup.h"

using korrin2d::Rect;
using korrin2d::Size;
using korrin2d::Vec2;

namespace {
const char* const kClose = "Common/sorelune_btn_x_close.png";
}  // namespace

ContainerGuidancePopup* ContainerGuidancePopup::create(int height) {
    auto* popup = new ContainerGuidancePopup();
    // Until autorelease() the popup belongs to this function, so a failed init is deleted by hand.
    if (!popup->init(height)) {
        delete popup;
        return nullptr;
    }
    popup->autorelease();
    return popup;
}

ContainerGuidancePopup::~ContainerGuidancePopup() {
    SupportWebPopup::destroyView(webView);
}

bool ContainerGuidancePopup::init(int height) {
    if (!BasePopup::init())
        return false;
    requestedHeight = height;
    return true;
}

void ContainerGuidancePopup::setPopupContent(korrin2d::Node* frame) {
    const std::string url = SupportWebPopup::pageUrl("url_container_guidance_android");
    korrin2d::HttpRequest* request = korrin2d::HttpRequest::create();
    request->setUrl(url);
    request->setRequestType(korrin2d::HttpRequest::Type::GET);
    // The answer can arrive after the popup is gone. The weak reference then yields null and the
    // callback does nothing, where a captured `this` would dangle.
    korrin2d::WeakRef<ContainerGuidancePopup> weak(this);
    request->setResponseCallback([weak](korrin2d::HttpClient* client, korrin2d::HttpResponse* response) {
        if (ContainerGuidancePopup* popup = weak.get())
            popup->onContainerGuidanceHttpRequestCompleted(client, response);
    });
    korrin2d::HttpClient::getInstance()->send(request);

    const Rect slice(0, 0, static_cast<float>(frameWidth), 2 * scale);
    korrin2d::Scale9Sprite* body = korrin2d::Scale9Sprite::create(kWindowBody, slice, slice);
    // If the window picture cannot be loaded, an empty sprite takes its place, so the calls below
    // have an object to work on.
    if (body == nullptr)
        body = korrin2d::Scale9Sprite::create();
    body->setContentSize(Size(static_cast<float>(frameWidth), 740 * scale));
    body->setPosition(Vec2(static_cast<float>(frameWidth / 2), static_cast<float>(frameHeight / 2)));
    frame->addChild(body);

    webView = korrin2d::WebViewOverlay::create();
    // The 60 and 50 come off after scaling and do not grow with it: scale 1 gives 504 by 690,
    // scale 2 gives 1068 by 1430.
    const auto rect = SupportWebPopup::centredRect(564 * scale - 60, 740 * scale - 50, 0);
    webView->setRect(rect.x, rect.y, rect.width, rect.height);
    webView->loadURL(url);

    if (CustomMenu* close =
            CustomMenu::create(kClose, this, menu_selector(ContainerGuidancePopup::onClickBtnClose))) {
        close->setAnchorPoint(Vec2(0.6f, 0.6f));
        close->setPosition(Vec2(static_cast<float>(frameWidth), static_cast<float>(frameHeight)));
        frame->addChild(close->getMenu());
    }
}

void ContainerGuidancePopup::onContainerGuidanceHttpRequestCompleted(korrin2d::HttpClient*,
                                                                     korrin2d::HttpResponse* response) {
    // A late answer is dropped once the player has closed the popup, the plug-in has freed the
    // view, or the popup is out of the tree.
    if (closing || liveWebView(webView) == nullptr || getParent() == nullptr)
        return;
    korrin2d::log("ContainerGuidancePopup::onContainerGuidanceHttpRequestCompleted()");
    if (response != nullptr && response->isSucceed()) {
        webView->setVisible(true);
        return;
    }
    korrin2d::log("ContainerGuidancePopup::おしらせデータ取得失敗");
    SupportWebPopup::destroyView(webView);
    dismiss();
}

void ContainerGuidancePopup::onClickBtnClose(korrin2d::Ref*) {
    if (closing)
        return;
    // Set before the popup is dismissed: it stops a second tap and makes the request's completion
    // return early.
    closing = true;
    AudioManager::getInstance()->playSE(SE_CANCEL);
    SupportWebPopup::destroyView(webView);
    dismiss();
}

void ContainerGuidancePopup::onExit() {
    // Leaving the tree (closed, or removed with its opener): no overlay view outlives the popup.
    SupportWebPopup::destroyView(webView);
    BasePopup::onExit();
}
