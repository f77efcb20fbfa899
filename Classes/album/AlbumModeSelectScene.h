// The album's mode choice: one button opens the main route's character choice; the Top button and the back
// key lead home.
#pragma once

#include "korrin2d/events/Event.h"
#include "korrin2d/scene/Layer.h"

namespace korrin2d {
class EventListenerKeyboard;
class Scene;
}  // namespace korrin2d

class AlbumModeSelectScene : public korrin2d::Layer {
public:
    static constexpr int LAYER_TAG = 10006;

    static korrin2d::Scene* scene();
    CREATE_FUNC(AlbumModeSelectScene);
    bool init() override;

    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExitTransitionDidStart() override;
    void update(float dt) override;
    void onKeyReleased(korrin2d::EventKeyboard::KeyCode keyCode, korrin2d::Event* event) override;

    void onBtnModeSelect(korrin2d::Ref* sender);
    void onBtnBack(korrin2d::Ref* sender);

    const char* getClassName() const override { return "AlbumModeSelectScene"; }

    float scale = 1.0f;
    korrin2d::Size win;
    bool backRequested = false;
    korrin2d::EventListenerKeyboard* keyListener = nullptr;

protected:
    AlbumModeSelectScene() = default;
};
