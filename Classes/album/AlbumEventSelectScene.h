// The event choice as a full screen: the list of events; a chosen event opens its character choice screen.
// The Top button leads home, the back button and the back key to the album's mode choice.
#pragma once

#include "korrin2d/events/Event.h"
#include "korrin2d/scene/Layer.h"

namespace korrin2d {
class EventListenerKeyboard;
class Scene;
}  // namespace korrin2d

class AlbumEventSelectScene : public korrin2d::Layer {
public:
    static constexpr int LAYER_TAG = 10008;

    static korrin2d::Scene* scene();
    CREATE_FUNC(AlbumEventSelectScene);
    bool init() override;

    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExitTransitionDidStart() override;
    void update(float dt) override;
    void onKeyReleased(korrin2d::EventKeyboard::KeyCode keyCode, korrin2d::Event* event) override;

    void onBtnEventSelect(int eventId);
    void onBtnBack(korrin2d::Ref* sender);
    void onBtnBackOne(korrin2d::Ref* sender);

    const char* getClassName() const override { return "AlbumEventSelectScene"; }

    float scale = 1.0f;
    korrin2d::Size win;
    bool backRequested = false;
    bool backOneRequested = false;
    korrin2d::EventListenerKeyboard* keyListener = nullptr;

protected:
    AlbumEventSelectScene() = default;
};
