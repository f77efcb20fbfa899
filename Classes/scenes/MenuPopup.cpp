/*
 * Fills two popups with pictures and buttons and turns each tap into a sound followed by a scene
 * change, another popup or a close. Both popups are made through initPopup, and setPopupContent
 * places their contents at fixed coordinates chosen to fit popupHeight. In the menu, the
 * single-language setting decides the height, the positions and whether a fifth button exists, so
 * these must be changed together. In the profile grid, a character's id rides on its button as a
 * tag and is read back when the button is tapped.
 */
#include "scenes/MenuPopup.h"

#include <string>

#include "core/AudioManager.h"
#include "core/CustomMenu.h"
#include "core/HostConfig.h"
#include "core/LanguageManager.h"
#include "korrin2d/base/Log.h"
#include "korrin2d/director/Director.h"
#include "korrin2d/director/Transition.h"
#include "korrin2d/scene/Label.h"
#include "korrin2d/scene/Scene.h"
#include "korrin2d/scene/Sprite.h"
#include "scenes/CharaSelectPopup.h"
#include "scenes/HowtoScene.h"
#include "scenes/IntroScene.h"
#include "scenes/LangSelectScene.h"
#include "scenes/ProfileScene.h"
#include "story/EventUtils.h"
#include "story/GameData.h"
#include "support/ContactScene.h"

using korrin2d::Vec2;

namespace {

const char* const kHeader = "Menu/sorelune_header_menu.png";
const char* const kProfiles = "Menu/sorelune_menu_chara_prof.png";
const char* const kNameChange = "Menu/sorelune_menu_name_change.png";
const char* const kHowto = "Menu/sorelune_menu_howto.png";
const char* const kLanguage = "Menu/sorelune_menu_lang_change.png";
const char* const kContact = "Menu/sorelune_menu_contact.png";
const char* const kClose = "Common/sorelune_btn_x_close.png";
const char* const kCharaHeader = "CharaSelect/sorelune_chara_select_header.png";
const char* const kChara = "CharaSelect/sorelune_chara_select_%d.png";
const korrin2d::Color3B kCopyrightColor(139, 53, 22);
constexpr float kCentreX = 282;
constexpr float kFade = 0.5f;

void fadeTo(korrin2d::Scene* scene) {
    korrin2d::Director::getInstance()->replaceScene(korrin2d::TransitionFade::create(kFade, scene));
}

// A missing picture is logged and skipped, so the rest of the popup is still built.
void addCentred(korrin2d::Node* frame, const char* file, float y) {
    if (korrin2d::Sprite* sprite = korrin2d::Sprite::create(file)) {
        sprite->setPosition(kCentreX, y);
        frame->addChild(sprite);
    } else {
        korrin2d::log("MenuPopup::setPopupContent missing picture %s", file);
    }
}

// The default indexTag of -1 means no tag. The test is for 0 and above because 0 is a real value:
// the profile grid tags its buttons with ids that start there.
void addButton(korrin2d::Node* frame, const char* file, korrin2d::Ref* target,
               korrin2d::SEL_MenuHandler handler, const Vec2& at, int indexTag = -1) {
    CustomMenu* button = CustomMenu::create(file, target, handler);
    button->setAnchorPoint(Vec2(0.5f, 0.5f));
    if (indexTag >= 0)
        button->setIndexTag(indexTag);
    button->setPosition(at);
    frame->addChild(button->getMenu());
}

void addCloseButton(BasePopup* popup, korrin2d::Node* frame, korrin2d::SEL_MenuHandler handler) {
    CustomMenu* close = CustomMenu::create(kClose, popup, handler);
    // With the anchor at 0.6 and the position on the frame's top right corner, the button overlaps
    // the corner: a picture 100 wide reaches 60 to the left of it and 40 beyond it.
    close->setAnchorPoint(Vec2(0.6f, 0.6f));
    close->setPosition(static_cast<float>(popup->frameWidth), static_cast<float>(popup->frameHeight));
    frame->addChild(close->getMenu());
}

template <class Popup>
Popup* initPopup(Popup* popup) {
    // The popup arrives already constructed because the constructors are protected and only the
    // class's own create can call them. If init fails, the object is deleted here and create
    // returns null.
    if (!popup->BasePopup::init()) {
        delete popup;
        return nullptr;
    }
    popup->autorelease();
    return popup;
}

}  // namespace

// --- the menu ----------------------------------------------------------------------------------------------

MenuPopup* MenuPopup::create() {
    return initPopup(new MenuPopup());
}

MenuPopup::~MenuPopup() = default;

void MenuPopup::onEnter() {
    BasePopup::onEnter();
}

// Must agree with setPopupContent, which asks the same question and places the rows for the
// matching height.
int MenuPopup::popupHeight() {
    return LanguageManager::getInstance()->isEnableSingleLanguage() ? 600 : 700;
}

