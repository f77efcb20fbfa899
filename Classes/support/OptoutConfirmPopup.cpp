/*
 * Asks the player to confirm the opt-out and then carries it through in steps: a POST to the
 * opt-out API, on status 200 the withdrawal of the privacy consent, and after that the stored
 * results and the completion popup. `requestPending` and `withdrawalPending` keep a second run
 * from starting during the first. The popup may close while a step is running, so the withdrawal's
 * callback passes its pointer on as a mere identity, which is compared with `s_open` on the main
 * thread before the popup is touched.
 */
#include "support/OptoutConfirmPopup.h"

#include "core/AudioManager.h"
#include "core/CustomMenu.h"
#include "core/HostConfig.h"
#include "core/LanguageManager.h"
#include "core/PopupModalLayer.h"
#include "korrin2d/base/Log.h"
#include "korrin2d/base/ProcessState.h"
#include "korrin2d/base/WeakRef.h"
#include "korrin2d/director/Director.h"
#include "korrin2d/director/GLView.h"
#include "korrin2d/network/HttpClient.h"
#include "korrin2d/network/HttpRequest.h"
#include "korrin2d/network/HttpResponse.h"
#include "korrin2d/scene/Scene.h"
#include "korrin2d/scene/Sprite.h"
#include "korrin2d/scheduler/Scheduler.h"
#include "korrin2d/storage/UserDefault.h"
#include "support/PrivacySettings.h"
#include "takeover/TakeoverNetwork.h"
#include "takeover/TakeoverUtils.h"
#include "support/TermsOfServicePopup.h"
#include "support/ContactScene.h"
#include "support/OptoutCompletePopup.h"
#include "support/SupportWebPopup.h"

using korrin2d::Rect;
using korrin2d::Size;
using korrin2d::Vec2;

namespace {

const char* const kClose = "Common/sorelune_btn_x_close.png";
const char* const kCancel = "Common/sorelune_btn_cancel.png";
const char* const kExecute = "Common/sorelune_btn_execute.png";
const char* const kConfirmKey = "is_show_optout_confirm";
constexpr int kMessageZ = 10000;

// The confirmation on screen, if any; the posted completion acts only on it.
korrin2d::WeakRef<OptoutConfirmPopup> s_open;

}  // namespace

void OptoutConfirmPopup::registerStatics() {
    // Holds the process generation in which the teardown was registered. The registration is
    // repeated once per generation, so that `s_open` is cleared at each reset and does not carry
    // over.
    static unsigned int registeredIn = ~0u;
    if (registeredIn == korrin2d::ProcessState::generation())
        return;
    registeredIn = korrin2d::ProcessState::generation();
    korrin2d::ProcessState::registerTeardown("OptoutConfirmPopup::open",
                                             [] { s_open = korrin2d::WeakRef<OptoutConfirmPopup>(); });
}

OptoutConfirmPopup* OptoutConfirmPopup::create(int height) {
    registerStatics();
    auto* popup = new OptoutConfirmPopup();
    if (!popup->init(height)) {
        delete popup;
        return nullptr;
    }
    popup->autorelease();
    return popup;
}

OptoutConfirmPopup::~OptoutConfirmPopup() {
    SupportWebPopup::destroyView(webView);
}

bool OptoutConfirmPopup::init(int height) {
    // popupHeight() is read by the base's init.
    windowHeight = height;
    return BasePopup::init();
}

void OptoutConfirmPopup::onEnter() {
    BasePopup::onEnter();
    // Both marks are renewed on each entry, so a popup that left the tree and came back works
    // again.
    closed = false;
    s_open = korrin2d::WeakRef<OptoutConfirmPopup>(this);
}

void OptoutConfirmPopup::onExit() {
    closed = true;
    // Cleared only if it still points here: another confirmation may have entered meanwhile, and
    // its entry must stay.
    if (s_open.get() == this)
        s_open = korrin2d::WeakRef<OptoutConfirmPopup>();
    SupportWebPopup::destroyView(webView);
    BasePopup::onExit();
}

