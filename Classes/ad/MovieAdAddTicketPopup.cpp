/*
 * Builds a small result popup from the shared MovieAdPopupLayout helpers: a character, one picture
 * and a single button. create() hands out the popup, setPopupContent() fills its frame, and the
 * button's handler plays a sound and dismisses it, with closing letting only the first tap
 * through.
 */
#include "ad/MovieAdAddTicketPopup.h"

#include "ad/MovieAdConfirmPopup.h"
#include "core/AudioManager.h"

namespace {
const char* const kHeartGet = "Title/Ad/Popup/sorelune_heart_get.png";
const char* const kClose = "Common/sorelune_btn_shop_back.png";
}  // namespace

MovieAdAddTicketPopup* MovieAdAddTicketPopup::create() {
    auto* popup = new MovieAdAddTicketPopup();
    if (!popup->init()) {
        delete popup;
        return nullptr;
    }
    popup->autorelease();
    return popup;
}

MovieAdAddTicketPopup::~MovieAdAddTicketPopup() = default;

void MovieAdAddTicketPopup::setPopupContent(korrin2d::Node* frame) {
    const int w2 = frameWidth / 2;
    const int h2 = frameHeight / 2;
    // Variant 3 is paired with the shared chara_img_no, so the confirm popup's character returns
    // here.
    MovieAdPopupLayout::addCharacter(this, frame, 3);
    MovieAdPopupLayout::addPicture(frame, kHeartGet, w2, h2 + 46 * scale);
    MovieAdPopupLayout::addButton(this, frame, kClose, menu_selector(MovieAdAddTicketPopup::onClickBtnClose),
                                  w2, h2 - 100 * scale);
}

void MovieAdAddTicketPopup::onClickBtnClose(korrin2d::Ref* sender) {
    if (closing)
        return;
    closing = true;
    AudioManager::getInstance()->playSE(SE_OK);
    dismiss();
}
