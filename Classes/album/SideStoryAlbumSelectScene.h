// The side-story choice as a full screen: the list of side stories; a chosen side story opens its album (a
// side story of one character) or its character choice. Top leads home, the back button and the back key
// to the album's mode choice.
#pragma once

#include "korrin2d/events/Event.h"
#include "korrin2d/scene/Layer.h"
#include "story/GameData.h"

namespace korrin2d {
class EventListenerKeyboard;
class Scene;
}  // namespace korrin2d

class SideStoryAlbumSelectScene : public korrin2d::Layer {
public:
    static constexpr int LAYER_TAG = 10006;
    static constexpr const char* kHeader = "Album/SideSelect/sorelune_header_side_select.png";

    static korrin2d::Scene* scene();
    CREATE_FUNC(SideStoryAlbumSelectScene);
    bool init() override;
    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExitTransitionDidStart() override;
    void update(float dt) override;
    void onKeyReleased(korrin2d::EventKeyboard::KeyCode keyCode, korrin2d::Event* event) override;

    void onBtnSelect(_e_side_story_id side);
    void onBtnBack(korrin2d::Ref* sender);
    void onBtnBackOne(korrin2d::Ref* sender);

    const char* getClassName() const override { return "SideStoryAlbumSelectScene"; }

    float scale = 1.0f;
    korrin2d::Size win;
    bool backRequested = false;
    bool backOneRequested = false;
    korrin2d::EventListenerKeyboard* keyListener = nullptr;

protected:
    SideStoryAlbumSelectScene() = default;
};