void OptoutConfirmPopup::setPopupContent(korrin2d::Node* frame) {
    const float w = static_cast<float>(frameWidth);
    const float h = static_cast<float>(frameHeight);
    const float b = static_cast<float>(bodyHeight);
    const float mT = static_cast<float>(marginTop);
    const float mB = static_cast<float>(marginBottom);

    const Rect slice(0, 0, w, 2);
    korrin2d::Scale9Sprite* body = korrin2d::Scale9Sprite::create(kWindowBody, slice, slice);
    if (body == nullptr)
        body = korrin2d::Scale9Sprite::create();
    body->setContentSize(Size(w, b));
    body->setPosition(Vec2(w / 2, h / 2));
    frame->addChild(body);

    struct Button {
        const char* file;
        korrin2d::SEL_MenuHandler handler;
        Vec2 anchor;
        Vec2 position;
    };
    // Cancel and Execute are anchored at their bottom edge and stacked: with a bottom margin of
    // 20, Cancel stands at 25 and Execute at 25 + 76 + 5 = 106.
    const Button buttons[] = {
        {kClose, menu_selector(OptoutConfirmPopup::onClickBtnClose), Vec2(0.6f, 0.6f), Vec2(w, h)},
        {kCancel, menu_selector(OptoutConfirmPopup::onClickCancel), Vec2(0.5f, 0.0f), Vec2(w / 2, mB + 5)},
        {kExecute, menu_selector(OptoutConfirmPopup::onClickExecute), Vec2(0.5f, 0.0f),
         Vec2(w / 2, mB + 5 + 76 + 5)},
    };
    for (const Button& button : buttons) {
        if (CustomMenu* menu = CustomMenu::create(button.file, this, button.handler)) {
            menu->setAnchorPoint(button.anchor);
            menu->setPosition(button.position);
            frame->addChild(menu->getMenu());
        }
    }

    const float t = SupportWebPopup::pixelsPerUnit();
    const korrin2d::GLView* glView = korrin2d::Director::getInstance()->getOpenGLView();
    const Size F = glView != nullptr ? glView->getFrameSize() : Size();
    webView = korrin2d::WebViewOverlay::create();
    // Screen pixels again: with t = 2, w = 564 and b = 700 on a 1280 by 1920 screen, the view is
    // 1008 wide and starts at x 136 and y 960 - 700 + 40 = 300.
    webView->setRect(static_cast<int>(F.width / 2 - t * (w - 60) / 2),
                     static_cast<int>(F.height / 2 - t * b / 2 + 20 * t), static_cast<int>(t * (w - 60)),
                     static_cast<int>(t * (h - mT - mB - 277)));
    webView->loadURL(SupportWebPopup::pageUrl("url_optout_confirm_link_android"));
    webView->setVisible(true);
}

void OptoutConfirmPopup::onClickBtnClose(korrin2d::Ref* sender) {
    if (closing)
        return;
    closing = true;
    onClickCancel(sender);
}

void OptoutConfirmPopup::onClickCancel(korrin2d::Ref*) {
    // No parent means the popup is already dismissed, so a further tap must not dismiss it again.
    if (getParent() == nullptr)
        return;
    AudioManager::getInstance()->playSE(SE_CANCEL);
    SupportWebPopup::destroyView(webView);
    // dismiss() may drop the last reference. The extra one keeps the object alive to the end of
    // the method, and autorelease() gives it back.
    retain();
    dismiss();
    // Lets the support screen's update stop hiding its two link views.
    ContactScene::is_front = true;
    autorelease();
}

// An https address needs at least one character after the prefix. For plain http, the text up to
// the first slash is cut out and must name the local machine: "localhost:8080/api" becomes
// "localhost:8080", then "localhost". The comparisons are case-sensitive.
bool OptoutConfirmPopup::isAllowedApiUrl(const std::string& url) {
    if (url.compare(0, 8, "https://") == 0)
        return url.size() > 8;
    if (url.compare(0, 7, "http://") != 0)
        return false;
    std::string host = url.substr(7);
    host = host.substr(0, host.find('/'));
    if (!host.empty() && host.front() == '[') {
        // A bracketed address contains colons itself, so it is cut after the bracket and not at
        // the first colon. If the closing bracket is absent, npos + 1 is 0, the host becomes empty
        // and the address is refused.
        host = host.substr(0, host.find(']') + 1);
        return host == "[::1]";
    }
    host = host.substr(0, host.find(':'));
    if (host == "localhost")
        return true;
    // 127.x.y.z: digits and three dots only, so a name that merely begins with "127." is not loopback.
    if (host.compare(0, 4, "127.") != 0 || host.find_first_not_of("0123456789.") != std::string::npos)
        return false;
    // The shortened form "127.1" has one dot and is refused.
    int dots = 0;
    for (char c : host)
        dots += c == '.';
    return dots == 3;
}

void OptoutConfirmPopup::onClickExecute(korrin2d::Ref*) {
    AudioManager::getInstance()->playSE(SE_OK);
    // Refuses a second run while the request or the withdrawal is under way, and any run after the
    // popup has left the tree. The sound above plays even then.
    if (requestPending || withdrawalPending || closed)
        return;
    const std::string base = HostConfig::optoutApiUrl();
    if (!isAllowedApiUrl(base)) {
        korrin2d::log("OptoutConfirmPopup: the opt-out API address is not https; nothing is sent");
        closeWithError();
        return;
    }
    const std::string id = TakeoverUtils::getUUID();
    const std::string body = TakeoverNetwork::createReqDataForOptout(kAppName, id.c_str());
    korrin2d::HttpRequest* request = korrin2d::HttpRequest::create();
    request->setUrl(base + kRequestPath);
    request->setRequestType(korrin2d::HttpRequest::Type::POST);
    request->setRequestData(body.data(), body.size());
    request->setResponseCallback(this, httpresponse_selector(OptoutConfirmPopup::onHttpRequestCompleted));
    // Set before send(), so that it cannot overwrite the false written by the completion handler.
    requestPending = true;
    korrin2d::HttpClient::getInstance()->send(request);
}

