/*
 * Fills the frame supplied by BasePopup with a synopsis picture and two buttons, and passes their
 * presses on. The side-story id and the choice of lower button are read when setPopupContent()
 * runs, so later changes to them do not alter a popup already built. Both handlers play a sound,
 * tell the listener if there is one, and then dismiss the popup.
 */
#include "story/SideStoryArasuziPopup.h"

#include "core/AudioManager.h"
#include "core/CustomMenu.h"
#include "korrin2d/base/Log.h"
#include "korrin2d/scene/Sprite.h"

namespace {

const char* const kSynopsisPicture = "Title/SideStoryArasuzi/sorelune_side_story_%d.png";
const char* const kGotoSideButton = "Title/SideStoryArasuzi/sorelune_btn_goto_side.png";
const char* const kBackButton = "Title/SideStoryArasuzi/btn_back_popup.png";
const char* const kCloseButton = "Common/sorelune_btn_x_close.png";
constexpr float kButtonY = 20;

}  // namespace

SideStoryArasuziPopup* SideStoryArasuziPopup::create() {
    auto* popup = new SideStoryArasuziPopup();
    if (!popup->init()) {
        delete popup;
        return nullptr;
    }
    popup->autorelease();
    return popup;
}

void SideStoryArasuziPopup::setPopupContent(korrin2d::Node* frame) {
    const float width = static_cast<float>(frameWidth);
    const float height = static_cast<float>(frameHeight);

    // Pictures are numbered from 1: side story 0 shows picture 1.
    const std::string picture = korrin2d::StringUtils::format(kSynopsisPicture, m_sideStoryId + 1);
    korrin2d::Sprite* synopsis = korrin2d::Sprite::create(picture);
    // A missing picture is logged and skipped; the buttons below are still made, so the popup can
    // be closed.
    if (synopsis) {
        synopsis->setPosition(width / 2, height / 2);
        frame->addChild(synopsis);
    } else {
        korrin2d::log("SideStoryArasuziPopup::setPopupContent missing picture %s", picture.c_str());
    }

    // The flag changes only the picture. Both variants call onClickBtnBack(), so the listener has
    // to know for itself which one was shown.
    CustomMenu* back = CustomMenu::create(m_gotoCharaSelect ? kGotoSideButton : kBackButton, this,
                                          menu_selector(SideStoryArasuziPopup::onClickBtnBack));
    // Anchored at the middle of its lower edge, so kButtonY is the gap beneath the button whatever
    // its height.
    back->setAnchorPoint(korrin2d::Vec2(0.5f, 0));
    back->setPosition(width / 2, kButtonY * scale);
    frame->addChild(back->getMenu());

    CustomMenu* close =
        CustomMenu::create(kCloseButton, this, menu_selector(SideStoryArasuziPopup::onClickBtnClose));
    // Set on the frame's upper right corner with 60% of the button inside and 40% jutting out: a
    // button 100 wide reaches 60 inward and 40 outward.
    close->setAnchorPoint(korrin2d::Vec2(0.6f, 0.6f));
    close->setPosition(width, height);
    frame->addChild(close->getMenu());
}

void SideStoryArasuziPopup::onClickBtnBack(korrin2d::Ref* sender) {
    AudioManager::getInstance()->playSE(SE_OK);
    // Told before dismiss(), while the popup is still up. The listener is not owned, so it must
    // outlive the popup or be set to null first.
    if (m_listener) {
        m_listener->onClickBtnBack();
    }
    dismiss();
}

void SideStoryArasuziPopup::onClickBtnClose(korrin2d::Ref* sender) {
    AudioManager::getInstance()->playSE(SE_CANCEL);
    if (m_listener) {
        m_listener->onClickBtnClose();
    }
    dismiss();
}
