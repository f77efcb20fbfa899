/*
 * Shows the outcome of a video as a picture chosen by addPieceNum, over the same layout helpers as
 * the confirm popup, with one button to leave. The setters only store their numbers: the piece
 * count is read when the content is built, the heart count when the button is tapped, and a heart
 * count of 1 or more then opens a MovieAdAddTicketPopup.
 */
#include "ad/MovieAdFinishPopup.h"

#include "ad/MovieAdAddTicketPopup.h"
#include "ad/MovieAdConfirmPopup.h"
#include "core/AudioManager.h"
#include "korrin2d/base/Log.h"

namespace {
const char* const kText = "Title/Ad/Popup/sorelune_ad_poptext_3.png";
const char* const kPieceGet = "Title/Ad/Popup/sorelune_heart_piece_get_%d.png";
const char* const kClose = "Common/sorelune_btn_shop_back.png";
}  // namespace

MovieAdFinishPopup* MovieAdFinishPopup::create() {
    auto* popup = new MovieAdFinishPopup();
    if (!popup->init()) {
        delete popup;
        return nullptr;
    }
    popup->autorelease();
    return popup;
}

MovieAdFinishPopup::~MovieAdFinishPopup() = default;

void MovieAdFinishPopup::setPopupContent(korrin2d::Node* frame) {
    const int w2 = frameWidth / 2;
    const int h2 = frameHeight / 2;
    MovieAdPopupLayout::addCharacter(this, frame, 2);
    MovieAdPopupLayout::addPicture(frame, kText, w2, h2 + 126 * scale);
    MovieAdPopupLayout::addPicture(frame, korrin2d::StringUtils::format(kPieceGet, addPieceNum), w2,
                                   h2 + 28 * scale);
    MovieAdPopupLayout::addButton(this, frame, kClose, menu_selector(MovieAdFinishPopup::onClickBtnClose), w2,
                                  h2 - 100 * scale);
}

void MovieAdFinishPopup::onClickBtnClose(korrin2d::Ref* sender) {
    if (closing)
        return;
    closing = true;
    AudioManager::getInstance()->playSE(SE_OK);
    // Copied before dismiss(), which can free this popup; nothing below reads a member.
    const int hearts = addTicketNum;
    dismiss();
    if (hearts >= 1) {
        // create() returns null when init() fails; the chain then ends here.
        if (MovieAdAddTicketPopup* next = MovieAdAddTicketPopup::create()) {
            next->setAddTicketNum(hearts);
            next->show();
        }
    }
}
