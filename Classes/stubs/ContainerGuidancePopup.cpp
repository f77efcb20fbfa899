/*
 * Creates the popup through BasePopup::init(), returning it autoreleased, or null when that fails.
 */
#include "stubs/ContainerGuidancePopup.h"

ContainerGuidancePopup* ContainerGuidancePopup::create(int /*height*/) {
    auto* popup = new ContainerGuidancePopup();
    if (!popup->BasePopup::init()) {
        delete popup;
        return nullptr;
    }
    popup->autorelease();
    return popup;
}
