// Placeholder; see PrologueSkipPopup.h.
#include "stubs/PrologueSkipPopup.h"

#include "core/CustomMenu.h"

PrologueSkipPopup* PrologueSkipPopup::create(PrologueSkipPopupListener* listener, bool isRecollect) {
    auto* popup = new PrologueSkipPopup();
    if (!popup->init()) {
        delete popup;
        return nullptr;
    }
    // Set only after init() has succeeded, so anything that runs inside init() still sees a null
    // listener and isRecollect false.
    popup->listener = listener;
    popup->isRecollect = isRecollect;
    popup->autorelease();
    return popup;
}

void PrologueSkipPopup::setPopupContent(korrin2d::Node* frame) {
    CustomMenu* ok =
        CustomMenu::create("Common/sorelune_btn_ok.png", this, menu_selector(PrologueSkipPopup::onClickOk));
    // OK sits 120 scaled units left of the frame's centre and Cancel the same distance right: with
    // frameWidth 600 and scale 1 they are at x 180 and 420.
    ok->setPosition(frameWidth / 2.0f - 120 * scale, 60 * scale);
    frame->addChild(ok->getMenu());
    CustomMenu* cancel = CustomMenu::create("Common/sorelune_btn_cancel.png", this,
                                            menu_selector(PrologueSkipPopup::onClickCancel));
    cancel->setPosition(frameWidth / 2.0f + 120 * scale, 60 * scale);
    frame->addChild(cancel->getMenu());
}

void PrologueSkipPopup::onClickOk(korrin2d::Ref* sender) {
    PrologueSkipPopupListener* target = listener;
    // Holds the popup across dismiss(), which may drop the last other reference. The matching
    // release() must stay last, since it can delete this object.
    retain();
    dismiss();
    if (target) {
        target->onClickOk();
    }
    release();
}

void PrologueSkipPopup::onClickCancel(korrin2d::Ref* sender) {
    // Same order as onClickOk(): the listener is read first, the popup is dismissed, and only then
    // is the answer reported.
    PrologueSkipPopupListener* target = listener;
    retain();
    dismiss();
    if (target) {
        target->onClickCancel();
    }
    release();
}
