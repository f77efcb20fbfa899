// Placeholder; see AddStillModalLayer.h.
#include "stubs/AddStillModalLayer.h"

// The three fields are set after init(), which therefore sees only their defaults. The result is
// autoreleased, so the caller must add it to a parent or retain it.
AddStillModalLayer* AddStillModalLayer::create(_e_mode_type mode, _e_event_id event, _e_chara_id chara) {
    auto* layer = new AddStillModalLayer();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->mode = mode;
    layer->event = event;
    layer->chara = chara;
    layer->autorelease();
    return layer;
}

void AddStillModalLayer::onEnter() {
    korrin2d::Layer::onEnter();
    setTouchEnabled(true);
}

void AddStillModalLayer::onExit() {
    setTouchEnabled(false);
    korrin2d::Layer::onExit();
}
