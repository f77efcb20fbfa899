/*
 * Takes a language pick from the native list through confirmation to the point where the language
 * is applied and the next scene starts. onSelectedLang only leaves the pick in two statics; the
 * running scene's update finds it and opens LangChangePopup, with the scene as its listener. OK
 * there leads to LangChangeFinishPopup, and the language is stored only when that second popup's
 * own OK is tapped. fromMenu is handed on to both popups, as isChange in the second, and separates
 * a change made from the menu from the first choice at start.
 */
#include "scenes/LangSelectScene.h"

#include <string>

#include "ad/AdManager.h"
#include "core/AudioManager.h"
#include "core/CustomMenu.h"
#include "core/LanguageManager.h"
#include "core/Utility.h"
#include "core/bridge/CommonBridge.h"
#include "korrin2d/base/Log.h"
#include "korrin2d/base/ProcessState.h"
#include "korrin2d/director/Director.h"
#include "korrin2d/director/Transition.h"
#include "korrin2d/platform/Exit.h"
#include "korrin2d/scene/Label.h"
#include "korrin2d/scene/Menu.h"
#include "korrin2d/scene/Scene.h"
#include "korrin2d/storage/UserDefault.h"
#include "download/SImageDLManager.h"
#include "scenes/OpeningScene.h"
#include "scenes/StartPageScene.h"
#include "scenes/TitleScene.h"

using korrin2d::Color3B;
using korrin2d::Color4B;
using korrin2d::Vec2;

namespace {

const Color4B kBackground(246, 221, 154, 255);
const Color3B kTextColor(139, 53, 22);
const char* const kFont = "arial";
const char* const kOkButton = "Common/sorelune_btn_ok.png";
const char* const kCancelButton = "Common/sorelune_btn_cancel.png";
const char* const kAskFromMenu =
    "%s\nに設定します。\nよろしいですか？\n※設定すると画像のダウンロードが始まります";
const char* const kAskFirstStart = "%s\nに設定します。\nよろしいですか？";
const char* const kSet = "%s\nに設定しました。";
const char* const kRestart = "言語設定を反映するために\nアプリを終了します。";
// Prefix of a stored integer's key; consentCode supplies the ending, so English gives
// last_privacy_policy_version_en.
const char* const kPrivacyVersionKey = "last_privacy_policy_version_";
constexpr float kLeaveFade = 0.5f;
constexpr float kRestartChoiceFade = 0.3f;
constexpr float kButtonScale = 0.8f;
constexpr float kCentreX = 282;

// A translation keeps the "%s" of its key; the language's name goes in as text, never as a format.
std::string withLanguage(const char* key, int language) {
    // The Japanese text is itself the lookup key, so editing one of the constants above also
    // changes which translation is looked up.
    LanguageManager* languages = LanguageManager::getInstance();
    return replace(languages->LocalizedString(key, "none"), "%s", languages->getLangString(language));
}

// The language code of the consent key: "en" for 0, "fr" for 3, "de" for every other id.
const char* consentCode(int language) {
    if (language == LanguageManager::LANGUAGE_ENGLISH)
        return "en";
    if (language == LanguageManager::LANGUAGE_FRENCH)
        return "fr";
    return "de";
}

// The anchor is the middle of the label, so y is the centre of the text block, not its top. A
// width of 0 leaves the label's width alone; a positive one is set so that long text can wrap.
korrin2d::Label* addText(korrin2d::Node* frame, const std::string& text, float fontSize, float y,
                         float width = 0) {
    korrin2d::Label* label = korrin2d::Label::createWithTTF(text, kFont, fontSize);
    if (width > 0)
        label->setWidth(width);
    label->setAlignment(korrin2d::TextHAlignment::CENTER);
    label->setColor(kTextColor);
    label->setAnchorPoint(Vec2(0.5f, 0.5f));
    label->setPosition(kCentreX, y);
    frame->addChild(label, 1);
    return label;
}

// Position and scale go to the menu that holds the button, not to the button itself. The position
// is not scaled along with the menu, so a caller that shrinks a button multiplies the coordinates
// itself.
void addButton(korrin2d::Node* frame, const char* picture, korrin2d::Ref* target,
               korrin2d::SEL_MenuHandler handler, const Vec2& at, float buttonScale) {
    CustomMenu* button = CustomMenu::create(picture, target, handler);
    button->setAnchorPoint(Vec2(0.5f, 0.5f));
    korrin2d::Menu* menu = button->getMenu();
    menu->setPosition(at);
    menu->setScale(buttonScale);
    frame->addChild(menu);
}

void fadeTo(float seconds, korrin2d::Scene* scene) {
    korrin2d::Director::getInstance()->replaceScene(korrin2d::TransitionFade::create(seconds, scene));
}

// Two-phase creation of a popup made by its own class.
template <class Popup>
Popup* initPopup(Popup* popup) {
    // Calls BasePopup's init by name, without virtual dispatch. A popup that fails is deleted here
    // because it has not yet entered the autorelease pool; create then hands the null on, which is
    // why callers test the result before show().
    if (!popup->BasePopup::init()) {
        delete popup;
        return nullptr;
    }
    popup->autorelease();
    return popup;
}

}  // namespace

