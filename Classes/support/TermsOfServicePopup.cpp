/*
 * Shows the policy page for consent, stores the answer per language and leads on to the opening
 * scene. The same address is fetched twice: the HTTP answer supplies the version and retention
 * days, and the overlay view displays the page. A readable answer only raises a flag, which update
 * turns into visibility on a later frame. Start stores the consent, then runs a chain of privacy
 * consent, Adbrix start and scene change, each step posted to the main thread under ConsentOwner.
 * The closing flag lets only one way of ending the popup run.
 */
#include "support/TermsOfServicePopup.h"

#include <cstdio>

#include "core/AudioManager.h"
#include "support/LiveWebView.h"
#include "support/SupportWebPopup.h"
#include "core/CustomMenu.h"
#include "core/LanguageManager.h"
#include "core/NtpManager.h"
#include "core/PageValue.h"
#include "core/RemoteTextList.h"
#include "core/TimeUtils.h"
#include "korrin2d/base/Log.h"
#include "korrin2d/director/Director.h"
#include "korrin2d/director/GLView.h"
#include "korrin2d/director/Transition.h"
#include "korrin2d/network/HttpClient.h"
#include "korrin2d/network/HttpRequest.h"
#include "korrin2d/network/HttpResponse.h"
#include "korrin2d/platform/Device.h"
#include "korrin2d/platform/WebViewOverlay.h"
#include "korrin2d/scene/Label.h"
#include "korrin2d/scene/Layer.h"
#include "korrin2d/scene/Sprite.h"
#include "korrin2d/scheduler/Scheduler.h"
#include "korrin2d/storage/UserDefault.h"
#include "scenes/StartPageScene.h"
#include "scenes/OpeningScene.h"
#include "support/ConsentOwner.h"
#include "support/PrivacySettings.h"
#include "support/StaticState.h"
#include "support/Tracking.h"

using korrin2d::Vec2;

bool TermsOfServicePopup::is_showing = false;

namespace {

const korrin2d::Color4B kTitleColor(139, 53, 22, 255);
std::atomic<unsigned int> s_registered{0};

// The mark keeps repeated create calls from registering the same teardown again within one process
// generation.
void registerFlags() {
    registerStaticState(s_registered, "TermsOfServicePopup", [] { TermsOfServicePopup::is_showing = false; });
}

korrin2d::UserDefault* store() {
    return korrin2d::UserDefault::getInstance();
}

korrin2d::Scheduler* scheduler() {
    return korrin2d::Director::getInstance()->getScheduler();
}

}  // namespace

// The folder is looked up at each call, so a language switch changes which stored values are read
// and written. A folder named "xx" turns "last_privacy_policy_version_%s" into
// "last_privacy_policy_version_xx". snprintf cuts a key longer than 127 characters.
std::string languageKey(const char* format) {
    LanguageManager* language = LanguageManager::getInstance();
    const char* folder = language->getLocalizePath(language->getSelectedLanguage());
    char key[128];
    std::snprintf(key, sizeof key, format, folder);
    return key;
}

TermsOfServicePopup* TermsOfServicePopup::create() {
    registerFlags();
    auto* popup = new TermsOfServicePopup();
    if (!popup->init()) {
        delete popup;
        return nullptr;
    }
    popup->autorelease();
    // A new popup has no page yet, so the shared flag starts false until update shows the page.
    is_showing = false;
    return popup;
}

TermsOfServicePopup::~TermsOfServicePopup() {
    destroyWebView();
}

void TermsOfServicePopup::show() {
    FullScreenBasePopup::show();
    // The frame update is needed to notice pageReady; without it the content would stay hidden
    // after the page arrived.
    scheduleUpdate();
}

