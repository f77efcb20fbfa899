/*
 * Shows the outcome of a save-data transfer as a popup with a localised message and one or two
 * buttons. The result, receiver and exit flag given to setErrorType decide the text and the
 * handlers, so they must be set before setPopupContent runs. A result outside 1 to 14 is displayed
 * as the unexpected error, yet the receiver still gets the original value. The progress box is a
 * separate layer on the running scene, found again by its tag and removed when a result is laid
 * out.
 */
#include "takeover/TakeoverPopup.h"

#include <cstdio>

#include "core/AudioManager.h"
#include "core/CustomMenu.h"
#include "core/HostConfig.h"
#include "core/LanguageManager.h"
#include "core/PopupModalLayer.h"
#include "core/bridge/BrowserLauncher.h"
#include "korrin2d/director/Director.h"
#include "korrin2d/scene/Label.h"
#include "korrin2d/scene/Scene.h"
#include "takeover/TakeoverUtils.h"

using korrin2d::Vec2;

namespace {

const korrin2d::Color4B kTextColor(139, 53, 22, 255);
constexpr const char* kOk = "Common/sorelune_btn_ok.png";
constexpr const char* kAppEnds = "アプリを終了します";

// The key is the Japanese text itself, so editing a single character here changes what is looked
// up in the translations. The size is the font size before scaling and also the distance between
// lines.
struct Row {
    const char* key;
    int size;
};

Row rowOf(_e_TakeoverNetworkResult_ type) {
    switch (type) {
        case 1:
            return {"通信に失敗しました。\nインターネット接続環境を確認して\n再度実行してください", 26};
        case 2:
            return {"引継ぎデータがありません", 26};
        case 4:
            return {"引継ぎ済みのデータのため、\n引継ぎを行うことができません", 26};
        case 5:
            return {"他の端末で引継ぎ処理中のため、\nアプリを終了します", 26};
        case 6:
            return {"引継ぎ先が同じ端末のため、\n引継ぎを行うことができません", 26};
        case 7:
            return {"メンテナンス中です。\nしばらく時間をおいてから\n再度実行してください", 26};
        case 8:
            // The two "%s" are filled in order, ID first and password second, so a translation has
            // to keep that order.
            return {"引継ぎデータの登録が完了しました。\n\n登録ID: %s\n登録Password: %s", 26};
        case 9:
            return {"引継ぎが完了しました。\n※古い端末ではプレイできませんので\nアンインストールしてください",
                    26};
        case 10:
            return {"引継ぎ済みの端末のため、\nアプリを終了します", 26};
        case 11:
            return {
                "他の端末で引継がれたデータのため、\nこの端末ではプレイできません。\nアンインストールしてくだ"
                "さい",
                26};
        case 12:
            return {
                "最新のアプリがあります。\nアップデートをして下さい。\n\n***** 注意 "
                "*****\nアンインストールするとデータが消え"
                "るので\nアンインストールしないで下さい",
                24};
        case 13:
            return {
                "使用できない引継ぎ用のIDとPasswordが\n設定されているため、\nデータの保存ができませんでした。"
                "\n\n引継ぎ用IDとPa"
                "sswardを再設定してください",
                22};
        case 14:
            return {"引継ぎ機能はAndroidからiOSへの引継ぎはできません。", 22};
        default:
            return {"予期せぬエラーが発生しました。\nアプリを終了します", 26};
    }
}

// Success, 0, is outside the range as well and is shown as the unexpected error.
_e_TakeoverNetworkResult_ shownType(_e_TakeoverNetworkResult_ type) {
    return type >= 1 && type <= 14 ? type : TAKEOVER_RESULT_UNEXPECTED_ERROR;
}

std::string localized(const char* key) {
    return LanguageManager::getInstance()->LocalizedString(key, "none");
}

// Lines at every "\n"; empty lines keep their place, a final break adds none.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    size_t from = 0;
    // "a\n\nb\n" gives "a", "" and "b": the last break moves from to the end of the text and the
    // loop stops. An empty text gives no lines.
    while (from < text.size()) {
        const size_t brk = text.find('\n', from);
        if (brk == std::string::npos) {
            lines.push_back(text.substr(from));
            break;
        }
        lines.push_back(text.substr(from, brk - from));
        from = brk + 1;
    }
    return lines;
}

