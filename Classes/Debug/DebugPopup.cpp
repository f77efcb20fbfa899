/*
 * Fills the base popup's frame with a centred text and an OK button that plays the cancel sound
 * and dismisses the popup.
 */
#include "Debug/DebugPopup.h"

#include "core/AudioManager.h"
#include "core/CustomMenu.h"
#include "korrin2d/scene/Label.h"

DebugPopup* DebugPopup::create(std::string text) {
    auto* popup = new DebugPopup();
    // A popup that fails init() is not yet in the autorelease pool, so it is deleted directly. The
    // text is stored after init(), so code run by init() can't read it yet.
    if (!popup->init()) {
        delete popup;
        return nullptr;
    }
    popup->text = std::move(text);
    popup->autorelease();
    return popup;
}

DebugPopup::~DebugPopup() = default;

void DebugPopup::setPopupContent(korrin2d::Node* frame) {
    const float w2 = frameWidth / 2.0f;
    korrin2d::Label* label = korrin2d::Label::createWithTTF(text, "arial", 32 * scale);
    label->setColor(korrin2d::Color3B(139, 53, 22));
    label->setAnchorPoint(korrin2d::Vec2(0.5f, 0.5f));
    label->setPosition(w2, bodyHeight - 50 * scale);
    frame->addChild(label);

    CustomMenu* ok =
        CustomMenu::create("Common/sorelune_btn_ok.png", this, menu_selector(DebugPopup::onClickOk));
    ok->setAnchorPoint(korrin2d::Vec2(0.5f, 0.5f));
    ok->setPosition(w2, marginBottom + 50 * scale);
    frame->addChild(ok->getMenu());
}

void DebugPopup::onClickOk(korrin2d::Ref* sender) {
    AudioManager::getInstance()->playSE(SE_CANCEL);
    dismiss();
}
