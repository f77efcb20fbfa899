/*
 * Picks a message, button picture and click handler from the stored result, then fills the frame
 * that BasePopup has opened. setErrorType must run before the opening animation ends, because
 * setPopupContent reads the type once, at that moment. A retry calls the receiver and closes the
 * popup; the other button ends the app through the director.
 */
#include "core/AppConfigErrorPopup.h"

#include "core/AudioManager.h"
#include "core/CustomMenu.h"
#include "core/LanguageManager.h"
#include "korrin2d/director/Director.h"
#include "korrin2d/scene/Label.h"

using korrin2d::Vec2;

namespace {

constexpr const char* kFont = "arial";
constexpr float kFontSize = 32;
constexpr float kMessageBelowBodyTop = 50;
constexpr float kButtonAboveBottom = 50;
const korrin2d::Color4B kMessageColor(139, 53, 22, 255);

// These sentences are handed to LocalizedString as lookup keys, so changing a character or a line
// break here changes the key as well as the wording.
constexpr const char* kDownloadFailed =
    "ダウンロードに失敗しました\nインターネット接続環境を確認して\n再度実行してください";
constexpr const char* kInvalidData = "不正なデータを検出しました。\nアプリを終了します。";
constexpr const char* kUnexpected = "予期せぬエラーが発生しました。\nアプリを終了します。";

}  // namespace

// init runs after construction, so the popupHeight override is already in force when BasePopup
// computes the frame size. A failed init deletes the popup by hand because it has not yet been
// given to autorelease.
AppConfigErrorPopup* AppConfigErrorPopup::create() {
    auto* popup = new AppConfigErrorPopup();
    if (!popup->init()) {
        delete popup;
        return nullptr;
    }
    popup->autorelease();
    return popup;
}

void AppConfigErrorPopup::setErrorType(_e_AppConfigResult_ type, AppConfigErrorPopupCallBack* cb) {
    m_errorType = type;
    m_callback.set(cb);
}

int AppConfigErrorPopup::popupHeight() {
    return POPUP_HEIGHT;
}

bool AppConfigErrorPopup::withRectangleAD() {
    return false;
}

// Starts from the unexpected-error choice and overrides it for known types, so an unforeseen
// value, even APP_CONFIG_RESULT_OK, ends in the exit button. Invalid data changes just the text
// and keeps that button.
void AppConfigErrorPopup::setPopupContent(korrin2d::Node* into) {
    const char* key = kUnexpected;
    const char* picture = kButtonOk;
    korrin2d::SEL_MenuHandler handler = menu_selector(AppConfigErrorPopup::onExitButton);
    if (m_errorType == APP_CONFIG_RESULT_DOWNLOAD_FAILED) {
        key = kDownloadFailed;
        picture = kButtonRetry;
        handler = menu_selector(AppConfigErrorPopup::onRetryButton);
    } else if (m_errorType == APP_CONFIG_RESULT_INVALID_DATA) {
        key = kInvalidData;
    }

    const float centreX = static_cast<float>(frameWidth / 2);
    const std::string text = LanguageManager::getInstance()->LocalizedString(key, "none");
    korrin2d::Label* message =
        korrin2d::Label::createWithTTF(text, kFont, kFontSize * scale, korrin2d::Size::ZERO,
                                       korrin2d::TextHAlignment::CENTER, korrin2d::TextVAlignment::CENTER);
    message->setTextColor(kMessageColor);
    message->setAnchorPoint(Vec2(0.5f, 0.5f));
    message->setPosition(Vec2(centreX, bodyHeight - kMessageBelowBodyTop * scale));
    into->addChild(message, MESSAGE_Z);

    CustomMenu* button = CustomMenu::create(picture, this, handler);
    if (button != nullptr) {
        button->setPosition(Vec2(centreX, marginBottom + kButtonAboveBottom * scale));
        into->addChild(button->getMenu());
    }
}

void AppConfigErrorPopup::onRetryButton(korrin2d::Ref* /*sender*/) {
    AudioManager::getInstance()->playSE(SE_OK);
    // The receiver may start a new request or open another popup; this one stays alive until it has closed.
    retain();
    // Without a live receiver the button merely closes the popup.
    if (AppConfigErrorPopupCallBack* receiver = m_callback.get("AppConfigErrorPopup::onRetryButton")) {
        receiver->onRetry();
    }
    dismiss();
    release();
}

void AppConfigErrorPopup::onExitButton(korrin2d::Ref* /*sender*/) {
    AudioManager::getInstance()->playSE(SE_OK);
    korrin2d::Director::getInstance()->end();
}
