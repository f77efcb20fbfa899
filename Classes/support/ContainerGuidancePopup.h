// The container guidance page in a framed popup, opened by the transfer screen's guidance strip. One family
// with the contact guidance popup: the same body, with a taller page view centred on the screen. It does
// not take the web-view delegate slot, so the page's own messages go to the screen under it. Main thread
// only.
#pragma once

#include "support/ContactGuidancePopup.h"

class ContainerGuidancePopup : public ContactGuidancePopup {
public:
    // The height given changes nothing: the window is always kPopupHeight tall.
    static ContainerGuidancePopup* create(int height);
    const char* getClassName() const override { return "ContainerGuidancePopup"; }

protected:
    ContainerGuidancePopup() : ContactGuidancePopup(Look{"ContainerGuidancePopup", 50, 0}) {}
};
