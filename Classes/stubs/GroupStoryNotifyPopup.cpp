// Placeholder until the story player's dialogs land; see GroupStoryNotifyPopup.h.
#include "stubs/GroupStoryNotifyPopup.h"

GroupStoryNotifyPopup* GroupStoryNotifyPopup::create() {
    auto* popup = new GroupStoryNotifyPopup();
    if (!popup->init()) {
        delete popup;
        return nullptr;
    }
    popup->autorelease();
    return popup;
}