void TermsOfServicePopup::setPopupContent(korrin2d::Node* frame) {
    content = frame;
    // The content is built hidden, so that the player sees no empty frame while the request runs
    // or when it fails.
    content->setVisible(false);
    setEnableAdControl(false);
    const float s = scale;
    const int w = static_cast<int>(winSize.width);
    const int h = static_cast<int>(winSize.height);
    const float centreX = static_cast<float>(w / 2);

    korrin2d::Sprite* background = korrin2d::Sprite::create("Start/sorelune_startpage_bg.png");
    if (background != nullptr) {
        background->setPosition(
            Vec2(background->getContentSize().width * 0.5f, background->getContentSize().height * 0.5f));
        content->addChild(background);
    }
    content->addChild(korrin2d::LayerColor::create(korrin2d::Color4B(0, 0, 0, 128), static_cast<float>(w),
                                                   static_cast<float>(h)));

    // The body reaches from 340 to 340 + 560 = 900, where the top band begins, so the two must be
    // changed together. The bottom band starts lower, at 310.
    SupportWebPopup::addNoticeWindow(content, centreX, 900, 310, 340, 560, s);

    const std::string url = RemoteTextList::pageAddressOf(kPageUrlKey);
    korrin2d::HttpRequest* request = korrin2d::HttpRequest::create();
    request->setRequestType(korrin2d::HttpRequest::Type::GET);
    request->setUrl(url);
    // The answer decides the popup's fate: onHttpRequestCompleted either releases the page for
    // display or closes the popup.
    request->setResponseCallback(this, httpresponse_selector(TermsOfServicePopup::onHttpRequestCompleted));
    korrin2d::HttpClient::getInstance()->send(request);

    korrin2d::WebViewOverlay::setDelegate(this);
    webView = korrin2d::WebViewOverlay::create();
    const korrin2d::GLView* view = korrin2d::Director::getInstance()->getOpenGLView();
    const korrin2d::Size pixels = view->getFrameSize();
    // Scene units must become screen pixels, since the overlay lies outside the scene graph.
    const float r = pixels.width / view->getDesignResolutionSize().width;
    const int viewWidth = static_cast<int>(500 * r);
    // The view is 150 units shorter than the window body. With s = 1 and r = 1.5 the height is
    // (560 - 150) * 1.5 = 615 pixels and the width 500 * 1.5 = 750.
    const int viewHeight = static_cast<int>((560 * s - 150) * r);
    webView->setRect(static_cast<int>((pixels.width - viewWidth) / 2),
                     static_cast<int>((pixels.height - viewHeight) / 2 - 80 * r), viewWidth, viewHeight);
    webView->loadURL(url);
    // The overlay is not a child of content, so hiding content does not hide it; it needs its own
    // call here and again in update.
    webView->setVisible(false);

    korrin2d::Label* title = korrin2d::Label::createWithSystemFont(
        LanguageManager::getInstance()->LocalizedString("プライバシーポリシー", "none"), "Helvetica", 26 * s,
        korrin2d::Size(600 * s, 0), korrin2d::TextHAlignment::CENTER);
    title->setTextColor(kTitleColor);
    title->setAnchorPoint(Vec2(0.5f, 1.0f));
    // With its anchor on the upper edge, the title hangs down from the top band's lower edge at
    // 900.
    title->setPosition(Vec2(centreX, 900 * s));
    content->addChild(title);

    korrin2d::Sprite* message = korrin2d::Sprite::create("Common/sorelune_privacy_msg.png");
    if (message != nullptr) {
        // Placing the centre at half the picture's size puts its lower left corner on the
        // content's origin.
        message->setPosition(
            Vec2(message->getContentSize().width * 0.5f, message->getContentSize().height * 0.5f));
        content->addChild(message);
    }

    // The flag is read once, while the content is built; a later setEnableStartBtn adds or removes
    // no button.
    if (enableStartBtn) {
        CustomMenu* start = CustomMenu::create("Common/sorelune_btn_gamestart_submit.png", this,
                                               menu_selector(TermsOfServicePopup::onClickStart));
        if (start != nullptr) {
            start->setPosition(Vec2(winSize.width * 0.5f, 120 * s));
            content->addChild(start->getMenu(), 1);
        }
    }
    CustomMenu* close = CustomMenu::create("Common/sorelune_btn_x_close.png", this,
                                           menu_selector(TermsOfServicePopup::onClickBtnClose));
    if (close != nullptr) {
        close->setAnchorPoint(Vec2(0.5f, 0.5f));
        // The offset 282 is half the window width of 564, so the button is centred on the window's
        // right edge.
        close->setPosition(Vec2(centreX + 282 * s, 930 * s));
        content->addChild(close->getMenu());
    }
}

void TermsOfServicePopup::onHttpRequestCompleted(korrin2d::HttpClient* /*client*/,
                                                 korrin2d::HttpResponse* response) {
    korrin2d::log("TermsOfServicePopup onHttpRequestCompleted");
    // An answer that arrives after a button ended the popup must not show it or dismiss it a
    // second time.
    if (closing) {
        return;
    }
    if (RemoteTextList::isReadable(response)) {
        const std::string page = RemoteTextList::bodyOf(response);
        // Both values are kept in the popup until Start is pressed; nothing is stored for a player
        // who only closes it.
        policyVersion = readPageValue(page, "version");
        consentDays = readPageValue(page, "days");
        korrin2d::log("TermsOfServicePopup html_version [%d]", policyVersion);
        korrin2d::log("TermsOfServicePopup consent_days [%d]", consentDays);
        pageReady = true;
        return;
    }
    // Without a readable page there is nothing to agree to, so the popup ends itself and hands the
    // front back to the start page. Setting closing first turns later button calls into no-ops
    // apart from their flags.
    closing = true;
    unscheduleUpdate();
    destroyWebView();
    dismiss();
    StartPageScene::isFront = true;
}

