/*
 * Lays out the result popup from the shared side-story layout helpers and closes it on a single
 * tap. The piece count and chapter are plain fields that setPopupContent() reads while building,
 * so they must be set before it runs; later changes do not redraw anything.
 */
#include "ad/SideStoryMovieAdFinishPopup.h"

#include "ad/SideStoryMovieAdConfirmPopup.h"
#include "core/AudioManager.h"

namespace {
const char* const kClose = "Common/sorelune_btn_shop_back.png";
}  // namespace

SideStoryMovieAdFinishPopup* SideStoryMovieAdFinishPopup::create() {
    auto* popup = new SideStoryMovieAdFinishPopup();
    if (!popup->init()) {
        delete popup;
        return nullptr;
    }
    popup->autorelease();
    return popup;
}

SideStoryMovieAdFinishPopup::~SideStoryMovieAdFinishPopup() = default;

void SideStoryMovieAdFinishPopup::setStoryData(int chara, _e_side_story_id side, int no) {
    storyChara = chara;
    storySide = side;
    storyNo = no;
}

void SideStoryMovieAdFinishPopup::setPopupContent(korrin2d::Node* frame) {
    namespace layout = SideStoryMovieAdPopupLayout;
    const int w2 = frameWidth / 2;
    const int h2 = frameHeight / 2;
    layout::addCharacter(this, frame, 2);
    korrin2d::Node* plate = layout::addPlate(frame, 1, w2, h2);
    // Without the plate picture the height counts as 0, and the count line and title are placed
    // from the frame's centre instead.
    const float plateHeight = plate ? plate->getContentSize().height : 0.0f;
    layout::addNeedPieces(this, plate, needPieceNum);
    korrin2d::Node* line = layout::addCountLine(this, frame);
    line->setAnchorPoint(korrin2d::Vec2(0.5f, 0.0f));
    // Half the plate's height plus 4 units from the centre: with h2 = 178, scale 1 and a plate 200
    // high, y is 74.
    line->setPosition(w2, h2 - plateHeight / 2 - 4 * scale);
    layout::addTitleBox(this, frame, plateHeight, -10 * scale, storyChara, storySide, storyNo);
    layout::addButton(this, frame, kClose, menu_selector(SideStoryMovieAdFinishPopup::onClickBtnClose), w2,
                      h2 - 100 * scale);
}

void SideStoryMovieAdFinishPopup::onClickBtnClose(korrin2d::Ref* sender) {
    // The flag is never cleared, so a second tap neither repeats the sound nor dismisses again.
    if (closing)
        return;
    closing = true;
    AudioManager::getInstance()->playSE(SE_OK);
    dismiss();
}
