// Placeholder until the bonus-story dialog lands; see BonusStorySelectModalLayer.h.
#include "stubs/BonusStorySelectModalLayer.h"

BonusStorySelectModalLayer* BonusStorySelectModalLayer::create(_e_bonus_select_mode mode, _e_chara_id chara,
                                                               int chapter, int story) {
    auto* layer = new BonusStorySelectModalLayer();
    // A failed init() is undone with a plain delete, since autorelease() has not been called yet.
    // The four choices are stored only after it succeeds, so init() sees the defaults.
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->mode = mode;
    layer->chara = chara;
    layer->chapter = chapter;
    layer->story = story;
    layer->autorelease();
    return layer;
}
