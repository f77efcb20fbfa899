// Placeholder until the ending choice lands; see StorySelectModalLayer.h.
#include "stubs/StorySelectModalLayer.h"

// Returns null when init() fails. The three arguments are stored after init(), which therefore
// sees the defaults; isRecollection stays true until setRecollection() changes it.
StorySelectModalLayer* StorySelectModalLayer::create(_e_mode_type mode, _e_event_id eventId,
                                                     _e_chara_id chara) {
    auto* layer = new StorySelectModalLayer();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->mode = mode;
    layer->eventId = eventId;
    layer->chara = chara;
    layer->autorelease();
    return layer;
}