// --- the screen ------------------------------------------------------------------------------------------

int LangSelectScene::selected_lang = 0;
bool LangSelectScene::req_update_lang = false;

// registeredIn remembers the generation of the last registration, so repeated calls within one
// generation return early and a new generation registers the reset again. Both init and
// onSelectedLang call this, as either may be the first to touch the statics.
void LangSelectScene::registerStatics() {
    static unsigned int registeredIn = ~0u;
    if (registeredIn == korrin2d::ProcessState::generation())
        return;
    registeredIn = korrin2d::ProcessState::generation();
    korrin2d::ProcessState::registerTeardown("LangSelectScene", [] {
        selected_lang = 0;
        req_update_lang = false;
    });
}

// If the layer can't be created, the scene is still returned, just without a layer in it.
korrin2d::Scene* LangSelectScene::scene(bool fromMenu) {
    korrin2d::Scene* scene = korrin2d::Scene::create();
    if (LangSelectScene* layer = create(fromMenu)) {
        layer->setTag(LAYER_TAG);
        scene->addChild(layer);
    }
    return scene;
}

LangSelectScene* LangSelectScene::create(bool fromMenu) {
    auto* layer = new LangSelectScene();
    if (!layer->init(fromMenu)) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

// A second pick before the next update overwrites the first, so a single popup opens, for the
// later language.
void LangSelectScene::onSelectedLang(int language) {
    registerStatics();
    selected_lang = language;
    req_update_lang = true;
}

bool LangSelectScene::init(bool menu) {
    if (!Layer::init())
        return false;
    registerStatics();
    back_pressed = false;
    fromMenu = menu;
    // Drops a pick left over from before, so that the new screen opens no popup until the list
    // reports again.
    req_update_lang = false;
    korrin2d::Director* director = korrin2d::Director::getInstance();
    // Relates the window to a layout 640 wide: a width of 1280 gives a factor of 0.5 here and a
    // layout_scale of 2 below.
    director->setContentScaleFactor(640 / director->getWinSize().width);
    winSize = director->getWinSize();
    layout_scale = winSize.width / 640;

    if (fromMenu)
        AdManager::getInstance()->setVisibleImobileTextPopup(true);

    korrin2d::LayerColor* background =
        korrin2d::LayerColor::create(kBackground, winSize.width, winSize.height);
    background->setPosition(0, 0);
    addChild(background, 0);
    // Two black bands, 100 high, at the top and bottom edges; with a height of 960 they start at
    // 860 and 0. They appear only when coming from the menu, the same case in which onEnter shows
    // the ad header and footer.
    if (fromMenu) {
        for (float y : {winSize.height - 100, 0.0f}) {
            korrin2d::LayerColor* band =
                korrin2d::LayerColor::create(Color4B(0, 0, 0, 255), winSize.width, 100);
            band->setPosition(0, y);
            addChild(band, 1);
        }
    }
    return true;
}

void LangSelectScene::onEnter() {
    Layer::onEnter();
    LanguageManager::getInstance()->showSelectLangView();
    if (fromMenu) {
        AdManager::getInstance()->showAdmobHeader();
        AdManager::getInstance()->showAdmobFooter();
    }
    setKeyboardEnabled(true);
}

// Polling starts only when the transition into the scene is over, so update opens no popup and
// starts no scene change during it. A pick that arrives earlier waits in req_update_lang, which
// init cleared before onEnter opened the list.
void LangSelectScene::onEnterTransitionDidFinish() {
    Layer::onEnterTransitionDidFinish();
    scheduleUpdate();
}

void LangSelectScene::onExit() {
    setKeyboardEnabled(false);
    Layer::onExit();
}

void LangSelectScene::onKeyReleased(korrin2d::EventKeyboard::KeyCode keyCode, korrin2d::Event* event) {
    if (keyCode == korrin2d::EventKeyboard::KeyCode::KEY_BACK)
        onBtnBack(nullptr);
}

// Only notes the request; update acts on it. sender is not read, so the key handler can pass null.
void LangSelectScene::onBtnBack(korrin2d::Ref* sender) {
    korrin2d::log("LangSelectScene::onBtnBack");
    back_pressed = true;
}

void LangSelectScene::update(float dt) {
    if (back_pressed) {
        back_pressed = false;
        if (fromMenu) {
            // Stops the polling, so another press of the back key during the fade can't start a
            // second scene change.
            unscheduleUpdate();
            fadeTo(kLeaveFade, TitleScene::scene(false));
        } else {
            CommonBridge::showAidExit();
        }
    }
    if (req_update_lang) {
        // Cleared before the popup is made, so one pick leads to at most one popup; if create
        // returns null, the pick is dropped.
        req_update_lang = false;
        if (LangChangePopup* popup = LangChangePopup::create(this, selected_lang, fromMenu))
            popup->show();
    }
}

// The confirmed pick is not applied yet. The two stored character ids go back to 0, and
// selected_lang is passed to the result popup, whose OK stores the language.
void LangSelectScene::onClickOk() {
    korrin2d::log("LangSelectScene::onClickOk()");
    korrin2d::UserDefault* store = korrin2d::UserDefault::getInstance();
    store->setIntegerForKey("select_character_id", 0);
    store->setIntegerForKey("select_event_character_id", 0);
    if (LangChangeFinishPopup* popup = LangChangeFinishPopup::create(selected_lang, fromMenu))
        popup->show();
}

void LangSelectScene::onClickCancel() {
    korrin2d::log("LangSelectScene::onClickCancel()");
    if (fromMenu) {
        fadeTo(kLeaveFade, TitleScene::scene(false));
        return;
    }
    // On the first start, cancel means choosing again: a fresh copy of this scene is loaded, and
    // its onEnter opens the list anew.
    fadeTo(kRestartChoiceFade, LangSelectScene::scene(false));
}

// --- the confirmation ------------------------------------------------------------------------------------

LangChangePopup* LangChangePopup::create(LangChangePopupListener* listener, int language, bool fromMenu) {
    LangChangePopup* popup = initPopup(new LangChangePopup());
    // The fields are filled after init, so init itself sees only the defaults, such as language
    // -1. The listener is kept as a plain pointer and is not owned, so it must live until the
    // popup has been answered.
    if (popup) {
        popup->listener = listener;
        popup->language = language;
        popup->fromMenu = fromMenu;
    }
    return popup;
}

void LangChangePopup::setPopupContent(korrin2d::Node* frame) {
    // The question asked from the menu has a fourth line, about the image download, and its centre
    // lies 20 higher: with a bodyHeight of 300 it is at 220 instead of 200.
    addText(frame, withLanguage(fromMenu ? kAskFromMenu : kAskFirstStart, language), 28,
            bodyHeight - (fromMenu ? 80 : 100), 500);
    // The coordinates are scaled by 0.8 like the buttons: OK lands at x 353.6, from (282 + 160) *
    // 0.8, and Cancel at 89.6, from (282 - 170) * 0.8.
    const float y = (marginBottom - 50) * kButtonScale;
    addButton(frame, kOkButton, this, menu_selector(LangChangePopup::onClickOk),
              Vec2((kCentreX + 160) * kButtonScale, y), kButtonScale);
    addButton(frame, kCancelButton, this, menu_selector(LangChangePopup::onClickCancel),
              Vec2((kCentreX - 170) * kButtonScale, y), kButtonScale);
}

void LangChangePopup::onClickOk(korrin2d::Ref* sender) {
    AudioManager::getInstance()->playSE(SE_OK);
    retain();  // the listener may replace the scene; this popup closes itself afterwards
    if (listener)
        listener->onClickOk();
    dismiss();
    release();
}

void LangChangePopup::onClickCancel(korrin2d::Ref* sender) {
    AudioManager::getInstance()->playSE(SE_CANCEL);
    // Needed here as well, since the scene's onClickCancel starts a scene change on both of its
    // paths.
    retain();
    if (listener)
        listener->onClickCancel();
    dismiss();
    release();
}

// --- the result ------------------------------------------------------------------------------------------

LangChangeFinishPopup* LangChangeFinishPopup::create(int language, bool isChange) {
    LangChangeFinishPopup* popup = initPopup(new LangChangeFinishPopup());
    if (popup) {
        popup->language = language;
        popup->isChange = isChange;
        popup->previousLanguage = LanguageManager::getInstance()->getSelectedLanguage();
    }
    return popup;
}

void LangChangeFinishPopup::setPopupContent(korrin2d::Node* frame) {
    korrin2d::log("LangChangeFinishPopup::setPopupContent() isChange=%d", isChange);
    addText(frame, withLanguage(kSet, language), 32, bodyHeight - 80);
    addButton(frame, kOkButton, this, menu_selector(LangChangeFinishPopup::onClickOk),
              Vec2(kCentreX, marginBottom + 50), 1.0f);
}

void LangChangeFinishPopup::onClickOk(korrin2d::Ref* sender) {
    korrin2d::log("LangChangeFinishPopup::onClickOk() isChange=%d", isChange);
    AudioManager::getInstance()->playSE(SE_OK);
    LanguageManager* languages = LanguageManager::getInstance();
    // From here on the manager holds the new language, so the test for an unchanged choice below
    // has to use previousLanguage, taken when the popup was created.
    languages->setSelectedLanguage(language);
    languages->updateSearchPath();
    retain();
    if (!isChange) {
        fadeTo(kLeaveFade, StartPageScene::scene());
    } else if (language == previousLanguage) {
        fadeTo(kLeaveFade, TitleScene::scene(false));
    } else {
        korrin2d::UserDefault* store = korrin2d::UserDefault::getInstance();
        // 0 stands for no recorded consent and is also the default for a missing key. French, for
        // instance, is looked up as last_privacy_policy_version_fr.
        const int consented =
            store->getIntegerForKey(std::string(kPrivacyVersionKey) + consentCode(language), 0);
        if (consented != 0) {
            // The arguments mean returning user, no movie, via app config: OpeningScene then
            // requests the config first and starts a forced image download after it.
            fadeTo(kLeaveFade, OpeningScene::scene(true, true, true));
        } else {
            // Old image data is reset and the settings are flushed before the restart popup
            // appears, because its OK ends the process.
            SImageDLManager::getInstance()->resetOldData();
            store->flush();
            if (LangChangeRestartPopup* restart = LangChangeRestartPopup::create())
                restart->show();
        }
    }
    dismiss();
    release();
}

// --- the restart ----------------------------------------------------------------------------------------

LangChangeRestartPopup* LangChangeRestartPopup::create() {
    return initPopup(new LangChangeRestartPopup());
}

void LangChangeRestartPopup::setPopupContent(korrin2d::Node* frame) {
    korrin2d::log("LangChangeRestartPopup::setPopupContent()");
    // The key has no "%s", so the text is looked up directly instead of through withLanguage.
    addText(frame, LanguageManager::getInstance()->LocalizedString(kRestart, "none"), 24, bodyHeight - 80);
    addButton(frame, kOkButton, this, menu_selector(LangChangeRestartPopup::onClickOk),
              Vec2(kCentreX, marginBottom + 50), 1.0f);
}

void LangChangeRestartPopup::onClickOk(korrin2d::Ref* sender) {
    korrin2d::log("LangChangeRestartPopup::onClickOk()");
    AudioManager::getInstance()->playSE(SE_OK);
    dismiss();
    // exitProcess follows in the same call, so no further frame is run in between; whatever must
    // be kept has to be saved before this popup's OK.
    korrin2d::Director::getInstance()->end();
    korrin2d::platform::exitProcess(0);
}
