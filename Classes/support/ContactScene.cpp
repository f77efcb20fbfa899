/*
 * Builds the support screen: an FAQ button, a mail button, a note and two small web links. For
 * each link, init() sends a GET and creates a web view on the same address; a 200 answer sets that
 * link's flag, and update() shows the view while the flag and is_front are both true. A message
 * from a link's page clears is_front and opens the matching popup, which keeps both links hidden
 * until is_front is set again. Going back sets leaving, which blocks further page messages and
 * back taps while the scene is replaced.
 */
#include "support/ContactScene.h"

#include "ad/AdManager.h"
#include "core/AudioManager.h"
#include "core/CustomMenu.h"
#include "core/HostConfig.h"
#include "core/LanguageManager.h"
#include "core/bridge/BrowserLauncher.h"
#include "core/bridge/NativeBridge.h"
#include "korrin2d/base/Log.h"
#include "korrin2d/base/ProcessState.h"
#include "korrin2d/base/WeakRef.h"
#include "korrin2d/director/Director.h"
#include "korrin2d/director/Transition.h"
#include "korrin2d/events/EventDispatcher.h"
#include "korrin2d/events/EventListener.h"
#include "korrin2d/network/HttpClient.h"
#include "korrin2d/network/HttpRequest.h"
#include "korrin2d/network/HttpResponse.h"
#include "korrin2d/scene/Label.h"
#include "korrin2d/scene/Scene.h"
#include "korrin2d/scene/Sprite.h"
#include "korrin2d/scene/WebView.h"
#include "scenes/TitleScene.h"
#include "scenes/StartPageScene.h"
#include "support/ContactNoticePopup.h"
#include "support/OptoutConfirmPopup.h"
#include "support/SupportWebPopup.h"

using korrin2d::Color4B;
using korrin2d::Size;
using korrin2d::Vec2;

namespace {

const char* const kFaqButton = "Contact/sorelune_contact_top_navi.png";
const char* const kFrame = "Contact/sorelune_waku.png";
const char* const kMailButton = "Contact/sorelune_btn_contact.png";
const char* const kBackButton = "Common/sorelune_btn_back.png";
const char* const kTopButton = "Common/sorelune_btn_to_top.png";
// The whole note is also its lookup key in text(), so an edit here needs the same edit in the
// localisation data.
const char* const kNote =
    "※「問い合わせる」を押すとメーラーが起動しますので、問い合わせ内容を記入して送信してください。\n"
    "※返答もメールにて行いますので、受信可能なメールアドレスよりお問い合わせください。\n"
    "※24時間受け付けておりますが、返答には2～3営業日いただきますこと、ご了承ください。";
const Color4B kButtonOverlay(134, 144, 253, 77);
constexpr float kFadeSeconds = 0.5f;
// "korrin2dx:" before the page's command.
constexpr size_t kSchemePrefix = 10;

std::string text(const char* key) {
    return LanguageManager::getInstance()->LocalizedString(key, "none");
}

}  // namespace

bool ContactScene::is_front = false;

void ContactScene::registerStatics() {
    // Remembers the process generation in which the teardown was registered. The starting value
    // ~0u differs from a generation such as 0, so the first call registers; repeated calls in one
    // generation return early, and a new generation registers again.
    static unsigned int registeredIn = ~0u;
    if (registeredIn == korrin2d::ProcessState::generation())
        return;
    registeredIn = korrin2d::ProcessState::generation();
    korrin2d::ProcessState::registerTeardown("ContactScene::is_front", [] { is_front = false; });
}

korrin2d::Scene* ContactScene::scene(bool fromStartPage) {
    korrin2d::Scene* scene = korrin2d::Scene::create();
    if (ContactScene* layer = ContactScene::create()) {
        // Set after create(), so init() cannot know where the visit came from. The back button
        // depends on it and is therefore built in onEnter(). If create() fails, the caller gets an
        // empty scene.
        layer->fromStartPage = fromStartPage;
        layer->setTag(LAYER_TAG);
        scene->addChild(layer);
    }
    return scene;
}

ContactScene::ContactScene() {
    registerStatics();
    // An earlier screen clears the shared flag when it is left, so a new one has to raise it
    // again.
    is_front = true;
}

