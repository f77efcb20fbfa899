/*
 * Builds the popup shown before a side-story video, along with the layout helpers that the result
 * popup uses too. setStoryData must run before setPopupContent, which picks a random character,
 * stores its number in a static and draws the pictures, the count line and the title. Both buttons
 * share one closing flag, so a popup answers a single tap. Play closes the popup and then hands
 * the stored chapter to the listener.
 */
#include "ad/SideStoryMovieAdConfirmPopup.h"

#include <cstdlib>
#include <string>

#include "ad/MovieAdConfirmPopup.h"
#include "ad/SideStoryMovieAdController.h"
#include "ad/SideStoryMovieAdNumberCreater.h"
#include "core/AppConfigUtils.h"
#include "core/AudioManager.h"
#include "core/CustomMenu.h"
#include "core/LanguageManager.h"
#include "korrin2d/base/Log.h"
#include "korrin2d/base/ProcessState.h"
#include "korrin2d/scene/Label.h"
#include "korrin2d/scene/Sprite.h"
#include "story/StoryUtils.h"

namespace {

const korrin2d::Color3B kTextColor(139, 53, 22);
const korrin2d::Color4B kTitleBoxColor(128, 128, 128, 38);

// Has the character number put back to 1 at process teardown, registering once per process
// generation.
void registerCharacterNumber() {
    static unsigned int registeredIn = ~0u;
    if (registeredIn == korrin2d::ProcessState::generation())
        return;
    registeredIn = korrin2d::ProcessState::generation();
    korrin2d::ProcessState::registerTeardown("SideStoryMovieAdConfirmPopup::chara_img_no",
                                             [] { SideStoryMovieAdConfirmPopup::chara_img_no = 1; });
}

korrin2d::Label* makeText(const std::string& text, float scale) {
    korrin2d::Label* label = korrin2d::Label::createWithTTF(text, "arial", 24 * scale);
    label->setAlignment(korrin2d::TextHAlignment::CENTER);
    label->setColor(kTextColor);
    return label;
}

// The localised entry, or the empty text for an entry the table leaves empty.
std::string localisedEntry(const char* entry) {
    // Skips the lookup, so an empty entry stays empty in the title instead of turning into the
    // "none" fallback.
    if (entry == nullptr || entry[0] == '\0')
        return "";
    return LanguageManager::getInstance()->LocalizedString(entry, "none");
}

}  // namespace

namespace SideStoryMovieAdPopupLayout {

void addCharacter(BasePopup* popup, korrin2d::Node* frame, int variant) {
    // Reads the static at drawing time, so every popup drawn before the next pick shows the same
    // character.
    MovieAdPopupLayout::addCharacter(popup, frame, variant, SideStoryMovieAdConfirmPopup::chara_img_no);
}

korrin2d::Node* addPlate(korrin2d::Node* frame, int k, float x, float y) {
    const std::string file = korrin2d::StringUtils::format(kPlate, k);
    korrin2d::Sprite* sprite = korrin2d::Sprite::create(file);
    if (!sprite) {
        korrin2d::log("SideStoryMovieAdPopupLayout missing picture %s", file.c_str());
        // Callers must accept null: they take the plate height as 0, and addNeedPieces draws
        // nothing.
        return nullptr;
    }
    sprite->setPosition(x, y);
    frame->addChild(sprite);
    return sprite;
}

void addNeedPieces(BasePopup* popup, korrin2d::Node* plate, int needPieceNum) {
    if (!plate)
        return;
    korrin2d::Layer* number = SideStoryMovieAdNumberCreater::createNum(needPieceNum);
    const korrin2d::Size size = number->getContentSize();
    // Keeps the number's right edge at 227 scaled units, so more digits grow to the left: scale 2
    // and width 60 give x = 394.
    number->setPosition(227 * popup->scale - size.width,
                        plate->getContentSize().height / 2 - size.height / 2);
    plate->addChild(number);
}

korrin2d::Node* addCountLine(BasePopup* popup, korrin2d::Node* frame) {
    const int maximum = AppConfigUtils::getSideStoryMaxMoviePlayCount();
    const int watched = SideStoryMovieAdController::getInstance()->getNowMoviePlayCount();
    // A translation is outside input (image packs can replace the strings): its two "%d" are filled as
    // text, in order, never used as a printf format.
    std::string text = LanguageManager::getInstance()->LocalizedString(kCountLine, "none");
    size_t at = 0;
    // Remaining videos come first, then the daily maximum: with maximum 5 and 2 watched, "%d/%d"
    // becomes "3/5".
    for (int value : {maximum - watched, maximum}) {
        at = text.find("%d", at);
        // A translation with fewer placeholders keeps the values filled in so far.
        if (at == std::string::npos)
            break;
        const std::string digits = std::to_string(value);
        text.replace(at, 2, digits);
        // Moves past the inserted digits so that the next search starts behind them.
        at += digits.size();
    }
    korrin2d::Label* line = makeText(text, popup->scale);
    frame->addChild(line, 1);
    return line;
}

std::string titleText(int chara, _e_side_story_id side, int no) {
    // A side story outside the table gives an empty short name rather than a read out of bounds.
    const std::string shortName =
        (side >= 0 && side < SIDE_STORY_NUM) ? localisedEntry(g_side_story_short_name[side]) : "";
    // Character 2, side value 0 and number 1 give index 2; an index outside 0 to CHARA_NUM - 1
    // leaves the second line empty.
    const long index = static_cast<long>(chara) + side + no - 1;
    const std::string title =
        (index >= 0 && index < CHARA_NUM) ? localisedEntry(g_side_story_title[index]) : "";
    const std::string name = getJapaneseCharaNames(static_cast<_e_chara_id>(chara));
    return korrin2d::StringUtils::format("%s %s\n%s", shortName.c_str(), name.c_str(), title.c_str());
}

void addTitleBox(BasePopup* popup, korrin2d::Node* frame, float plateHeight, float d, int chara,
                 _e_side_story_id side, int no) {
    const float s = popup->scale;
    korrin2d::LayerColor* box = korrin2d::LayerColor::create(kTitleBoxColor, 500 * s, 100 * s);
    // Centres the 500-unit box across the frame. Its lower edge is the plate's top edge, for a
    // plate centred in the frame, moved by d, so a negative d makes the two overlap.
    box->setPosition(popup->frameWidth / 2 - 250 * s, popup->frameHeight / 2 + plateHeight / 2 + d);
    frame->addChild(box, 1);
    korrin2d::Label* text = makeText(titleText(chara, side, no), s);
    // The middle of the box, in the box's own coordinates.
    text->setPosition(250 * s, 50 * s);
    box->addChild(text, 1);
}

korrin2d::Node* addButton(BasePopup* popup, korrin2d::Node* frame, const char* file,
                          korrin2d::SEL_MenuHandler handler, float x, float y) {
    CustomMenu* button = CustomMenu::create(file, popup, handler);
    button->setPosition(x, y);
    frame->addChild(button->getMenu());
    // The menu belongs to the frame; the caller gets the item inside it, not the menu.
    return button->getItem();
}

}  // namespace SideStoryMovieAdPopupLayout