void MenuPopup::setPopupContent(korrin2d::Node* frame) {
    // Rows are 106 apart in both layouts. With several languages they lie at 534, 428, 322, 216
    // and 110; with a single one the language row is left out and the other four lie at 458, 352,
    // 246 and 140.
    const bool single = LanguageManager::getInstance()->isEnableSingleLanguage();
    addCentred(frame, kHeader, single ? 554 : 630);
    addButton(frame, kProfiles, this, menu_selector(MenuPopup::onClickBtnProfile),
              Vec2(kCentreX, single ? 458 : 534));
    addButton(frame, kNameChange, this, menu_selector(MenuPopup::onClickBtnNameChange),
              Vec2(kCentreX, single ? 352 : 428));
    addButton(frame, kHowto, this, menu_selector(MenuPopup::onClickBtnHowto),
              Vec2(kCentreX, single ? 246 : 322));
    if (!single)
        addButton(frame, kLanguage, this, menu_selector(MenuPopup::onClickBtnLangChange),
                  Vec2(kCentreX, 216));
    addButton(frame, kContact, this, menu_selector(MenuPopup::onClickBtnContact),
              Vec2(kCentreX, single ? 140 : 110));

    korrin2d::Label* copyright = korrin2d::Label::createWithTTF(HostConfig::copyrightLine(), "", 16);
    copyright->setColor(kCopyrightColor);
    copyright->setAnchorPoint(Vec2(0.5f, 0.5f));
    copyright->setPosition(kCentreX, 60);
    frame->addChild(copyright, 1);
    addCloseButton(this, frame, menu_selector(MenuPopup::onClickBtnClose));
}

void MenuPopup::onClickBtnProfile(korrin2d::Ref* sender) {
    AudioManager::getInstance()->playSE(SE_OK);
    // The grid is shown before the menu is dismissed. If it can't be created, the menu closes all
    // the same.
    if (ProfileSelectPopup* profiles = ProfileSelectPopup::create())
        profiles->show();
    dismiss();
}

void MenuPopup::onClickBtnNameChange(korrin2d::Ref* sender) {
    AudioManager::getInstance()->playSE(SE_OK);
    // The flag is true here, whereas OpeningScene passes false when it sends a new player to the
    // same scene.
    fadeTo(IntroScene::scene(true));
}

void MenuPopup::onClickBtnHowto(korrin2d::Ref* sender) {
    AudioManager::getInstance()->playSE(SE_OK);
    fadeTo(HowtoScene::scene(false));
}

void MenuPopup::onClickBtnLangChange(korrin2d::Ref* sender) {
    AudioManager::getInstance()->playSE(SE_OK);
    // true marks the visit as coming from the menu, so back and cancel there lead to the title
    // scene, and the confirmation mentions the image download.
    fadeTo(LangSelectScene::scene(true));
}

void MenuPopup::onClickBtnContact(korrin2d::Ref* sender) {
    AudioManager::getInstance()->playSE(SE_OK);
    fadeTo(ContactScene::scene(false));
}

void MenuPopup::onClickBtnClose(korrin2d::Ref* sender) {
    AudioManager::getInstance()->playSE(SE_CANCEL);
    dismiss();
}

// --- the profile grid --------------------------------------------------------------------------------------

ProfileSelectPopup* ProfileSelectPopup::create() {
    return initPopup(new ProfileSelectPopup());
}

ProfileSelectPopup::~ProfileSelectPopup() = default;

void ProfileSelectPopup::setPopupContent(korrin2d::Node* frame) {
    addCentred(frame, kCharaHeader, 552);
    // Rows are counted over the listed characters: each listed even id starts the next row.
    int row = -1;
    for (int i = 0; i < PARTNER_CHARA_NUM; ++i) {
        if (!EventUtils::isActiveChara(MODE_TYPE_MAIN, 0, i))
            continue;
        // The test for a negative row opens row 0 when the first listed id is odd. With ids 1, 2
        // and 3 listed, 1 goes to row 0 in the second column, then 2 and 3 share row 1.
        if (i % 2 == 0 || row < 0)
            ++row;
        // The grid holds rows 0 to 3. Since row only grows, nothing after this point could fit,
        // and the loop ends.
        if (row > 3)
            break;
        // Pictures are numbered from 1 and ids from 0, so id 0 uses sorelune_chara_select_1.png
        // while its tag stays 0.
        const std::string file = korrin2d::StringUtils::format(kChara, i + 1);
        addButton(frame, file.c_str(), this, menu_selector(ProfileSelectPopup::onClickBtnChara),
                  CharaSelectPopup::gridPosition(i % 2, row), i);
    }
    addCloseButton(this, frame, menu_selector(ProfileSelectPopup::onClickBtnClose));
}

void ProfileSelectPopup::onClickBtnChara(korrin2d::Ref* sender) {
    AudioManager::getInstance()->playSE(SE_OK);
    // A sender that is null or not a Node falls back to character 0.
    auto* node = dynamic_cast<korrin2d::Node*>(sender);
    fadeTo(ProfileScene::scene(node ? node->getTag() : 0));
}

void ProfileSelectPopup::onClickBtnClose(korrin2d::Ref* sender) {
    AudioManager::getInstance()->playSE(SE_CANCEL);
    dismiss();
}
