// Placeholder until the start page's guidance popup lands; see ContactGuidancePopup.h.
#include "stubs/ContactGuidancePopup.h"

ContactGuidancePopup* ContactGuidancePopup::create(int) {
    auto* popup = new ContactGuidancePopup();
    if (!popup->init()) {
        delete popup;
        return nullptr;
    }
    popup->autorelease();
    return popup;
}
