#include "support/ContainerGuidancePopup.h"

ContainerGuidancePopup* ContainerGuidancePopup::create(int height) {
    auto* popup = new ContainerGuidancePopup();
    if (!popup->init(height)) {
        delete popup;
        return nullptr;
    }
    popup->autorelease();
    return popup;
}
