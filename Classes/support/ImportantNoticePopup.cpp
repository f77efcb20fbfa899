/*
 * Prepares a notice page out of sight, then lets its version number decide whether the player sees
 * it. setPopupContent() builds the hidden content and a hidden web view; show() requests the same
 * address, and the completion handler compares the version in the answer with the stored one. It
 * then either reveals both or closes the popup unseen. `closing` is shared by these paths, so late
 * answers, repeated taps and page messages do not act on a popup that is on its way out.
 */
#include "support/ImportantNoticePopup.h"

#include "core/AudioManager.h"
#include "support/LiveWebView.h"
#include "support/SupportWebPopup.h"
#include "core/CustomMenu.h"
#include "core/PageValue.h"
#include "core/RemoteTextList.h"
#include "core/bridge/BrowserLauncher.h"
#include "korrin2d/base/Log.h"
#include "korrin2d/director/Director.h"
#include "korrin2d/director/GLView.h"
#include "korrin2d/network/HttpClient.h"
#include "korrin2d/network/HttpRequest.h"
#include "korrin2d/network/HttpResponse.h"
#include "korrin2d/platform/WebViewOverlay.h"
#include "korrin2d/scene/Label.h"
#include "korrin2d/scene/Layer.h"
#include "korrin2d/scene/Menu.h"
#include "korrin2d/scene/Sprite.h"
#include "korrin2d/storage/UserDefault.h"
#include "scenes/StartPageScene.h"
#include "support/ContactGuidancePopup.h"
#include "support/TermsOfServicePopup.h"

using korrin2d::Vec2;

namespace {

constexpr size_t kSchemeLength = 10;  // "korrin2dx:"
const korrin2d::Color4B kLabelColor(139, 53, 22, 255);

korrin2d::UserDefault* store() {
    return korrin2d::UserDefault::getInstance();
}

// Whether `prefix` stands at `at`; a message shorter than that holds no such prefix.
bool startsWith(const std::string& text, size_t at, const char* prefix) {
    const size_t length = std::char_traits<char>::length(prefix);
    // The length test must come first, because the sizes are unsigned: for a text of 4 characters
    // and `at` 10, 4 - 10 would wrap to a huge number and pass the second test.
    return at <= text.size() && text.size() - at >= length && text.compare(at, length, prefix) == 0;
}

korrin2d::MenuItem* checkbox(const char* picture) {
    // Both states use the same picture, so pressing the box does not change its look; the tick
    // comes from switching between two such items.
    korrin2d::Sprite* normal = korrin2d::Sprite::create(picture);
    korrin2d::Sprite* selected = korrin2d::Sprite::create(picture);
    korrin2d::MenuItem* item = korrin2d::MenuItemSprite::create(normal, selected);
    item->setScale(0.8f);
    return item;
}

}  // namespace

ImportantNoticePopup* ImportantNoticePopup::create() {
    auto* popup = new ImportantNoticePopup();
    if (!popup->init()) {
        delete popup;
        return nullptr;
    }
    popup->autorelease();
    return popup;
}

ImportantNoticePopup::~ImportantNoticePopup() {
    destroyWebView();
}

void ImportantNoticePopup::onExit() {
    // The native view is not part of the scene tree, so it has to be taken down here. The
    // destructor's later call finds a null pointer and does nothing.
    destroyWebView();
    FullScreenBasePopup::onExit();
}

void ImportantNoticePopup::show() {
    // The base shows the popup before the request goes out: the completion handler ignores an
    // answer that finds no parent, and the content would then stay hidden.
    FullScreenBasePopup::show();
    korrin2d::HttpRequest* request = korrin2d::HttpRequest::create();
    request->setRequestType(korrin2d::HttpRequest::Type::GET);
    request->setUrl(RemoteTextList::pageAddressOf(kPageUrlKey));
    request->setResponseCallback(this,
                                 httpresponse_selector(ImportantNoticePopup::onNoticeHttpRequestCompleted));
    korrin2d::HttpClient::getInstance()->send(request);
}

