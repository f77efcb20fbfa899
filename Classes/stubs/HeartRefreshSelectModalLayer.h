// Placeholder until the story player's dialogs land: the factory the home screen opens.
#pragma once

#include <vector>

#include "core/BasePopup.h"
#include "story/GameData.h"

class HeartRefreshSelectModalLayer : public BasePopup {
public:
    static HeartRefreshSelectModalLayer* create();
    void setPopupContent(korrin2d::Node* frame) override {}
    int popupHeight() override { return 336; }
    bool withRectangleAD() override { return true; }
    const char* getClassName() const override { return "HeartRefreshSelectModalLayer"; }

protected:
    HeartRefreshSelectModalLayer() = default;
};
