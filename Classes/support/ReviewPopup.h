// The store-review request: a framed popup (564 x 652) with a greeting, a sample review about the selected
// partner that the player can rotate and copy, a button to the store page, a feedback-mail link and a
// close button ("later"). The answers go to ReviewManager.
//
// A sent feedback mail closes the open popup through `is_dismiss`, checked every frame. A request left over
// from a mail result that came while no popup was open is dropped when a popup enters and again when it
// builds its content, so it never closes a popup opened afterwards. Main thread.
#pragma once

#include <string>

#include "core/BasePopup.h"
#include "korrin2d/scene/EditBox.h"
#include "story/GameData.h"

class ReviewPopup : public BasePopup, public korrin2d::EditBoxDelegate {
public:
    static constexpr int PANEL_TAG = 100;
    static constexpr int FIELD_TAG = 101;
    static constexpr int SAMPLE_LABEL_TAG = 102;
    static constexpr int EDIT_BOX_TAG = 500;

    static ReviewPopup* create();

    // A request to close the open review popup (set when the feedback mail was sent).
    static bool is_dismiss;
    static void requestDismiss();

    void onEnter() override;
    void onExit() override;
    void update(float dt) override;
    void setPopupContent(korrin2d::Node* frame) override;
    int popupHeight() override { return 652; }
    bool withRectangleAD() override { return false; }

    void editBoxEditingDidBegin(korrin2d::EditBox*) override {}
    void editBoxEditingDidEnd(korrin2d::EditBox*) override {}
    void editBoxTextChanged(korrin2d::EditBox*, const std::string&) override {}
    void editBoxReturn(korrin2d::EditBox*) override {}

    void setSelectedCharaId(_e_chara_id chara) { selectedCharaId = chara; }
    // Replaces the sample field's text.
    void updateReviewSampleText(std::string text);

    void onClickBtnUpdateText(korrin2d::Ref* sender);
    void onClickBtnCopy(korrin2d::Ref* sender);
    void onClickBtnGoReviewPage(korrin2d::Ref* sender);
    void onClickBtnContact(korrin2d::Ref* sender);
    void onClickBtnClose(korrin2d::Ref* sender);

    // Other forms of the sample block, kept for the popup's designers; the popup shows neither.
    korrin2d::Node* createReviewSampleText(std::string text);
    korrin2d::Node* createReviewSampleTextWithEditBox(std::string text);
    void onClickBtnCopyFromEditBox(korrin2d::Ref* sender);

    const char* getClassName() const override { return "ReviewPopup"; }

    _e_chara_id selectedCharaId = static_cast<_e_chara_id>(0);

protected:
    ReviewPopup() = default;

private:
    static void registerStatics();
    void close();

    korrin2d::EditBox* editBox = nullptr;
};
