/*
 * Asks whether to play a rewarded video, and holds the layout helpers that the result popups also
 * build from. setPopupContent() first draws a character number into the static chara_img_no, then
 * places the pictures, the two buttons and the note; the result popups read the same number, so
 * one character runs through them. Either button sets closing before it dismisses the popup, and
 * Play then calls the listener. A picture that cannot be created is logged and left out, and the
 * rest is still built.
 */
#include "ad/MovieAdConfirmPopup.h"

#include <cstdlib>
#include <string>

#include "core/AudioManager.h"
#include "core/CustomMenu.h"
#include "core/LanguageManager.h"
#include "korrin2d/base/Log.h"
#include "korrin2d/base/ProcessState.h"
#include "korrin2d/scene/Label.h"
#include "korrin2d/scene/Sprite.h"

using korrin2d::Vec2;

namespace {

const char* const kCharacter = "Title/Ad/Popup/sorelune_popup_chara_%d_%d.png";
const char* const kText = "Title/Ad/Popup/sorelune_ad_poptext_%d.png";
const char* const kPiece = "Title/Ad/Popup/sorelune_heart_piece_%d.png";
const char* const kBack = "Title/Ad/Popup/sorelune_btn_ad_back.png";
const char* const kPlay = "Title/Ad/Popup/sorelune_btn_ad_play.png";
const char* const kNote = "※動画を最後まで観ないとGETできません";
const korrin2d::Color3B kTextColor(139, 53, 22);

// Registers the reset of chara_img_no to 1 once per process generation, however often a number is
// drawn. The start value ~0u marks that nothing is registered yet.
void registerCharacterNumber() {
    static unsigned int registeredIn = ~0u;
    if (registeredIn == korrin2d::ProcessState::generation())
        return;
    registeredIn = korrin2d::ProcessState::generation();
    korrin2d::ProcessState::registerTeardown("MovieAdConfirmPopup::chara_img_no",
                                             [] { MovieAdConfirmPopup::chara_img_no = 1; });
}

}  // namespace

namespace MovieAdPopupLayout {

void addCharacter(BasePopup* popup, korrin2d::Node* frame, int variant) {
    addCharacter(popup, frame, variant, MovieAdConfirmPopup::chara_img_no);
}

void addCharacter(BasePopup* popup, korrin2d::Node* frame, int variant, int number) {
    const std::string file = korrin2d::StringUtils::format(kCharacter, variant, number);
    korrin2d::Sprite* sprite = korrin2d::Sprite::create(file);
    if (!sprite) {
        korrin2d::log("%s::setPopupContent missing picture %s", popup->getClassName(), file.c_str());
        return;
    }
    // Half the sprite's height above the top edge puts its feet on that edge: with a frameHeight
    // of 494 and a sprite 200 high, the centre is at 594 and the sprite spans 494 to 694.
    sprite->setPosition(popup->frameWidth / 2, popup->frameHeight + sprite->getContentSize().height / 2);
    frame->addChild(sprite);
}

void addBackPlayAndNote(BasePopup* popup, korrin2d::Node* frame, korrin2d::SEL_MenuHandler backHandler,
                        korrin2d::SEL_MenuHandler playHandler) {
    const int w2 = popup->frameWidth / 2;
    const int h2 = popup->frameHeight / 2;
    const float s = popup->scale;
    CustomMenu* back = CustomMenu::create(kBack, popup, backHandler);
    const float backWidth = back->getItem()->getContentSize().width;
    // Each button is moved outward by half its own width plus 10 * s, so the gap stays 20 * s for
    // pictures of different widths. With w2 300, s 1 and both 200 wide, Back centres on 190 and
    // Play on 410.
    back->setPosition(w2 - backWidth / 2 - 10 * s, h2 - 106 * s);
    frame->addChild(back->getMenu());
    CustomMenu* play = CustomMenu::create(kPlay, popup, playHandler);
    const float playWidth = play->getItem()->getContentSize().width;
    play->setPosition(w2 + playWidth / 2 + 10 * s, h2 - 106 * s);
    frame->addChild(play->getMenu());

    korrin2d::Label* note = korrin2d::Label::createWithTTF(
        LanguageManager::getInstance()->LocalizedString(kNote, "none"), "arial", 24 * s);
    note->setAlignment(korrin2d::TextHAlignment::CENTER);
    note->setColor(kTextColor);
    note->setPosition(w2, 76 * s);
    frame->addChild(note, 1);
}

void addPicture(korrin2d::Node* frame, const std::string& file, float x, float y) {
    korrin2d::Sprite* sprite = korrin2d::Sprite::create(file);
    if (!sprite) {
        korrin2d::log("MovieAdPopupLayout missing picture %s", file.c_str());
        return;
    }
    sprite->setPosition(x, y);
    frame->addChild(sprite);
}

korrin2d::Node* addButton(BasePopup* popup, korrin2d::Node* frame, const char* file,
                          korrin2d::SEL_MenuHandler handler, float x, float y) {
    CustomMenu* button = CustomMenu::create(file, popup, handler);
    button->setPosition(x, y);
    frame->addChild(button->getMenu());
    return button->getItem();
}

}  // namespace MovieAdPopupLayout

