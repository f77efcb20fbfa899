// The album of one character on one route: the story tab (the chapter list) and the still tab (the still
// list), the character's header, and the buttons home, to another character and to another event.
// "album_old_tab" (non-zero: the still tab) is read only when the screen is built.
#pragma once

#include "album/AlbumCharacterSelectModalLayer.h"
#include "korrin2d/events/Event.h"
#include "korrin2d/scene/Layer.h"
#include "story/GameData.h"

namespace korrin2d {
class EventListenerKeyboard;
class MenuItemToggle;
class Scene;
}  // namespace korrin2d

class AlbumScene : public korrin2d::Layer, public AlbumCharacterSelectModalLayerListener {
public:
    static constexpr int LAYER_TAG = 10009;
    static constexpr int STORY_LIST_TAG = 20001;
    static constexpr int STILL_LIST_TAG = 20002;
    static constexpr int HEADER_TAG = 30001;

    static korrin2d::Scene* scene(_e_mode_type mode, _e_event_id eventId, int charaId);
    static AlbumScene* create(_e_mode_type mode, _e_event_id eventId, int charaId);
    virtual bool init(_e_mode_type mode, _e_event_id eventId, int charaId);

    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExitTransitionDidStart() override;
    void update(float dt) override;
    void onKeyReleased(korrin2d::EventKeyboard::KeyCode keyCode, korrin2d::Event* event) override;
    bool onTouchBegan(korrin2d::Touch* touch, korrin2d::Event* event) override { return true; }

    void toggleActionMenu1(korrin2d::Ref* sender);
    void toggleActionMenu2(korrin2d::Ref* sender);
    void menuAction(korrin2d::Ref* sender, int type);
    void onBtnBack(korrin2d::Ref* sender);
    void onBtnBackChara(korrin2d::Ref* sender);
    void onBtnBackEvent(korrin2d::Ref* sender);
    void onCharaSelect(int charaId, int eventId) override;
    void onBtnClose() override {}

    const char* getClassName() const override { return "AlbumScene"; }

    int charaId = 0;
    _e_mode_type mode = MODE_TYPE_MAIN;
    _e_event_id eventId = EVENT_ID_MAIN;
    float scale = 1.0f;
    korrin2d::Size win;
    korrin2d::MenuItemToggle* storyToggle = nullptr;
    korrin2d::MenuItemToggle* stillToggle = nullptr;
    bool backRequested = false;
    bool textAdRaised = false;
    korrin2d::EventListenerKeyboard* keyListener = nullptr;

protected:
    AlbumScene() = default;

private:
    void addList(int type);
};
