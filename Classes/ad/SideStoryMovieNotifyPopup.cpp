/*
 * Shows the notice picture with an OK button whose handler closes the popup and fades to the title
 * scene. Unlike a plain close button, OK replaces the whole running scene, so nothing of the scene
 * beneath the popup is returned to.
 */
#include "ad/SideStoryMovieNotifyPopup.h"

#include "core/AudioManager.h"
#include "core/CustomMenu.h"
#include "korrin2d/base/Log.h"
#include "korrin2d/director/Director.h"
#include "korrin2d/director/Transition.h"
#include "korrin2d/scene/Sprite.h"
#include "scenes/TitleScene.h"

namespace {
const char* const kNotice = "Title/Ad/Popup/sorelune_popup_side_notice.png";
const char* const kOk = "Common/sorelune_btn_ok.png";
}  // namespace

SideStoryMovieNotifyPopup* SideStoryMovieNotifyPopup::create() {
    auto* popup = new SideStoryMovieNotifyPopup();
    if (!popup->init()) {
        // Not yet autoreleased at this point, so a failed init() has to delete the popup directly.
        delete popup;
        return nullptr;
    }
    popup->autorelease();
    return popup;
}

SideStoryMovieNotifyPopup::~SideStoryMovieNotifyPopup() = default;

void SideStoryMovieNotifyPopup::setPopupContent(korrin2d::Node* frame) {
    const int w2 = frameWidth / 2;
    const int h2 = frameHeight / 2;
    if (korrin2d::Sprite* notice = korrin2d::Sprite::create(kNotice)) {
        notice->setPosition(w2, h2 + 40 * scale);
        frame->addChild(notice);
    } else {
        // A missing picture is only logged; the OK button is still built below, so the popup can
        // be closed.
        korrin2d::log("SideStoryMovieNotifyPopup::setPopupContent missing picture %s", kNotice);
    }
    CustomMenu* ok = CustomMenu::create(kOk, this, menu_selector(SideStoryMovieNotifyPopup::onClickBtnClose));
    // Half the button's height plus 22 units: a button 80 high at scale 1 is centred at y = 62.
    ok->setPosition(w2, ok->getItem()->getContentSize().height / 2 + 22 * scale);
    frame->addChild(ok->getMenu());
}

void SideStoryMovieNotifyPopup::onClickBtnClose(korrin2d::Ref* sender) {
    AudioManager::getInstance()->playSE(SE_CANCEL);
    dismiss();
    korrin2d::Director::getInstance()->replaceScene(
        korrin2d::TransitionFade::create(kHomeFade, TitleScene::scene(false)));
}