ContactScene::~ContactScene() = default;

// Takes the completion as a member pointer, so both links share the request code but keep separate
// results.
void ContactScene::sendCheck(const std::string& url,
                             void (ContactScene::*completion)(korrin2d::HttpClient*,
                                                              korrin2d::HttpResponse*)) {
    korrin2d::HttpRequest* request = korrin2d::HttpRequest::create();
    request->setUrl(url);
    request->setRequestType(korrin2d::HttpRequest::Type::GET);
    // The screen may be gone when the answer comes; the completion then does not run.
    korrin2d::WeakRef<ContactScene> weak(this);
    request->setResponseCallback(
        [weak, completion](korrin2d::HttpClient* client, korrin2d::HttpResponse* response) {
            if (ContactScene* screen = weak.get())
                (screen->*completion)(client, response);
        });
    korrin2d::HttpClient::getInstance()->send(request);
}

bool ContactScene::init() {
    if (!Layer::init())
        return false;
    korrin2d::Director* director = korrin2d::Director::getInstance();
    winSize = director->getWinSize();
    // Positions and sizes are written for a width of 640 and multiplied by this. A width of 1280
    // gives a scale of 2, so a 100 unit bar becomes 200 high.
    scale = winSize.width / 640.0f;
    const float s = scale;
    const float W = winSize.width;
    const float H = winSize.height;
    // The inverse of scale, 0.5 in the same example. It is set before the images are created
    // because their content sizes are read below for the layout.
    director->setContentScaleFactor(640.0f / winSize.width);

    addChild(korrin2d::LayerColor::create(Color4B(246, 221, 154, 255), W, H));

    if (CustomMenu* faq = CustomMenu::create(kFaqButton, this, menu_selector(ContactScene::onClickBtnGoToFAQ),
                                             Color4B(0, 0, 0, 0))) {
        // Adding half the image height puts the button's lower edge at 660 * s when it is anchored
        // at its centre: a height of 80 with s = 1 gives y = 700.
        const float h = faq->getItem() != nullptr ? faq->getItem()->getContentSize().height : 0.0f;
        faq->setPosition(Vec2(W / 2, h / 2 + 660 * s));
        addChild(faq->getMenu(), 1);
    }

    korrin2d::Sprite* frame = korrin2d::Sprite::create(kFrame);
    // An empty sprite stands in for a missing image, because the mail button, the note and both
    // links are added to the frame.
    if (frame == nullptr)
        frame = korrin2d::Sprite::create();
    frame->setAnchorPoint(Vec2(0.5f, 0.0f));
    frame->setPosition(Vec2(W / 2, 220 * s));
    addChild(frame);
    const float frameWidth = frame->getContentSize().width;

    if (CustomMenu* mail = CustomMenu::create(
            kMailButton, this, menu_selector(ContactScene::onClickBtnContact), kButtonOverlay)) {
        mail->setAnchorPoint(Vec2(0.5f, 0.0f));
        mail->setPosition(Vec2(frameWidth / 2, 320 * s));
        frame->addChild(mail->getMenu());
    }

    // A height of 0 lets the label grow with its wrapped text; only the width is fixed.
    korrin2d::Label* note =
        korrin2d::Label::createWithSystemFont(text(kNote), "", 20 * s, Size(500 * s, 0),
                                              korrin2d::TextHAlignment::LEFT, korrin2d::TextVAlignment::TOP);
    note->setTextColor(Color4B(139, 53, 22, 255));
    // Anchored at its top left corner, the note grows downwards from 330 * s, so its lower edge
    // depends on the length of the translated text.
    note->setAnchorPoint(Vec2(0.0f, 1.0f));
    note->setPosition(Vec2(50 * s, 330 * s));
    frame->addChild(note);
    const float noteBottom = 330 * s - note->getContentSize().height;

    auto* top = korrin2d::LayerColor::create(Color4B(0, 0, 0, 255), W, 100 * s);
    top->setPosition(Vec2(0, H - 100 * s));
    addChild(top);
    auto* bottom = korrin2d::LayerColor::create(Color4B(0, 0, 0, 255), W, 100 * s);
    bottom->setPosition(Vec2(0, 0));
    addChild(bottom);

    // The page callbacks outlive init(), so they hold the screen weakly and by copy, while
    // makeView itself may capture locals by reference because it is used only in here.
    korrin2d::WeakRef<ContactScene> weak(this);
    auto makeView = [&](const char* key, float y) {
        const std::string url = SupportWebPopup::pageUrl(key);
        korrin2d::WebView* view = korrin2d::WebView::create();
        view->setContentSize(Size(560 * s, 50 * s));
        view->setPosition(Vec2(frameWidth / 2 + 20, y));
        view->setJavascriptInterfaceScheme(kScheme);
        view->loadURL(url);
        view->setOnJSCallback([weak](korrin2d::WebView* sender, const std::string& message) {
            if (ContactScene* screen = weak.get())
                screen->onPageMessage(sender, message);
        });
        // Starts hidden; update() reveals it once the check has succeeded.
        view->setVisible(false);
        frame->addChild(view);
        return view;
    };
    // The links follow the lower edge of the note. With s = 1 and a note 200 high, noteBottom is
    // 130, the opt-out link sits at 130 - 16 - 60 - 10 = 44 and the notice link at 44 - 50 + 10 =
    // 4.
    const float optoutY = noteBottom - 16 * s - 60 * s * s - 10 * s;
    sendCheck(SupportWebPopup::pageUrl("url_optout_link_android"), &ContactScene::onHttpRequestCompleted);
    optoutLinkView = makeView("url_optout_link_android", optoutY);
    sendCheck(SupportWebPopup::pageUrl("url_contact_notice_link_android"),
              &ContactScene::onContactNoticeHttpRequestCompleted);
    noticeLinkView = makeView("url_contact_notice_link_android", optoutY - 50 * s * s + 10 * s);

    is_front = true;
    return true;
}

