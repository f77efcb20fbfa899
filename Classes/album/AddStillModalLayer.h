// The dialog over the story player when a story read to its end unlocked a still: view now opens the
// character's album on its still tab; view later and close return home. The buttons appear when the
// opening has ended; the dialog claims every touch from the start and never closes itself.
#pragma once

#include "korrin2d/scene/Layer.h"
#include "story/GameData.h"

class CustomMenu;
namespace korrin2d {
class Sprite;
}

class AddStillModalLayer : public korrin2d::Layer {
public:
    static constexpr int CONTAINER_TAG = 100;

    static AddStillModalLayer* create(_e_mode_type mode, _e_event_id eventId, int charaId);
    ~AddStillModalLayer() override;
    virtual bool init(_e_mode_type mode, _e_event_id eventId, int charaId);

    void onEnter() override;
    void onExit() override;
    bool onTouchBegan(korrin2d::Touch* touch, korrin2d::Event* event) override { return true; }

    void exec();
    void initAnimationEndCallback();
    void onBtnViewNow(korrin2d::Ref* sender);
    void onBtnViewLater(korrin2d::Ref* sender);
    void onCloseCallback(korrin2d::Ref* sender);

    const char* getClassName() const override { return "AddStillModalLayer"; }

    float scale = 1.0f;
    korrin2d::Size win;
    korrin2d::Size containerSize;
    int charaId = 0;
    _e_mode_type mode = MODE_TYPE_MAIN;
    _e_event_id eventId = EVENT_ID_MAIN;
    CustomMenu* closeButton = nullptr;
    korrin2d::Sprite* title = nullptr;
    CustomMenu* viewNowButton = nullptr;
    CustomMenu* viewLaterButton = nullptr;

protected:
    AddStillModalLayer() = default;
};