int MovieAdConfirmPopup::chara_img_no = 1;

MovieAdConfirmPopup* MovieAdConfirmPopup::create() {
    auto* popup = new MovieAdConfirmPopup();
    // A popup whose init() fails is deleted here, so callers have to test for null.
    if (!popup->init()) {
        delete popup;
        return nullptr;
    }
    popup->autorelease();
    return popup;
}

MovieAdConfirmPopup::~MovieAdConfirmPopup() = default;

void MovieAdConfirmPopup::createCharaImgNo() {
    registerCharacterNumber();
    // The remainder 0 to 7 is shifted to 1 to 8 for the picture names: 15 gives 8, 16 gives 1.
    chara_img_no = static_cast<int>(random() % CHARACTERS) + 1;
}

void MovieAdConfirmPopup::setPopupContent(korrin2d::Node* frame) {
    // Must come before addCharacter(), which reads the number drawn here.
    createCharaImgNo();
    const int w2 = frameWidth / 2;
    const int h2 = frameHeight / 2;
    MovieAdPopupLayout::addCharacter(this, frame, 1);
    MovieAdPopupLayout::addPicture(frame, korrin2d::StringUtils::format(kText, 1), w2, h2 + 174 * scale);
    // pieceNum is read only here, so setPieceNum() has no effect once the content is built.
    MovieAdPopupLayout::addPicture(frame, korrin2d::StringUtils::format(kPiece, pieceNum), w2,
                                   h2 + 68 * scale);
    MovieAdPopupLayout::addPicture(frame, korrin2d::StringUtils::format(kText, 2), w2, h2 - 28 * scale);

    MovieAdPopupLayout::addBackPlayAndNote(this, frame, menu_selector(MovieAdConfirmPopup::onClickBtnClose),
                                           menu_selector(MovieAdConfirmPopup::onClickBtnPlay));
}

void MovieAdConfirmPopup::onClickBtnClose(korrin2d::Ref* sender) {
    if (closing)
        return;
    closing = true;
    AudioManager::getInstance()->playSE(SE_CANCEL);
    dismiss();
}

void MovieAdConfirmPopup::onClickBtnPlay(korrin2d::Ref* sender) {
    if (closing)
        return;
    closing = true;
    AudioManager::getInstance()->playSE(SE_OK);
    MovieAdConfirmPopupListener* listener = playListener;  // dismiss() can free the popup
    dismiss();
    // Runs last and through the local copy alone, touching no member. With no listener, Play just
    // closes the popup.
    if (listener)
        listener->onMoviePlay();
}
