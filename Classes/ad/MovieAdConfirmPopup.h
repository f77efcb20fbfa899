// The rewarded video's question: a character standing on the window, the heart pieces held, and Back and
// Play. Play closes the popup and tells the listener (not owned). A second tap while it closes is ignored.
#pragma once

#include <string>

#include "core/BasePopup.h"
#include "korrin2d/scene/Menu.h"

class MovieAdConfirmPopupListener {
public:
    virtual ~MovieAdConfirmPopupListener() = default;
    virtual void onMoviePlay() = 0;
};

class MovieAdConfirmPopup : public BasePopup {
public:
    static constexpr int POPUP_HEIGHT = 494;
    static constexpr int POPUP_OFFSET = -100;
    static constexpr int CHARACTERS = 8;

    static MovieAdConfirmPopup* create();
    ~MovieAdConfirmPopup() override;
    void setPopupContent(korrin2d::Node* frame) override;
    int popupHeight() override { return POPUP_HEIGHT; }
    bool withRectangleAD() override { return false; }
    int popupHeightOffset() override { return POPUP_OFFSET; }

    void setPieceNum(int n) { pieceNum = n; }
    void setListener(MovieAdConfirmPopupListener* listener) { playListener = listener; }
    // Draws the character shown by this video's popups.
    static void createCharaImgNo();
    static int getCharaImgNo() { return chara_img_no; }
    void onClickBtnClose(korrin2d::Ref* sender);
    void onClickBtnPlay(korrin2d::Ref* sender);

    const char* getClassName() const override { return "MovieAdConfirmPopup"; }

    // The character picture number of the current video, shared by the two result popups.
    static int chara_img_no;
    int pieceNum = 0;
    MovieAdConfirmPopupListener* playListener = nullptr;
    bool closing = false;

protected:
    MovieAdConfirmPopup() = default;
};

// The shared layout of the three video popups: the character picture of the popup's variant standing on
// the window's top edge, pictures centred on their positions, and the note text.
namespace MovieAdPopupLayout {
void addCharacter(BasePopup* popup, korrin2d::Node* frame, int variant);
// The same with the character number given (the side-story popups draw their own).
void addCharacter(BasePopup* popup, korrin2d::Node* frame, int variant, int number);
// Back and Play side by side below the window's middle, and the note under them.
void addBackPlayAndNote(BasePopup* popup, korrin2d::Node* frame, korrin2d::SEL_MenuHandler back,
                        korrin2d::SEL_MenuHandler play);
void addPicture(korrin2d::Node* frame, const std::string& file, float x, float y);
korrin2d::Node* addButton(BasePopup* popup, korrin2d::Node* frame, const char* file,
                          korrin2d::SEL_MenuHandler handler, float x, float y);
}  // namespace MovieAdPopupLayout
