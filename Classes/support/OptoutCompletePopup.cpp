/*
 * Shows the opt-out completion page in an overlay web view above a window body, with an OK button
 * that writes the user store to disk and ends the process. The page is loaded and made visible at
 * once, with no request beforehand to test it. The view is destroyed when the popup leaves the
 * tree and again from the destructor. Two static methods keep a stored flag and need no popup
 * instance.
 */
#include "support/OptoutCompletePopup.h"

#include "core/CustomMenu.h"
#include "core/LanguageManager.h"
#include "korrin2d/base/Log.h"
#include "korrin2d/director/Director.h"
#include "korrin2d/director/GLView.h"
#include "korrin2d/platform/Exit.h"
#include "korrin2d/scene/Sprite.h"
#include "korrin2d/storage/UserDefault.h"
#include "support/SupportWebPopup.h"

using korrin2d::Rect;
using korrin2d::Size;
using korrin2d::Vec2;

namespace {
const char* const kOkButton = "Common/sorelune_btn_ok.png";
const char* const kShownKey = "is_show_optout_complete";
}  // namespace

OptoutCompletePopup* OptoutCompletePopup::create(int height) {
    auto* popup = new OptoutCompletePopup();
    if (!popup->init(height)) {
        delete popup;
        return nullptr;
    }
    popup->autorelease();
    return popup;
}

OptoutCompletePopup::~OptoutCompletePopup() {
    SupportWebPopup::destroyView(webView);
}

// The height is ignored: popupHeight() answers 800 whatever the caller passes.
bool OptoutCompletePopup::init(int) {
    return BasePopup::init();
}

void OptoutCompletePopup::setPopupContent(korrin2d::Node* frame) {
    const Rect slice(0, 0, static_cast<float>(frameWidth), 2 * scale);
    korrin2d::Scale9Sprite* body = korrin2d::Scale9Sprite::create(kWindowBody, slice, slice);
    if (body == nullptr)
        body = korrin2d::Scale9Sprite::create();
    body->setContentSize(Size(static_cast<float>(frameWidth), static_cast<float>(bodyHeight)));
    body->setPosition(Vec2(frameWidth / 2.0f, frameHeight / 2.0f));
    frame->addChild(body);

    // The overlay is placed in screen pixels, the body in scene units, so sizes are multiplied by
    // t. With t = 2, a frameWidth of 564 and a bodyHeight of 600, the view is 1008 by 800; on a
    // 1280 by 1920 screen it starts at x 136 and y 960 - 400 - 160 = 400.
    const float t = SupportWebPopup::pixelsPerUnit();
    const korrin2d::GLView* glView = korrin2d::Director::getInstance()->getOpenGLView();
    const Size F = glView != nullptr ? glView->getFrameSize() : Size();
    const float width = t * (frameWidth - 60);
    const float height = t * (bodyHeight - 200);
    webView = korrin2d::WebViewOverlay::create();
    webView->setRect(static_cast<int>(F.width / 2 - width / 2),
                     static_cast<int>(F.height / 2 - height / 2 - 80 * t), static_cast<int>(width),
                     static_cast<int>(height));
    webView->loadURL(SupportWebPopup::pageUrl("url_optout_complete_link_android"));
    webView->setVisible(true);

    if (CustomMenu* ok = CustomMenu::create(kOkButton, this, menu_selector(OptoutCompletePopup::onClickOk))) {
        ok->setAnchorPoint(Vec2(0.5f, 0.5f));
        ok->setPosition(Vec2(frameWidth / 2.0f, 100 * t));
        frame->addChild(ok->getMenu());
    }
}

void OptoutCompletePopup::onExit() {
    SupportWebPopup::destroyView(webView);
    BasePopup::onExit();
}

void OptoutCompletePopup::onClickOk(korrin2d::Ref*) {
    // What the opt-out stored must survive the exit.
    korrin2d::UserDefault::getInstance()->flush();
    korrin2d::platform::exitProcess(0);
}

void OptoutCompletePopup::setShowOptoutCompletePopup(bool show) {
    const bool stored = !show;
    korrin2d::UserDefault::getInstance()->setBoolForKey(kShownKey, stored);
    korrin2d::log("setShowOptoutCompletePopup %d", stored ? 1 : 0);
}

// Returns the stored value as it stands: true before the setter has ever run, and false after
// setShowOptoutCompletePopup(true). Callers must allow for that inversion.
bool OptoutCompletePopup::isShowOptoutCompletePopup() {
    return korrin2d::UserDefault::getInstance()->getBoolForKey(kShownKey, true);
}
