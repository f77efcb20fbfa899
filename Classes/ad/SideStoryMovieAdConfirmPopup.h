// The side-story video's question: a character standing on the window, the chapter's title, the pieces it
// still needs, today's remaining videos, and Back and Play. Play closes the popup and tells the listener
// (not owned) which chapter's video to play. A second tap while it closes is ignored.
//
// The opener builds it with new and init() (there is no create()), sets the chapter and the listener, and
// shows it.
#pragma once

#include <string>

#include "core/BasePopup.h"
#include "korrin2d/scene/Menu.h"
#include "story/GameData.h"

class SideStoryMovieAdConfirmPopupListener {
public:
    virtual ~SideStoryMovieAdConfirmPopupListener() = default;
    virtual void onMoviePlay(int chara, _e_side_story_id side, int no) = 0;
};

class SideStoryMovieAdConfirmPopup : public BasePopup {
public:
    static constexpr int POPUP_HEIGHT = 494;
    static constexpr int POPUP_OFFSET = -100;
    static constexpr int CHARACTERS = 8;

    SideStoryMovieAdConfirmPopup() = default;
    ~SideStoryMovieAdConfirmPopup() override;
    void setPopupContent(korrin2d::Node* frame) override;
    int popupHeight() override { return POPUP_HEIGHT; }
    bool withRectangleAD() override { return false; }
    int popupHeightOffset() override { return POPUP_OFFSET; }

    void setNeedPieceNum(int n) { needPieceNum = n; }
    void setStoryData(int chara, _e_side_story_id side, int no);
    void setListener(SideStoryMovieAdConfirmPopupListener* listener) { playListener = listener; }
    // Draws the character shown by this video's popups (1-8).
    static void createCharaImgNo();
    static int getCharaImgNo() { return chara_img_no; }
    void onClickBtnClose(korrin2d::Ref* sender);
    void onClickBtnPlay(korrin2d::Ref* sender);

    const char* getClassName() const override { return "SideStoryMovieAdConfirmPopup"; }

    // The character picture number of the current side-story video, shared by the two result popups.
    static int chara_img_no;
    int needPieceNum = 0;
    int storyChara = -1;
    _e_side_story_id storySide = SIDE_STORY_ID_NONE;
    int storyNo = 0;
    SideStoryMovieAdConfirmPopupListener* playListener = nullptr;
    bool closing = false;
};

// The shared layout of the side-story video popups.
namespace SideStoryMovieAdPopupLayout {
constexpr const char* kPlate = "Album/Story/SideTicket/Popup/sorelune_side_popup_msg_%d.png";
constexpr const char* kCountLine = "本日の残り視聴回数  %d / %d";

// The character picture of the popup's variant standing on the window's top edge.
void addCharacter(BasePopup* popup, korrin2d::Node* frame, int variant);
// Message plate k centred at (x, y); null when the picture is missing.
korrin2d::Node* addPlate(korrin2d::Node* frame, int k, float x, float y);
// The needed-pieces number on the plate, its right end at 227 units.
void addNeedPieces(BasePopup* popup, korrin2d::Node* plate, int needPieceNum);
// Today's remaining videos of the maximum.
korrin2d::Node* addCountLine(BasePopup* popup, korrin2d::Node* frame);
// The grey title box over the plate: "short name  character\nchapter title".
void addTitleBox(BasePopup* popup, korrin2d::Node* frame, float plateHeight, float d, int chara,
                 _e_side_story_id side, int no);
// The title box's text for a chapter (empty parts for entries the tables do not hold).
std::string titleText(int chara, _e_side_story_id side, int no);
korrin2d::Node* addButton(BasePopup* popup, korrin2d::Node* frame, const char* file,
                          korrin2d::SEL_MenuHandler handler, float x, float y);
}  // namespace SideStoryMovieAdPopupLayout