void OptoutConfirmPopup::onHttpRequestCompleted(korrin2d::HttpClient*, korrin2d::HttpResponse* response) {
    requestPending = false;
    const std::vector<char>* data = response->getResponseData();
    const std::string reply(data->begin(), data->end());
    korrin2d::log("data: %s", reply.c_str());
    korrin2d::log("getResponseCode: %d", static_cast<int>(response->getResponseCode()));
    // Taken down on both outcomes, because the native view would otherwise lie above the
    // completion popup or the error box.
    SupportWebPopup::destroyView(webView);
    // Only status 200 counts: another success code, such as 204, ends in the error path.
    if (response->isSucceed() && response->getResponseCode() == 200) {
        // The API has the request: the withdrawal goes on even when the popup has closed meanwhile.
        withdrawalPending = true;
        // `this` goes along as the argument that later identifies the popup. If the call returns
        // false, the mark is taken back at once, so Execute does not stay blocked.
        if (!PrivacySettings::Provider::dissentPrivacyPolicy(onDissentedPrivacyPolicy, this))
            withdrawalPending = false;
        return;
    }
    // The player has already left the confirmation, so the failure is not reported.
    if (closed)
        return;
    closeWithError();
}

void OptoutConfirmPopup::closeWithError() {
    ContactScene::is_front = true;
    // Keeps the object alive past dismiss(), since showPopup() is still to be called on it.
    retain();
    dismiss();
    showPopup(LanguageManager::getInstance()->LocalizedString("通信エラーが発生しました", "none"));
    autorelease();
}

void OptoutConfirmPopup::onDissentedPrivacyPolicy(bool ok, int, void* args) {
    korrin2d::Scheduler* scheduler = korrin2d::Director::getInstance()->getScheduler();
    if (!ok) {
        // Only the pending mark is cleared, on the main thread, and only on the confirmation that asked.
        scheduler->performFunctionInMainThread([args] {
            OptoutConfirmPopup* open = s_open.get();
            if (open != nullptr && open == args)
                open->withdrawalPending = false;
        });
        return;
    }
    // Posted to the main thread because the task reads `s_open`, writes the store and opens a
    // popup.
    scheduler->performFunctionInMainThread([args] { runOptoutCompleteTask(args); });
}

void OptoutConfirmPopup::runOptoutCompleteTask(void* args) {
    // The results are stored and flushed before the popup is looked at, so the opt-out is recorded
    // even when the confirmation has closed.
    TermsOfServicePopup::setLastPrivacyPolicyVersion(0);
    OptoutCompletePopup::setShowOptoutCompletePopup(true);
    korrin2d::UserDefault::getInstance()->flush();
    OptoutConfirmPopup* open = s_open.get();
    // `args` is compared but not dereferenced, as it may point to a deleted popup. A different
    // confirmation opened since then does not match and is left alone.
    if (open == nullptr || open != args || open->closed) {
        korrin2d::log("OptoutConfirmPopup: the opt-out is done; the confirmation has closed");
        return;
    }
    open->withdrawalPending = false;
    if (OptoutCompletePopup* done = OptoutCompletePopup::create(800)) {
        done->parentNode = open;
        done->show();
    }
}

void OptoutConfirmPopup::showOptoutCompletePopup() {
    OptoutCompletePopup::setShowOptoutCompletePopup(true);
    if (OptoutCompletePopup* done = OptoutCompletePopup::create(800)) {
        done->parentNode = this;
        done->show();
    }
}

void OptoutConfirmPopup::showPopup(std::string text) {
    // The box goes into the running scene and not under this popup, which closeWithError() has
    // just dismissed. Without a running scene no box appears.
    korrin2d::Scene* scene = korrin2d::Director::getInstance()->getRunningScene();
    if (scene == nullptr)
        return;
    PopupModalLayer* box = PopupModalLayer::create();
    box->setText(text);
    box->setType(POPUP_TYPE_OK);
    scene->addChild(box, kMessageZ);
    box->exec();
}

void OptoutConfirmPopup::setShowOptoutConfirmPopup(bool show) {
    korrin2d::UserDefault::getInstance()->setBoolForKey(kConfirmKey, !show);
}

// As with the completion flag, the answer is true while nothing is stored and false after the
// setter was called with true.
bool OptoutConfirmPopup::isShowOptoutConfirmPopup() {
    return korrin2d::UserDefault::getInstance()->getBoolForKey(kConfirmKey, true);
}