// Waits for the page, then shows the content and the overlay together and stops its own frame
// updates. The work therefore happens once per arrived page.
void TermsOfServicePopup::update(float /*dt*/) {
    if (!pageReady) {
        return;
    }
    pageReady = false;
    is_showing = true;
    if (content != nullptr) {
        content->setVisible(true);
    }
    if (webView != nullptr) {
        webView->setVisible(true);
    }
    unscheduleUpdate();
}

// Can run repeatedly, from the buttons, the failed request, the start page and the destructor.
// liveWebView filters out a view the plug-in no longer holds, and the pointer is cleared each
// time.
void TermsOfServicePopup::destroyWebView() {
    if (korrin2d::WebViewOverlay* view = liveWebView(webView)) {
        view->setVisible(false);
        view->destroy();
    }
    webView = nullptr;
}

void TermsOfServicePopup::onClickStart(korrin2d::Ref* /*sender*/) {
    // These two flags are set before the closing check, so even a repeated press leaves the start
    // page in front.
    StartPageScene::isFront = true;
    is_showing = false;
    if (closing) {
        return;
    }
    closing = true;
    unscheduleUpdate();

    AudioManager::getInstance()->playSE(SE_OK);
    // The answers act on the screen under the popup, guarded by it; the popup itself goes now.
    ConsentOwner::set(korrin2d::Director::getInstance()->getRunningScene());
    // dismiss may drop the last other reference, yet the view, policyVersion and consentDays are
    // still used below. The extra reference keeps the popup alive until the matching release.
    retain();
    dismiss();
    destroyWebView();

    const int stored = store()->getIntegerForKey(languageKey(kLastVersionKey).c_str(), 0);
    // Zero means this language has no stored consent. With 3 stored, a page of version 4 renews
    // version, time and days; with 4 stored, the earlier consent time stays.
    if (stored == 0 || stored < policyVersion) {
        korrin2d::log("TermsOfServicePopup:プラポリバージョンが変わったので同意保持日時と保持日数を保存");
        setLastPrivacyPolicyVersion(policyVersion);
        setConsentTime(getLocalTime());
        setConsentRetensionDays(consentDays);
    }
    // This covers an unchanged version whose consent has run out: time and days are renewed, the
    // version is left alone.
    if (isConsentRetensionPeriod()) {
        korrin2d::log("TermsOfServicePopup:同意期間が過ぎたので再度登録");
        setConsentTime(getLocalTime());
        setConsentRetensionDays(consentDays);
    }
    AudioManager::getInstance()->stopBGM();
    // The popup may be gone when the answer comes. Passing its address is acceptable only because
    // the handlers forward it without reading it; a handler that used it would need its own
    // reference.
    PrivacySettings::Provider::consentPrivacyPolicy(onConsentedPrivacyPolicy, this);
    release();
}

void TermsOfServicePopup::onClickBtnClose(korrin2d::Ref* /*sender*/) {
    StartPageScene::isFront = true;
    is_showing = false;
    if (closing) {
        return;
    }
    closing = true;
    unscheduleUpdate();
    AudioManager::getInstance()->playSE(SE_CANCEL);
    retain();
    dismiss();
    destroyWebView();
    release();
}

// --- the consent sequence: the data pointer is handed on and never read ---

void TermsOfServicePopup::onConsentedPrivacyPolicy(bool ok, int /*code*/, void* data) {
    // A refused or failed answer ends the sequence here, and no later step is posted.
    if (!ok) {
        return;
    }
    scheduler()->performFunctionInMainThread(
        ConsentOwner::get(), [data] { initAdbrixAfterConsent(data); }, "initAdbrixAfterConsent");
}

// Runs as posted main-thread work, since the consent answer itself arrives on a Java thread.
void TermsOfServicePopup::initAdbrixAfterConsent(void* data) {
    if (Tracking::Adbrix::initialized_) {
        // Started by an earlier start page of this process: no answer would come, so go on at once.
        scheduleOpeningTransition(data);
        return;
    }
    Tracking::Adbrix::initialize(onInitializedAdbrix, data);
}

