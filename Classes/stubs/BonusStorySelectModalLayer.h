// Placeholder until the bonus-story dialog lands: the dialog the home screen opens before a story that has
// a bonus version.
#pragma once

#include "korrin2d/scene/Layer.h"
#include "story/GameData.h"

enum _e_bonus_select_mode : int {
    BONUS_SELECT_FROM_TOP = 0,
    BONUS_SELECT_FROM_ALBUM = 1,
};

class BonusStorySelectModalLayer : public korrin2d::Layer {
public:
    static BonusStorySelectModalLayer* create(_e_bonus_select_mode mode, _e_chara_id chara, int chapter,
                                              int story);
    void exec() {}
    const char* getClassName() const override { return "BonusStorySelectModalLayer"; }

    _e_bonus_select_mode mode = BONUS_SELECT_FROM_TOP;
    _e_chara_id chara = static_cast<_e_chara_id>(0);
    int chapter = 0;
    int story = 0;

protected:
    BonusStorySelectModalLayer() = default;
};
