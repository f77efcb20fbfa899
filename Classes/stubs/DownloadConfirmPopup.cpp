// Placeholder until the image-pack download lands; see DownloadConfirmPopup.h.
#include "stubs/DownloadConfirmPopup.h"

DownloadConfirmPopup* DownloadConfirmPopup::create() {
    auto* popup = new DownloadConfirmPopup();
    if (!popup->init()) {
        delete popup;
        return nullptr;
    }
    popup->autorelease();
    return popup;
}
