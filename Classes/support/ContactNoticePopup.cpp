/*
 * Shows the notice page in an overlay web view and turns the page's messages into native actions.
 * setPopupContent() loads the page and sends a GET for the same address; the answer either reveals
 * the view or closes the popup. It also installs the popup as the overlay delegate, which brings
 * page messages to callbackFromJS(), and onExit() gives that slot up. Both ways of closing set
 * ContactScene::is_front, which the support screen reads on each update to show its links again.
 */
#include "support/ContactNoticePopup.h"

#include "core/AudioManager.h"
#include "core/CustomMenu.h"
#include "core/LanguageManager.h"
#include "core/bridge/BrowserLauncher.h"
#include "korrin2d/base/Log.h"
#include "korrin2d/base/WeakRef.h"
#include "korrin2d/network/HttpClient.h"
#include "korrin2d/network/HttpRequest.h"
#include "korrin2d/network/HttpResponse.h"
#include "korrin2d/scene/Sprite.h"
#include "support/ContactGuidancePopup.h"
#include "support/ContactScene.h"
#include "support/LiveWebView.h"
#include "support/SupportWebPopup.h"

using korrin2d::Rect;
using korrin2d::Size;
using korrin2d::Vec2;

namespace {

const char* const kClose = "Common/sorelune_btn_x_close.png";
constexpr size_t kSchemePrefix = 10;  // "korrin2dx:"

// The page may hand a web address to the browser; anything else after the scheme is a command.
bool isBrowserAddress(const std::string& rest) {
    // Only the start of the text is compared, so an address further inside a command does not
    // count. Text shorter than the prefix simply compares unequal.
    return rest.compare(0, 7, "http://") == 0 || rest.compare(0, 8, "https://") == 0;
}

}  // namespace

ContactNoticePopup* ContactNoticePopup::create(int height) {
    auto* popup = new ContactNoticePopup();
    if (!popup->init(height)) {
        delete popup;
        return nullptr;
    }
    popup->autorelease();
    return popup;
}

ContactNoticePopup::~ContactNoticePopup() {
    // Covers a popup that is destroyed without having gone through onExit().
    SupportWebPopup::destroyView(webView);
}

bool ContactNoticePopup::init(int height) {
    if (!BasePopup::init())
        return false;
    requestedHeight = height;
    return true;
}

void ContactNoticePopup::setPopupContent(korrin2d::Node* frame) {
    const std::string url = SupportWebPopup::pageUrl("url_important_notice_android");
    korrin2d::HttpRequest* request = korrin2d::HttpRequest::create();
    request->setUrl(url);
    request->setRequestType(korrin2d::HttpRequest::Type::GET);
    // The request can outlive the popup; the weak reference turns a late answer into nothing
    // instead of a call on a destroyed object.
    korrin2d::WeakRef<ContactNoticePopup> weak(this);
    request->setResponseCallback([weak](korrin2d::HttpClient* client, korrin2d::HttpResponse* response) {
        if (ContactNoticePopup* popup = weak.get())
            popup->onHttpRequestCompleted(client, response);
    });
    korrin2d::HttpClient::getInstance()->send(request);

    const Rect slice(0, 0, static_cast<float>(frameWidth), 2 * scale);
    korrin2d::Scale9Sprite* body = korrin2d::Scale9Sprite::create(kWindowBody, slice, slice);
    // An empty sprite stands in when the window image cannot be loaded, so the sizing and placing
    // below still have an object to work on.
    if (body == nullptr)
        body = korrin2d::Scale9Sprite::create();
    body->setContentSize(Size(static_cast<float>(frameWidth), 740 * scale));
    body->setPosition(Vec2(static_cast<float>(frameWidth / 2), static_cast<float>(frameHeight / 2)));
    frame->addChild(body);

    // The delegate slot is static, shared by the overlay views. It is taken before the page loads,
    // so an early message already finds this popup.
    korrin2d::WebViewOverlay::setDelegate(this);

    webView = korrin2d::WebViewOverlay::create();
    // With scale 1 the arguments are 504, 640 and 40.
    const auto rect = SupportWebPopup::centredRect(564 * scale - 60, 740 * scale - 100, 40);
    webView->setRect(rect.x, rect.y, rect.width, rect.height);
    webView->loadURL(url);

    if (CustomMenu* close =
            CustomMenu::create(kClose, this, menu_selector(ContactNoticePopup::onClickBtnClose))) {
        close->setAnchorPoint(Vec2(0.6f, 0.6f));
        close->setPosition(Vec2(static_cast<float>(frameWidth), static_cast<float>(frameHeight)));
        frame->addChild(close->getMenu());
    }
}

void ContactNoticePopup::onHttpRequestCompleted(korrin2d::HttpClient*, korrin2d::HttpResponse* response) {
    // An answer is stale once the close button was tapped, the view is gone or the popup has left
    // the tree; acting on it would dismiss the popup twice.
    if (closing || liveWebView(webView) == nullptr || getParent() == nullptr)
        return;
    // Unlike the link checks in ContactScene, this does not compare the status code with 200.
    if (response != nullptr && response->isSucceed()) {
        webView->setVisible(true);
        return;
    }
    SupportWebPopup::destroyView(webView);
    dismiss();
    ContactScene::is_front = true;
}

void ContactNoticePopup::onClickBtnClose(korrin2d::Ref*) {
    if (closing)
        return;
    closing = true;
    AudioManager::getInstance()->playSE(SE_CANCEL);
    SupportWebPopup::destroyView(webView);
    // The extra reference keeps the popup alive through dismiss() and the lines after it;
    // autorelease() at the end hands it back.
    retain();
    dismiss();
    korrin2d::log("ContactNoticePopup::onClickBtnClose");
    ContactScene::is_front = true;
    autorelease();
}

void ContactNoticePopup::onExit() {
    // Leaving the tree (closed, or removed with its screen): no overlay view outlives the popup, and its
    // page messages go nowhere.
    SupportWebPopup::destroyView(webView);
    // Cleared only while this popup still holds the slot, so a delegate installed later by another
    // object is kept.
    if (korrin2d::WebViewOverlay::getDelegate() == this)
        korrin2d::WebViewOverlay::setDelegate(nullptr);
    BasePopup::onExit();
}

void ContactNoticePopup::callbackFromJS(korrin2d::WebViewOverlay*, const std::string& message) {
    korrin2d::log("ContactNoticePopup ++++++++++callbackFromJS %s", message.c_str());
    // substr() throws when the start lies beyond the end, so shorter messages are dropped. A
    // message of exactly 10 characters leaves an empty rest and triggers nothing.
    if (message.size() < kSchemePrefix)
        return;
    const std::string rest = message.substr(kSchemePrefix);
    if (isBrowserAddress(rest)) {
        korrin2d::log("ContactNoticePopup launchBrowser");
        Korrin2dExt::BrowserLauncher::launchUrl(message.c_str());
        return;
    }
    // Text with "http" anywhere else is dropped here, even if it also contains the command tested
    // below.
    if (rest.find("http") != std::string::npos)
        return;
    if (rest.find("show_container_popup") != std::string::npos) {
        if (ContactGuidancePopup* guidance = ContactGuidancePopup::create(800)) {
            guidance->parentNode = this;
            guidance->show();
        }
    }
}