void TermsOfServicePopup::onInitializedAdbrix(bool ok, int /*code*/, void* data) {
    if (!ok) {
        return;
    }
    scheduler()->performFunctionInMainThread(
        ConsentOwner::get(), [data] { scheduleOpeningTransition(data); }, "scheduleOpeningTransition");
}

void TermsOfServicePopup::scheduleOpeningTransition(void* /*data*/) {
    // Both the direct path and the Adbrix answer come through here, so the scene change is always
    // a separate posted task under the same owner.
    scheduler()->performFunctionInMainThread(
        ConsentOwner::get(), [] { transitionOpeningScene(); }, "transitionOpeningScene");
}

void TermsOfServicePopup::transitionOpeningScene() {
    // Any stored value other than 0 counts as installed; a missing entry reads as 0.
    const bool installed = store()->getIntegerForKey("install_state", 0) != 0;
    korrin2d::Director::getInstance()->replaceScene(
        korrin2d::TransitionFade::create(0.5f, OpeningScene::scene(installed, false, false)));
}

// --- the persisted consent state ---

bool TermsOfServicePopup::isShowTermsOfServicePopup(int version) {
    const int stored = store()->getIntegerForKey(languageKey(kLastVersionKey).c_str(), 0);
    return stored == 0 || stored < version;
}

int TermsOfServicePopup::getLastPrivacyPolicyVersion() {
    // A missing entry reads as 1 here, while the comparison in isShowTermsOfServicePopup reads it
    // as 0. This getter therefore cannot tell "never agreed" from version 1.
    return store()->getIntegerForKey(languageKey(kLastVersionKey).c_str(), 1);
}

void TermsOfServicePopup::setLastPrivacyPolicyVersion(int version) {
    const std::string key = languageKey(kLastVersionKey);
    store()->setIntegerForKey(key.c_str(), version);
    korrin2d::log("setLastPrivacyPolicyVersion %s : %d", key.c_str(), version);
}

// True means that the retention period is used up, not that it is running. The end date is the
// stored consent time plus the stored days, compared with today in whole days.
bool TermsOfServicePopup::isConsentRetensionPeriod() {
    const int days = getConsentRetensionDays();
    const std::string now = getLocalTime();
    const std::string agreed = getConsentTime();
    korrin2d::log("TermsOfServicePopup begin_time: %s", now.c_str());
    korrin2d::log("TermsOfServicePopup end_time: %s", agreed.c_str());
    // A missing day count reads as 0 and passes this test; only a negative count or a missing
    // consent time ends here with false.
    if (days < 0 || agreed.empty()) {
        korrin2d::log("同意保持期間系の情報がないのでリターン");
        return false;
    }
    const __time_st today = parseTimeSt(now);
    __time_st end = parseTimeSt(agreed);
    // The sum may pass the end of the month, such as day 20 + 30 = 50, and relies on parseTime to
    // carry it over.
    end.day += days;
    // The two offsets cancel out when timezone_diff * 60 equals kJapanOffsetSeconds; otherwise the
    // end moves by their difference before it is converted to local time.
    const long t = parseTime(end) + static_cast<long>(NtpManager::timezone_diff) * 60 - kJapanOffsetSeconds;
    const __time_st endDate = toTimeSt(korrin2d::Device::toLocalTime(t));
    const int diff = countDaysDiff(today, endDate);
    korrin2d::log(" >>>>>>>>>>>>>>>>>>>>>>>>>> diff days ----> %d", diff);
    // A difference of 1 or more keeps the consent; 0 or a negative one asks for renewal.
    return diff < 1;
}

void TermsOfServicePopup::setConsentTime(std::string time) {
    store()->setStringForKey(languageKey(kConsentTimeKey).c_str(), time);
}

std::string TermsOfServicePopup::getConsentTime() {
    return store()->getStringForKey(languageKey(kConsentTimeKey).c_str(), "");
}

void TermsOfServicePopup::setConsentRetensionDays(int days) {
    store()->setIntegerForKey(languageKey(kRetentionDaysKey).c_str(), days);
}

int TermsOfServicePopup::getConsentRetensionDays() {
    return store()->getIntegerForKey(languageKey(kRetentionDaysKey).c_str(), 0);
}

// This flag has one key for all languages, unlike the version, time and days. Until it is first
// stored, the getter answers true.
void TermsOfServicePopup::setShowTermsOfServicePopup(bool show) {
    store()->setBoolForKey(kShowTermsKey, show);
}

bool TermsOfServicePopup::isShowTermsOfServicePopup() {
    return store()->getBoolForKey(kShowTermsKey, true);
}