std::string fillTwo(const std::string& format, const std::string& a, const std::string& b) {
    // The format is a localised text: only its own two "%s" are filled, anything else is kept as text.
    std::string out;
    int filled = 0;
    for (size_t i = 0; i < format.size(); ++i) {
        // Scans by hand instead of using printf, so a stray "%" in a translation cannot ask for an
        // argument that is not there. Inserted values are not scanned again, so an ID containing
        // "%s" stays as typed.
        if (format[i] == '%' && i + 1 < format.size() && format[i + 1] == 's' && filled < 2) {
            out += filled == 0 ? a : b;
            ++filled;
            // Steps over the "s"; the loop's own increment steps over the "%".
            ++i;
        } else {
            out += format[i];
        }
    }
    return out;
}

}  // namespace

// The popup comes back autoreleased, so a caller that wants to keep it must add it to a parent or
// retain it. Returns null when init fails.
TakeoverPopup* TakeoverPopup::create(int popupHeight) {
    auto* popup = new TakeoverPopup();
    if (!popup->init(popupHeight)) {
        delete popup;
        return nullptr;
    }
    popup->autorelease();
    return popup;
}

bool TakeoverPopup::init(int popupHeight) {
    // Stored before the base init so that anything called from there already finds the height.
    height = popupHeight;
    return BasePopup::init();
}

// Keeps the receiver as a plain pointer, so it must stay alive while the buttons can be pressed.
// Null is allowed; the handlers check for it. Returns the popup so calls can be chained.
TakeoverPopup* TakeoverPopup::setErrorType(_e_TakeoverNetworkResult_ type, TakeoverPopupCallBack* receiver,
                                           bool exit) {
    errorType = type;
    callBack = receiver;
    exitApp = exit;
    return this;
}

std::string TakeoverPopup::storePageUrl() {
    // No slash is added between the two parts, so kStorePath has to begin with one.
    return "https://" + HostConfig::storeHost() + kStorePath;
}

std::vector<std::string> TakeoverPopup::messageLines(_e_TakeoverNetworkResult_ type, bool exit,
                                                     int* fontSize) {
    const _e_TakeoverNetworkResult_ shown = shownType(type);
    const Row row = rowOf(shown);
    std::string text = localized(row.key);
    if (shown == TAKEOVER_RESULT_REGIST_DONE) {
        text = fillTwo(text, TakeoverUtils::getUserInputId(), TakeoverUtils::getUserInputPassword());
    }
    // These are the three results whose OK button follows the exit flag in setPopupContent, so the
    // added line and the button's action must change together.
    if (exit && (shown == 1 || shown == 2 || shown == 4)) {
        text += "\n" + localized(kAppEnds);
    }
    // A caller that only needs the text may pass null.
    if (fontSize != nullptr) {
        *fontSize = row.size;
    }
    return linesOf(text);
}

void TakeoverPopup::setPopupContent(korrin2d::Node* into) {
    removeProgressPopup();
    const _e_TakeoverNetworkResult_ shown = shownType(errorType);
    int size = 26;
    const std::vector<std::string> lines = messageLines(errorType, exitApp, &size);
    const float s = scale;
    const float centreX = 564 * s / 2;
    // The registration message sits 30 units higher than the others to make room for its second
    // button. At a height of 400 and scale 1 the centre is 400 - 60 - 20 = 320, otherwise 290.
    const float centreY = (popupHeight() - 60 - (shown == TAKEOVER_RESULT_REGIST_DONE ? 20 : 50)) * s;
    const float n = static_cast<float>(lines.size());
    for (size_t i = 0; i < lines.size(); ++i) {
        korrin2d::Label* label = korrin2d::Label::createWithTTF(
            lines[i], "arial", size * s, korrin2d::Size::ZERO, korrin2d::TextHAlignment::CENTER);
        label->setTextColor(kTextColor);
        label->setAnchorPoint(Vec2(0.5f, 0.5f));
        // Spreads the lines evenly around centreY with the first one at the highest y. Three lines
        // of size 26 at scale 1 get offsets of 26, 0 and -26; two lines get 13 and -13.
        label->setPosition(Vec2(centreX, centreY + ((n - 1) / 2 - static_cast<float>(i)) * size * s));
        into->addChild(label, 1);
    }

    // The y is unscaled and gets 30 added, so 50 ends up at 80 and 116 at 146 at scale 1. A button
    // that cannot be created is left out and the rest of the popup still appears.
    auto addButton = [&](const char* picture, korrin2d::SEL_MenuHandler handler, float y) {
        CustomMenu* button = CustomMenu::create(picture, this, handler);
        if (button != nullptr) {
            button->setAnchorPoint(Vec2(0.5f, 0.5f));
            button->setPosition(Vec2(centreX, (30 + y) * s));
            into->addChild(button->getMenu());
        }
    };
    // Switches on the mapped result, so unknown values take the unexpected-error branch.
    switch (shown) {
        case TAKEOVER_RESULT_REGIST_DONE:
            addButton("Common/sorelune_btn_send_to_mail.png", menu_selector(TakeoverPopup::onClickSendMail),
                      116);
            addButton("Common/sorelune_btn_cancel.png", menu_selector(TakeoverPopup::onClickClose), 30);
            return;
        case TAKEOVER_RESULT_APP_OUTDATED:
            addButton(kOk, menu_selector(TakeoverPopup::onGotoAppDLPage), 50);
            return;
        case TAKEOVER_RESULT_CONNECTION_FAILED:
        case TAKEOVER_RESULT_NO_DATA:
        case TAKEOVER_RESULT_ALREADY_TRANSFERRED:
            addButton(kOk,
                      exitApp ? menu_selector(TakeoverPopup::onClickExit)
                              : menu_selector(TakeoverPopup::onClickClose),
                      50);
            return;
        // These results end the app whatever the exit flag says.
        case TAKEOVER_RESULT_UNEXPECTED_ERROR:
        case TAKEOVER_RESULT_TRANSFERRING_ELSEWHERE:
        case TAKEOVER_RESULT_DEVICE_ALREADY_TRANSFERRED:
        case TAKEOVER_RESULT_DATA_MOVED:
            addButton(kOk, menu_selector(TakeoverPopup::onClickExit), 50);
            return;
        // Reached by 6, 7, 9, 13 and 14, which only close the popup.
        default:
            addButton(kOk, menu_selector(TakeoverPopup::onClickClose), 50);
            return;
    }
}

