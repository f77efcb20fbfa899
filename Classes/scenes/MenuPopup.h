// The home screen's menu: the character profiles, the name change, the how-to screen, the language choice
// (when several languages are offered) and the support screen, with the maker's copyright line. A scene
// change leaves the menu to go with the home screen; the profile entry replaces it by the profile grid.
#pragma once

#include "core/BasePopup.h"

class MenuPopup : public BasePopup {
public:
    static MenuPopup* create();
    ~MenuPopup() override;
    void onEnter() override;
    void setPopupContent(korrin2d::Node* frame) override;
    int popupHeight() override;
    bool withRectangleAD() override { return false; }

    void onClickBtnProfile(korrin2d::Ref* sender);
    void onClickBtnNameChange(korrin2d::Ref* sender);
    void onClickBtnHowto(korrin2d::Ref* sender);
    void onClickBtnLangChange(korrin2d::Ref* sender);
    void onClickBtnContact(korrin2d::Ref* sender);
    void onClickBtnClose(korrin2d::Ref* sender);

    const char* getClassName() const override { return "MenuPopup"; }

protected:
    MenuPopup() = default;
};

// The profile grid: the main route's characters; choosing one shows its profile.
class ProfileSelectPopup : public BasePopup {
public:
    static ProfileSelectPopup* create();
    ~ProfileSelectPopup() override;
    void setPopupContent(korrin2d::Node* frame) override;
    int popupHeight() override { return 608; }
    bool withRectangleAD() override { return false; }

    void onClickBtnChara(korrin2d::Ref* sender);
    void onClickBtnClose(korrin2d::Ref* sender);

    const char* getClassName() const override { return "ProfileSelectPopup"; }

protected:
    ProfileSelectPopup() = default;
};
