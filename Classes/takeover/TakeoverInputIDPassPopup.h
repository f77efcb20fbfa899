// The framed popup in which the player types the transfer ID and password, to register the save under them
// (register mode) or to fetch a save registered elsewhere (transfer mode). Execute checks both entries
// against the ID and password rules and shows a message box for the first rule broken; a valid entry goes
// to the receiver, and the popup stays open (the transfer screen closes it once a transfer has completed).
// Main thread only.
#pragma once

#include <string>

#include "core/BasePopup.h"
#include "korrin2d/scene/EditBox.h"

class TakeoverInputIDPassPopupCallBack {
public:
    virtual ~TakeoverInputIDPassPopupCallBack() = default;
    virtual void onInputIDPassPopupInputFinish(bool isTransfer, std::string id, std::string password) = 0;
    virtual void onInputIDPassPopupClose() = 0;
};

class TakeoverInputIDPassPopup : public BasePopup, public korrin2d::EditBoxDelegate {
public:
    static constexpr int ID_EDIT_BOX_TAG = 500;
    static constexpr int PASSWORD_EDIT_BOX_TAG = 600;
    static constexpr int MAX_LENGTH = 64;
    static constexpr int MIN_LENGTH = 6;
    static constexpr int MESSAGE_BOX_Z = 100;

    // Which rule an entry breaks first.
    enum class Check { Ok, IdLength, IdCharacters, PasswordLength, PasswordCharacters };
    static Check check(const std::string& id, const std::string& password);
    // The message key of a broken rule ("" for Ok).
    static const char* messageKey(Check check);

    static TakeoverInputIDPassPopup* create(int height);
    virtual bool init(int popupHeightGiven);
    TakeoverInputIDPassPopup* setParam(bool transfer, TakeoverInputIDPassPopupCallBack* receiver);

    void setPopupContent(korrin2d::Node* frame) override;
    int popupHeight() override { return height; }
    bool withRectangleAD() override { return false; }

    void editBoxEditingDidBegin(korrin2d::EditBox* editBox) override {}
    void editBoxEditingDidEnd(korrin2d::EditBox* editBox) override {}
    void editBoxTextChanged(korrin2d::EditBox* editBox, const std::string& text) override {}
    void editBoxReturn(korrin2d::EditBox* editBox) override {}

    void onInputFinish(korrin2d::Ref* sender);
    void onClickClose(korrin2d::Ref* sender);

    const char* getClassName() const override { return "TakeoverInputIDPassPopup"; }

    TakeoverInputIDPassPopupCallBack* callBack = nullptr;
    int height = 0;
    bool isTransfer = false;
    korrin2d::EditBox* idEditBox = nullptr;
    korrin2d::EditBox* passwordEditBox = nullptr;

protected:
    TakeoverInputIDPassPopup() = default;
};