// The box belongs to the scene running at this moment; without one nothing is shown. After a scene
// change removeProgressPopup looks in the new scene and does not find it.
void TakeoverPopup::showProgressPopup(std::string text) {
    korrin2d::Scene* scene = korrin2d::Director::getInstance()->getRunningScene();
    if (scene == nullptr) {
        return;
    }
    PopupModalLayer* box = PopupModalLayer::create();
    box->setText(std::move(text));
    box->setType(POPUP_TYPE_MESSAGE);
    box->setRectAdShow(false);
    box->setCallBack(nullptr);
    scene->addChild(box, kProgressZ, kProgressTag);
    box->exec();
}

void TakeoverPopup::removeProgressPopup() {
    korrin2d::Scene* scene = korrin2d::Director::getInstance()->getRunningScene();
    // Doing nothing when there is no box lets setPopupContent call this every time.
    if (scene != nullptr && scene->getChildByTag(kProgressTag) != nullptr) {
        scene->removeChildByTag(kProgressTag, true);
    }
}

// Ends the app without telling the receiver or dismissing the popup.
void TakeoverPopup::onClickExit(korrin2d::Ref* /*sender*/) {
    AudioManager::getInstance()->playSE(SE_OK);
    korrin2d::Director::getInstance()->end();
}

void TakeoverPopup::onClickClose(korrin2d::Ref* /*sender*/) {
    AudioManager::getInstance()->playSE(SE_OK);
    // The receiver may drop the last other reference to the popup during its callback. This extra
    // one keeps the object alive through dismiss, and release comes last because no member may be
    // touched after it.
    retain();
    if (callBack != nullptr) {
        callBack->onClose(errorType);
    }
    dismiss();
    release();
}

// Does not dismiss, so the ID and password stay on screen and the mail can be sent again until the
// cancel button is pressed.
void TakeoverPopup::onClickSendMail(korrin2d::Ref* /*sender*/) {
    AudioManager::getInstance()->playSE(SE_OK);
    if (callBack != nullptr) {
        callBack->onSendMail(errorType);
    }
}

// Leaves the popup open behind the browser, so OK can be pressed again on return.
void TakeoverPopup::onGotoAppDLPage(korrin2d::Ref* /*sender*/) {
    AudioManager::getInstance()->playSE(SE_OK);
    Korrin2dExt::BrowserLauncher::launchUrl(storePageUrl().c_str());
}

void TakeoverPopup::onClickRetry(korrin2d::Ref* /*sender*/) {
    AudioManager::getInstance()->playSE(SE_OK);
    // Held across the callback and dismiss for the same reason as in onClickClose.
    retain();
    if (callBack != nullptr) {
        callBack->onRetry(errorType);
    }
    dismiss();
    release();
}