// Shared by all popups of this kind and by the result popup; starts at 1, the lowest number
// createCharaImgNo can give.
int SideStoryMovieAdConfirmPopup::chara_img_no = 1;

SideStoryMovieAdConfirmPopup::~SideStoryMovieAdConfirmPopup() = default;

void SideStoryMovieAdConfirmPopup::setStoryData(int chara, _e_side_story_id side, int no) {
    storyChara = chara;
    storySide = side;
    storyNo = no;
}

void SideStoryMovieAdConfirmPopup::createCharaImgNo() {
    // Registered before the number changes, so that a teardown finds the reset in place.
    registerCharacterNumber();
    // The remainder runs from 0 to CHARACTERS - 1, so adding 1 gives 1 to CHARACTERS.
    chara_img_no = static_cast<int>(random() % CHARACTERS) + 1;
}

void SideStoryMovieAdConfirmPopup::setPopupContent(korrin2d::Node* frame) {
    namespace layout = SideStoryMovieAdPopupLayout;
    // Must come before addCharacter, which draws the number chosen here.
    createCharaImgNo();
    const int w2 = frameWidth / 2;
    const int h2 = frameHeight / 2;
    layout::addCharacter(this, frame, 1);
    layout::addPlate(frame, 3, w2, h2 + 174 * scale);
    korrin2d::Node* plate = layout::addPlate(frame, 1, w2, h2);
    const float plateHeight = plate ? plate->getContentSize().height : 0.0f;
    layout::addNeedPieces(this, plate, needPieceNum);
    korrin2d::Node* line = layout::addCountLine(this, frame);
    line->setAnchorPoint(korrin2d::Vec2(0.5f, 0.0f));
    // Anchored at its bottom edge, the line starts 4 scaled units below the plate's lower edge and
    // reaches up over it: half height 178, plate height 100 and scale 1 give y = 124.
    line->setPosition(w2, h2 - plateHeight / 2 - 4 * scale);
    layout::addTitleBox(this, frame, plateHeight, -10 * scale, storyChara, storySide, storyNo);

    MovieAdPopupLayout::addBackPlayAndNote(this, frame,
                                           menu_selector(SideStoryMovieAdConfirmPopup::onClickBtnClose),
                                           menu_selector(SideStoryMovieAdConfirmPopup::onClickBtnPlay));
}

void SideStoryMovieAdConfirmPopup::onClickBtnClose(korrin2d::Ref* sender) {
    // The flag is shared with the play button, so whichever is tapped first wins.
    if (closing)
        return;
    closing = true;
    AudioManager::getInstance()->playSE(SE_CANCEL);
    dismiss();
}

void SideStoryMovieAdConfirmPopup::onClickBtnPlay(korrin2d::Ref* sender) {
    if (closing)
        return;
    closing = true;
    AudioManager::getInstance()->playSE(SE_OK);
    // dismiss() can free the popup: take what the listener needs first.
    SideStoryMovieAdConfirmPopupListener* listener = playListener;
    const int chara = storyChara;
    const _e_side_story_id side = storySide;
    const int no = storyNo;
    // Called before the listener, so this popup is already dismissed when onMoviePlay runs; from
    // here on only the local copies may be used.
    dismiss();
    // Without a listener the tap just closes the popup.
    if (listener)
        listener->onMoviePlay(chara, side, no);
}
