/*
 * Fills a framed popup with the skip question and two buttons, and passes the choice on. create()
 * stores the listener and the replay flag, setPopupContent() uses the flag to pick the text, and
 * the two click handlers play a sound, close the popup and then notify the listener.
 */
#include "scenes/PrologueSkipPopup.h"

#include "core/AudioManager.h"
#include "core/CustomMenu.h"
#include "core/LanguageManager.h"
#include "korrin2d/scene/Label.h"
#include "korrin2d/scene/Menu.h"

namespace {

// The Japanese sentences are also the keys given to LocalizedString(), so changing a character
// here changes the key that is looked up.
const char* const kQuestion = "プロローグをスキップしますか？";
const char* const kQuestionWithAlbumNote = "プロローグをスキップしますか？\n（アルバムから読み返せます）";
const char* const kFont = "arial";
constexpr float kFontSize = 24;
const korrin2d::Color3B kTextColor(139, 53, 22);
constexpr float kButtonScale = 0.8f;

}  // namespace

PrologueSkipPopup* PrologueSkipPopup::create(PrologueSkipPopupListener* listener, bool isRecollect) {
    auto* popup = new PrologueSkipPopup();
    // Only the base part is initialised here; the two fields that init() would set are filled in
    // below. A failed base init gives the caller null.
    if (!popup->BasePopup::init()) {
        delete popup;
        return nullptr;
    }
    popup->listener = listener;
    popup->isRecollect = isRecollect;
    popup->autorelease();
    return popup;
}

bool PrologueSkipPopup::init(PrologueSkipPopupListener* popupListener, bool recollect) {
    if (!BasePopup::init())
        return false;
    listener = popupListener;
    isRecollect = recollect;
    return true;
}

PrologueSkipPopup::~PrologueSkipPopup() = default;

void PrologueSkipPopup::setPopupContent(korrin2d::Node* frame) {
    const int w2 = frameWidth / 2;
    const std::string text = LanguageManager::getInstance()->LocalizedString(
        isRecollect ? kQuestion : kQuestionWithAlbumNote, "none");
    korrin2d::Label* label = korrin2d::Label::createWithTTF(text, kFont, kFontSize * scale);
    label->setAlignment(korrin2d::TextHAlignment::CENTER);
    label->setColor(kTextColor);
    label->setAnchorPoint(korrin2d::Vec2(0.5f, 0.5f));
    label->setPosition(static_cast<float>(w2), bodyHeight - 50 * scale);
    frame->addChild(label, 1);

    const float y = (marginBottom - 50 * scale) * kButtonScale;
    // Positions shrink by the same 0.8 as the buttons. With w2 = 300 and scale 1, OK lands at (300
    // + 160) * 0.8 = 368 and Cancel at (300 - 170) * 0.8 = 104, so Cancel stands on the left.
    auto addButton = [&](const char* picture, korrin2d::SEL_MenuHandler handler, float x) {
        CustomMenu* button = CustomMenu::create(picture, this, handler);
        button->setAnchorPoint(korrin2d::Vec2(0.5f, 0.5f));
        korrin2d::Menu* menu = button->getMenu();
        menu->setAnchorPoint(korrin2d::Vec2(0.5f, 0.5f));
        menu->setPosition(x * kButtonScale, y);
        menu->setScale(kButtonScale);
        frame->addChild(menu);
    };
    addButton("Common/sorelune_btn_ok.png", menu_selector(PrologueSkipPopup::onClickOk), w2 + 160 * scale);
    addButton("Common/sorelune_btn_cancel.png", menu_selector(PrologueSkipPopup::onClickCancel),
              w2 - 170 * scale);
}

// dismiss() can free the popup: the listener is taken first, then told once the popup is gone.
void PrologueSkipPopup::onClickOk(korrin2d::Ref* sender) {
    AudioManager::getInstance()->playSE(SE_OK);
    PrologueSkipPopupListener* told = listener;
    dismiss();
    if (told)
        told->onClickOk();
}

void PrologueSkipPopup::onClickCancel(korrin2d::Ref* sender) {
    AudioManager::getInstance()->playSE(SE_CANCEL);
    PrologueSkipPopupListener* told = listener;
    dismiss();
    if (told)
        told->onClickCancel();
}