void ContactScene::onEnter() {
    Layer::onEnter();
    if (CustomMenu* back = CustomMenu::create(fromStartPage ? kBackButton : kTopButton, this,
                                              menu_selector(ContactScene::onClickBtnBack), kButtonOverlay)) {
        back->setPosition(Vec2(winSize.width * 0.5f, 140 * scale));
        addChild(back->getMenu());
    }
    // Paired with unscheduleUpdate() in onExitTransitionDidStart().
    scheduleUpdate();
}

void ContactScene::onEnterTransitionDidFinish() {
    Layer::onEnterTransitionDidFinish();
    if (fromStartPage) {
        AdManager::getInstance()->showAdmobHeader();
        AdManager::getInstance()->showAdmobFooter();
    }
    // The null check keeps a single listener per stay; onExitTransitionDidStart() removes and
    // clears it, so a later entrance can add a new one.
    if (keyboardListener == nullptr) {
        keyboardListener = korrin2d::EventListenerKeyboard::create();
        keyboardListener->onKeyReleased = [this](korrin2d::EventKeyboard::KeyCode code,
                                                 korrin2d::Event* event) { onKeyReleased(code, event); };
        getEventDispatcher()->addEventListenerWithSceneGraphPriority(keyboardListener, this);
    }
}

void ContactScene::onExit() {
    // The views' pages may still navigate while the screen is gone: nothing reaches it any more.
    for (korrin2d::WebView* view : {optoutLinkView, noticeLinkView})
        if (view != nullptr)
            view->setOnJSCallback(nullptr);
    Layer::onExit();
}

void ContactScene::onExitTransitionDidStart() {
    Layer::onExitTransitionDidStart();
    // Removed as soon as the transition out starts, so the back key does nothing during the fade.
    if (keyboardListener != nullptr) {
        getEventDispatcher()->removeEventListener(keyboardListener);
        keyboardListener = nullptr;
    }
    unscheduleUpdate();
}

// The popups only flip the static flag and do not notify the screen, so it is polled here. A link
// with a good check still stays hidden while is_front is false.
void ContactScene::update(float) {
    if (optoutLinkView != nullptr)
        optoutLinkView->setVisible(is_front && optoutLinkOk);
    if (noticeLinkView != nullptr)
        noticeLinkView->setVisible(is_front && noticeLinkOk);
}

