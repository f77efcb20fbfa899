// Name entry: the player types the heroine's given name (at most 10 characters). In the first-run mode the
// screen first puts every progress key of a new game in its starting state and offers a random name; its
// start button leads to the common prologue, or to the how-to screen when no common prologue is defined. In
// the name-change mode (from the home screen's menu) it shows the stored name, saves a changed one with a
// short confirmation and returns home on demand. Main thread only.
#pragma once

#include "korrin2d/events/Event.h"
#include "korrin2d/math/Math.h"
#include "korrin2d/scene/EditBox.h"
#include "korrin2d/scene/Layer.h"

namespace korrin2d {
class EventListenerKeyboard;
class Scene;
}  // namespace korrin2d

class IntroScene : public korrin2d::Layer, public korrin2d::EditBoxDelegate {
public:
    static constexpr int LAYER_TAG = 10004;
    // The form and the edit box are found through these tags.
    static constexpr int FORM_TAG = 550;
    static constexpr int FRAME_TAG = 551;
    static constexpr int FIELD_TAG = 552;
    static constexpr int EDIT_BOX_TAG = 555;
    // A box with this tag takes names of any length (this screen makes none).
    static constexpr int UNLIMITED_BOX_TAG = 554;
    static constexpr int EMPTY_NAME_POPUP_TAG = 1000;
    static constexpr int NAME_LIMIT = 10;

    static korrin2d::Scene* scene(bool isChange);
    static IntroScene* create(bool isChange);
    bool init(bool isChange);
    ~IntroScene() override;

    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExitTransitionDidStart() override;
    void onExit() override;
    void update(float dt) override;
    void onKeyReleased(korrin2d::EventKeyboard::KeyCode keyCode, korrin2d::Event* event) override;

    void editBoxEditingDidEnd(korrin2d::EditBox* editBox) override;
    void editBoxReturn(korrin2d::EditBox* editBox) override {}

    void onBtnEnter(korrin2d::Ref* sender);
    void onBtnBack(korrin2d::Ref* sender);
    void showPopup(const char* text);

    // Depth-first: the node's direct child with the tag, otherwise the first match among its children.
    korrin2d::Node* getChildrenByTag(korrin2d::Node* node, int tag);

    const char* getClassName() const override { return "IntroScene"; }

    bool isChange = false;
    bool isBackKeyPressed = false;
    korrin2d::EventListenerKeyboard* keyboardListener = nullptr;
    float scale = 1.0f;
    korrin2d::Size winSize;

protected:
    IntroScene() = default;

private:
    void resetNewGame();
    void buildForm();
    korrin2d::EditBox* nameBox();
    // The confirm starts at most one scene change.
    bool leaving = false;
};