void ImportantNoticePopup::setPopupContent(korrin2d::Node* frame) {
    content = frame;
    // Stays hidden until the version is known, so a notice that turns out to be already dismissed
    // does not flash up.
    content->setVisible(false);
    setEnableAdControl(false);
    const float s = scale;
    const int w = static_cast<int>(winSize.width);
    const float centreX = static_cast<float>(w / 2);

    korrin2d::Sprite* background = korrin2d::Sprite::create("Start/sorelune_startpage_bg.png");
    if (background != nullptr) {
        background->setPosition(
            Vec2(background->getContentSize().width * 0.5f, background->getContentSize().height * 0.5f));
        content->addChild(background);
    }
    content->addChild(
        korrin2d::LayerColor::create(korrin2d::Color4B(0, 0, 0, 128), winSize.width, winSize.height));

    SupportWebPopup::addNoticeWindow(content, centreX, 930, 180, 210, 720, s);

    korrin2d::WebViewOverlay::setDelegate(this);
    webView = korrin2d::WebViewOverlay::create();
    const korrin2d::GLView* view = korrin2d::Director::getInstance()->getOpenGLView();
    const korrin2d::Size pixels = view->getFrameSize();
    // Screen pixels per design unit, needed because the overlay is placed in screen pixels. With a
    // 1280 by 1920 frame, a design width of 640 and s = 1, r is 2: the view is 1000 by 1080 at x
    // 140 and y (1920 - 1080) / 2 - 160 = 260.
    const float r = pixels.width / view->getDesignResolutionSize().width;
    const int viewWidth = static_cast<int>(500 * r);
    const int viewHeight = static_cast<int>((720 * s - 180) * r);
    webView->setRect(static_cast<int>((pixels.width - viewWidth) / 2),
                     static_cast<int>((pixels.height - viewHeight) / 2 - 80 * r), viewWidth, viewHeight);
    // Emptied before loading, so that the view does not show an older cached page than the one
    // whose version the request reads.
    webView->clearCache();
    webView->loadURL(RemoteTextList::pageAddressOf(kPageUrlKey));
    webView->setVisible(false);

    clearItem = checkbox("Common/btn_checkbox_off.png");
    tickedItem = checkbox("Common/btn_checkbox_on.png");
    // The empty box is listed first and is therefore the starting state, which agrees with
    // `neverShowTicked` being false at first.
    korrin2d::MenuItemToggle* toggle = korrin2d::MenuItemToggle::createWithTarget(
        this, menu_selector(ImportantNoticePopup::onToggleNeverShow), clearItem, tickedItem, nullptr);
    korrin2d::Menu* tickMenu = korrin2d::Menu::create();
    tickMenu->setContentSize(korrin2d::Size(100 * s, 100 * s));
    // At s = 1 this lies 169.2 left of the centre and at height 180 + 54 = 234.
    tickMenu->setPosition(Vec2(centreX + (564 * s * 0.5f) * -0.6f, 180 * s + 30 * s * 1.8f));
    toggle->setPosition(Vec2::ZERO);
    tickMenu->addChild(toggle);
    content->addChild(tickMenu);

    korrin2d::Label* label =
        korrin2d::Label::createWithSystemFont("このお知らせを表示しない", "Helvetica", 28 * s,
                                              korrin2d::Size(600 * s, 0), korrin2d::TextHAlignment::CENTER);
    label->setTextColor(kLabelColor);
    label->setAnchorPoint(Vec2(0.5f, 0.0f));
    label->setPosition(Vec2(centreX + 30, 210 * s));
    content->addChild(label);

    CustomMenu* close = CustomMenu::create("Common/sorelune_btn_x_close.png", this,
                                           menu_selector(ImportantNoticePopup::onClickBtnClose));
    if (close != nullptr) {
        close->setAnchorPoint(Vec2(0.6f, 0.5f));
        // 282 is half of the 564 used for the tick box above, which puts the button at the
        // window's right edge.
        close->setPosition(Vec2(centreX + 282 * s, 960 * s));
        content->addChild(close->getMenu());
    }
}

void ImportantNoticePopup::onToggleNeverShow(korrin2d::Ref* sender) {
    auto* toggle = dynamic_cast<korrin2d::MenuItemToggle*>(sender);
    // Reads the state from the toggle's current item instead of flipping the flag, so the two
    // cannot drift apart. A sender that is not a toggle counts as unticked.
    neverShowTicked = toggle != nullptr && toggle->getSelectedItem() == tickedItem;
}

