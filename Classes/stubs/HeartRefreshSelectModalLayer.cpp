// Placeholder until the story player's dialogs land; see HeartRefreshSelectModalLayer.h.
#include "stubs/HeartRefreshSelectModalLayer.h"

HeartRefreshSelectModalLayer* HeartRefreshSelectModalLayer::create() {
    auto* popup = new HeartRefreshSelectModalLayer();
    if (!popup->init()) {
        delete popup;
        return nullptr;
    }
    popup->autorelease();
    return popup;
}