void ContactScene::onHttpRequestCompleted(korrin2d::HttpClient*, korrin2d::HttpResponse* response) {
    // Only a 200 counts, so an error page sent by the server does not become a link. Success just
    // sets the flag and leaves showing the view to update().
    if (response != nullptr && response->isSucceed() && response->getResponseCode() == 200) {
        korrin2d::log("ContactScene: optout link html exists");
        optoutLinkOk = true;
        return;
    }
    korrin2d::log("ContactScene: optout link html not exists");
    // The check is sent before the view is created, so the pointer is tested first.
    if (optoutLinkView != nullptr)
        optoutLinkView->setVisible(false);
}

void ContactScene::onContactNoticeHttpRequestCompleted(korrin2d::HttpClient*,
                                                       korrin2d::HttpResponse* response) {
    // Follows the same rule as the opt-out check with its own flag, so one link can fail without
    // hiding the other.
    if (response != nullptr && response->isSucceed() && response->getResponseCode() == 200) {
        noticeLinkOk = true;
        return;
    }
    if (noticeLinkView != nullptr)
        noticeLinkView->setVisible(false);
}

void ContactScene::onPageMessage(korrin2d::WebView* view, const std::string& message) {
    // The length test keeps substr() within the message; exactly 10 characters leave an empty rest
    // that matches neither command.
    if (leaving || message.size() < kSchemePrefix)
        return;
    const std::string rest = message.substr(kSchemePrefix);
    korrin2d::log("ContactScene ++++++++++callbackFromJS[And] %s", rest.c_str());
    // Each command is accepted only from its own view: "show_contact_notice" sent by the opt-out
    // page is ignored.
    if (view == optoutLinkView && rest.find("show_optout_confirm") != std::string::npos) {
        // Hides the other link at the next update(), while the tapped one is hidden at once below.
        is_front = false;
        view->setVisible(false);
        if (OptoutConfirmPopup* popup = OptoutConfirmPopup::create(800))
            popup->show();
    } else if (view == noticeLinkView && rest.find("show_contact_notice") != std::string::npos) {
        is_front = false;
        view->setVisible(false);
        if (ContactNoticePopup* popup = ContactNoticePopup::create(800))
            popup->show();
    }
}

void ContactScene::onClickBtnGoToFAQ(korrin2d::Ref*) {
    AudioManager::getInstance()->playSE(SE_OK);
    // The address is looked up like any other localised text, so it can differ by language.
    Korrin2dExt::BrowserLauncher::launchUrl(text("FAQ用URL").c_str());
}

void ContactScene::onClickBtnContact(korrin2d::Ref*) {
    AudioManager::getInstance()->playSE(SE_OK);
    // Named strings keep the character pointers valid for the whole sendMail() call.
    const std::string subject = text("ミラソラの問い合わせ");
    const std::string body = text("お問い合わせ内容を記載してください");
    NativeBridge::sendMail(HostConfig::supportAddress().c_str(), subject.c_str(), body.c_str());
}

void ContactScene::onClickBtnBack(korrin2d::Ref*) {
    // A second tap, or the back key after a tap, would otherwise replace the scene twice.
    if (leaving)
        return;
    leaving = true;
    is_front = false;
    // Detached here already, because onExit() comes later and the pages could still send messages
    // during the fade.
    for (korrin2d::WebView* view : {optoutLinkView, noticeLinkView})
        if (view != nullptr)
            view->setOnJSCallback(nullptr);
    // Returns to where the visit began: the start page if it came from there, otherwise the title
    // scene.
    korrin2d::Scene* next = fromStartPage ? StartPageScene::scene() : TitleScene::scene(false);
    korrin2d::Director::getInstance()->replaceScene(korrin2d::TransitionFade::create(kFadeSeconds, next));
}

void ContactScene::onKeyReleased(korrin2d::EventKeyboard::KeyCode keyCode, korrin2d::Event*) {
    // Acts on release and takes the same path as the button, including its guard against repeats.
    // The null sender is fine because the handler does not use it.
    if (keyCode == korrin2d::EventKeyboard::KeyCode::KEY_BACK)
        onClickBtnBack(nullptr);
}
