/*
 * Shows a failure text with a retry button and restarts the manager that imageDLType selects. Text
 * and type have to be set before setPopupContent() runs, because it reads both. Building the
 * content is not purely visual: for types other than IMAGE_DL_TYPE_INIMAGE it also changes the
 * status of the shared SImageDLManager.
 */
#include "download/DownloadErrorPopup.h"

#include "core/AudioManager.h"
#include "core/CustomMenu.h"
#include "download/DownloadTexts.h"
#include "download/InImageDLManager.h"
#include "download/SImageDLManager.h"
#include "korrin2d/scene/Label.h"

using korrin2d::Vec2;

namespace {

constexpr const char* kFont = "arial";
constexpr float kFontSize = 32;
constexpr float kMessageBelowBodyTop = 50;
// Scaled like the other offsets: at scale 1.5 the button sits 75 above marginBottom.
constexpr float kButtonAboveBottom = 50;
const korrin2d::Color4B kMessageColor(139, 53, 22, 255);

}  // namespace

DownloadErrorPopup* DownloadErrorPopup::create() {
    auto* popup = new DownloadErrorPopup();
    if (!popup->init()) {
        delete popup;
        return nullptr;
    }
    popup->autorelease();
    return popup;
}

DownloadErrorPopup::~DownloadErrorPopup() = default;

// Returns the popup so that show() can be chained. setImageDLType() returns nothing and needs a
// statement of its own before that chain, as in ImageDLManager::showErrorPopup().
DownloadErrorPopup* DownloadErrorPopup::setTextMessage(std::string message) {
    textMessage = std::move(message);
    return this;
}

void DownloadErrorPopup::setImageDLType(_e_image_dl__type type) {
    imageDLType = type;
}

int DownloadErrorPopup::popupHeight() {
    return POPUP_HEIGHT;
}

bool DownloadErrorPopup::withRectangleAD() {
    return false;
}

void DownloadErrorPopup::setPopupContent(korrin2d::Node* content) {
    // The default is stored in the member, so getTextMessage() returns it too from here on.
    if (textMessage.empty())
        textMessage = DownloadTexts::localized(DownloadTexts::kNetworkFailed);

    // The window's width, not the frame's: the content is placed as on the phone.
    const float centreX = winSize.width / 2;
    korrin2d::Label* message =
        korrin2d::Label::createWithTTF(textMessage, kFont, kFontSize * scale, korrin2d::Size::ZERO,
                                       korrin2d::TextHAlignment::CENTER, korrin2d::TextVAlignment::CENTER);
    message->setTextColor(kMessageColor);
    message->setAnchorPoint(Vec2(0.5f, 0.5f));
    message->setPosition(Vec2(centreX, bodyHeight - kMessageBelowBodyTop * scale));
    content->addChild(message, MESSAGE_Z);

    CustomMenu* button =
        CustomMenu::create(kButtonRetry, this, menu_selector(DownloadErrorPopup::onClickDownload));
    if (button != nullptr) {
        button->setAnchorPoint(Vec2(0.5f, 0.5f));
        button->setPosition(Vec2(centreX, marginBottom + kButtonAboveBottom * scale));
        content->addChild(button->getMenu());
    }

    // Only the per-language manager's own popup marks it: the opening shows 0 % while it reads 3.
    if (imageDLType != IMAGE_DL_TYPE_INIMAGE)
        SImageDLManager::getInstance()->setDLStatus(DL_STATUS_ERROR);
}

void DownloadErrorPopup::onClickDownload(korrin2d::Ref* /*sender*/) {
    AudioManager::getInstance()->playSE(SE_CANCEL);
    // The new run may open another popup at once; this one is closed after it, and kept alive until then.
    const _e_image_dl__type type = imageDLType;
    retain();
    // Starting a run raises the manager's run number, so late answers to the failed run are
    // dropped.
    if (type == IMAGE_DL_TYPE_INIMAGE)
        InImageDLManager::getInstance()->downloadData();
    else
        SImageDLManager::getInstance()->downloadData();
    dismiss();
    // Balances the retain() above and may free this popup, so it has to stay the last statement.
    release();
}
