/*
 * Fills the popup frame with a question and two buttons, and turns the answer into a scene change
 * or a plain close. setPopupContent() places everything from the inherited winSize, bodyHeight,
 * marginBottom and scale, so these must hold their final values before it runs. The buttons come
 * back through the two click handlers, which both play a sound and then dismiss the popup.
 */
#include "download/DownloadConfirmPopup.h"

#include "core/AudioManager.h"
#include "core/CustomMenu.h"
#include "download/DownloadTexts.h"
#include "korrin2d/director/Director.h"
#include "korrin2d/director/Transition.h"
#include "korrin2d/scene/Label.h"
#include "scenes/OpeningScene.h"

using korrin2d::Vec2;

namespace {

constexpr const char* kFont = "arial";
constexpr float kFontSize = 32;
constexpr float kMessageBelowBodyTop = 50;
// Offsets are in unscaled units and are multiplied by scale when used: at scale 1 OK sits 146 and
// Cancel 50 above marginBottom, 96 apart; at scale 0.5 the gap is 48.
constexpr float kOkAboveBottom = 146;
constexpr float kCancelAboveBottom = 50;
const korrin2d::Color4B kMessageColor(139, 53, 22, 255);

}  // namespace

DownloadConfirmPopup* DownloadConfirmPopup::create() {
    auto* popup = new DownloadConfirmPopup();
    if (!popup->init()) {
        // Not yet autoreleased at this point, so a failed popup is deleted directly.
        delete popup;
        return nullptr;
    }
    popup->autorelease();
    return popup;
}

DownloadConfirmPopup::~DownloadConfirmPopup() = default;

int DownloadConfirmPopup::popupHeight() {
    return POPUP_HEIGHT;
}

bool DownloadConfirmPopup::withRectangleAD() {
    return false;
}

void DownloadConfirmPopup::setPopupContent(korrin2d::Node* content) {
    const float centreX = winSize.width / 2;
    korrin2d::Label* message = korrin2d::Label::createWithTTF(
        DownloadTexts::localized(DownloadTexts::kConfirmRedownload), kFont, kFontSize * scale,
        korrin2d::Size::ZERO, korrin2d::TextHAlignment::CENTER, korrin2d::TextVAlignment::CENTER);
    message->setTextColor(kMessageColor);
    message->setAnchorPoint(Vec2(0.5f, 0.5f));
    message->setPosition(Vec2(centreX, bodyHeight - kMessageBelowBodyTop * scale));
    content->addChild(message, MESSAGE_Z);

    CustomMenu* ok = CustomMenu::create(kButtonOk, this, menu_selector(DownloadConfirmPopup::onClickOk));
    // A button that could not be created is left out, and the rest of the popup is still built.
    if (ok != nullptr) {
        ok->setAnchorPoint(Vec2(0.5f, 0.5f));
        ok->setPosition(Vec2(centreX, marginBottom + kOkAboveBottom * scale));
        // The node added to the content is the button's menu, not the CustomMenu itself.
        content->addChild(ok->getMenu());
    }
    CustomMenu* cancel =
        CustomMenu::create(kButtonCancel, this, menu_selector(DownloadConfirmPopup::onClickCancel));
    if (cancel != nullptr) {
        cancel->setAnchorPoint(Vec2(0.5f, 0.5f));
        cancel->setPosition(Vec2(centreX, marginBottom + kCancelAboveBottom * scale));
        content->addChild(cancel->getMenu());
    }
}

void DownloadConfirmPopup::onClickOk(korrin2d::Ref* /*sender*/) {
    AudioManager::getInstance()->playSE(SE_OK);
    dismiss();  // frees this popup at the end of the frame at the latest: nothing of it is used below
    // FADE_SECONDS is a static constant and the scene comes from a static function, so nothing
    // here reads the dismissed object.
    korrin2d::Director::getInstance()->replaceScene(
        korrin2d::TransitionFade::create(FADE_SECONDS, OpeningScene::scene(true, true, false)));
}

void DownloadConfirmPopup::onClickCancel(korrin2d::Ref* /*sender*/) {
    AudioManager::getInstance()->playSE(SE_CANCEL);
    dismiss();
}
