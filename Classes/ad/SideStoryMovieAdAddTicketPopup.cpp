/*
 * Lays out the result popup with the helpers it shares with the confirm popup. setStoryData has to
 * come before setPopupContent, which builds the title from the stored values.
 */
#include "ad/SideStoryMovieAdAddTicketPopup.h"

#include "ad/SideStoryMovieAdConfirmPopup.h"
#include "core/AudioManager.h"

namespace {
const char* const kClose = "Common/sorelune_btn_shop_back.png";
}  // namespace

SideStoryMovieAdAddTicketPopup* SideStoryMovieAdAddTicketPopup::create() {
    auto* popup = new SideStoryMovieAdAddTicketPopup();
    // The popup is not yet in the autorelease pool when init fails, so it is deleted directly.
    if (!popup->init()) {
        delete popup;
        return nullptr;
    }
    popup->autorelease();
    return popup;
}

SideStoryMovieAdAddTicketPopup::~SideStoryMovieAdAddTicketPopup() = default;

void SideStoryMovieAdAddTicketPopup::setStoryData(int chara, _e_side_story_id side, int no) {
    storyChara = chara;
    storySide = side;
    storyNo = no;
}

void SideStoryMovieAdAddTicketPopup::setPopupContent(korrin2d::Node* frame) {
    namespace layout = SideStoryMovieAdPopupLayout;
    const int w2 = frameWidth / 2;
    const int h2 = frameHeight / 2;
    // Draws the character number last chosen by a confirm popup; this popup picks none itself.
    layout::addCharacter(this, frame, 3);
    korrin2d::Node* plate = layout::addPlate(frame, 2, w2, h2);
    const float plateHeight = plate ? plate->getContentSize().height : 0.0f;
    korrin2d::Node* line = layout::addCountLine(this, frame);
    line->setPosition(w2, h2 - 38 * scale);
    // With frame height 356, plate height 100 and scale 1 the box starts at 178 + 50 - 80 = 148.
    layout::addTitleBox(this, frame, plateHeight, -80 * scale, storyChara, storySide, storyNo);
    layout::addButton(this, frame, kClose, menu_selector(SideStoryMovieAdAddTicketPopup::onClickBtnClose), w2,
                      h2 - 100 * scale);
}

void SideStoryMovieAdAddTicketPopup::onClickBtnClose(korrin2d::Ref* sender) {
    // Further taps are ignored once the popup is closing.
    if (closing)
        return;
    closing = true;
    AudioManager::getInstance()->playSE(SE_OK);
    dismiss();
}
