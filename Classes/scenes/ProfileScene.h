// A character's profile: one full-screen picture with a button back to the home screen.
#pragma once

#include "korrin2d/events/Event.h"
#include "korrin2d/scene/Layer.h"

namespace korrin2d {
class EventListenerKeyboard;
class Scene;
}  // namespace korrin2d

class ProfileScene : public korrin2d::Layer {
public:
    static constexpr int LAYER_TAG = 10002;

    static korrin2d::Scene* scene(int chara);
    static ProfileScene* create(int chara);
    bool init(int chara);

    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExitTransitionDidStart() override;
    void onExit() override;
    void update(float dt) override;
    void onKeyReleased(korrin2d::EventKeyboard::KeyCode keyCode, korrin2d::Event* event) override;
    void onBtnBack(korrin2d::Ref* sender);

    const char* getClassName() const override { return "ProfileScene"; }

    // Window width divided by 640; design coordinates are multiplied by it.
    float layout_scale = 1.0f;
    // Set by the button or the back key and cleared by update() when it leaves the page.
    bool back_pressed = false;
    // Zero-based, one less than the number in the picture's file name.
    int character = 0;
    // Set only between the end of the entering transition and the start of leaving.
    korrin2d::EventListenerKeyboard* key_listener = nullptr;

protected:
    ProfileScene() = default;
};