void ImportantNoticePopup::onNoticeHttpRequestCompleted(korrin2d::HttpClient* /*client*/,
                                                        korrin2d::HttpResponse* response) {
    korrin2d::log("ImportantNoticePopup::onNoticeHttpRequestCompleted()");
    if (closing || getParent() == nullptr) {
        return;
    }
    // Without a readable page there is no version to compare, so the popup goes away instead of
    // showing an empty window.
    if (!RemoteTextList::isReadable(response)) {
        korrin2d::log("ImportantNoticePopup:: おしらせデータ取得失敗");
        closeUnseen();
        return;
    }
    noticeVersion = readPageValue(RemoteTextList::bodyOf(response), "version");
    korrin2d::log("ImportantNoticePopup notice_version [%d]", noticeVersion);
    // Must be built the same way as the key onClickBtnClose() writes, or a dismissed notice would
    // come back.
    const std::string key = languageKey(kLastVersionKey);
    const int stored = store()->getIntegerForKey(key.c_str(), 0);
    korrin2d::log("ImportantNoticePopup:: getLastNoticeVersion %s", key.c_str());
    // Strictly newer: with 3 stored, version 3 closes unseen and version 4 is shown. With nothing
    // stored the default is 0, so versions from 1 up appear.
    if (noticeVersion > stored) {
        korrin2d::log("ImportantNoticePopup::  お知らせ表示");
        content->setVisible(true);
        if (webView != nullptr) {
            webView->setVisible(true);
        }
        return;
    }
    korrin2d::log("ImportantNoticePopup::  お知らせ表示なし");
    closeUnseen();
}

// Closes without the player's doing: no sound is played, and the stored version and the guidance
// setting stay as they were.
void ImportantNoticePopup::closeUnseen() {
    closing = true;
    StartPageScene::isFront = true;
    destroyWebView();
    dismiss();
}

void ImportantNoticePopup::onClickBtnClose(korrin2d::Ref* /*sender*/) {
    StartPageScene::isFront = true;
    korrin2d::log("ImportantNoticePopup::onClickBtnClose");
    korrin2d::log("ImportantNoticePopup::is_never_show_checked : %d", neverShowTicked ? 1 : 0);
    korrin2d::log("ImportantNoticePopup:: setShowContainerGuidance %d", neverShowTicked ? 0 : 1);
    // With the box ticked on version 4, the guidance setting becomes false and 4 is stored, so
    // this notice stays away until version 5. Unticked, the setting becomes true and the stored
    // version is left alone, so the same notice appears at the next start.
    store()->setBoolForKey(kShowGuidanceKey, !neverShowTicked);
    if (neverShowTicked) {
        const std::string key = languageKey(kLastVersionKey);
        korrin2d::log("ImportantNoticePopup:: setLastNoticeVersion %s", key.c_str());
        store()->setIntegerForKey(key.c_str(), noticeVersion);
    }
    // The choice above is saved before this test; the guard covers the sound and the dismissal,
    // which must not run twice.
    if (closing) {
        return;
    }
    closing = true;
    AudioManager::getInstance()->playSE(SE_CANCEL);
    destroyWebView();
    dismiss();
}

void ImportantNoticePopup::callbackFromJS(korrin2d::WebViewOverlay* /*view*/, const std::string& message) {
    // This test comes first, so a message that contains "http" cannot open the guidance popup,
    // even if it also names "show_container_popup".
    if (message.find("http") != std::string::npos) {
        // Only a link to a web address leaves the app; any other message naming "http" is dropped.
        if (startsWith(message, kSchemeLength, "http://") || startsWith(message, kSchemeLength, "https://")) {
            Korrin2dExt::BrowserLauncher::launchUrl(message.c_str());
        }
        return;
    }
    // substr() throws when its start lies beyond the end, so a message of ten characters or fewer
    // becomes an empty string and matches no command.
    const std::string rest = message.size() > kSchemeLength ? message.substr(kSchemeLength) : std::string();
    korrin2d::log("ImportantNoticePopup::  ++++++++++callbackFromJS %s", rest.c_str());
    // No guidance popup is opened over a notice that is already being dismissed.
    if (closing || rest.find("show_container_popup") == std::string::npos) {
        return;
    }
    ContactGuidancePopup* guidance = ContactGuidancePopup::create(ContactGuidancePopup::kPopupHeight);
    if (guidance != nullptr) {
        guidance->parentNode = this;
        guidance->show();
    }
}

void ImportantNoticePopup::destroyWebView() {
    // If the plug-in has already freed the view, the pointer is just dropped. Clearing it
    // afterwards lets the close button, onExit() and the destructor each call this in turn.
    if (korrin2d::WebViewOverlay* view = liveWebView(webView)) {
        view->setVisible(false);
        view->destroy();
    }
    webView = nullptr;
}
