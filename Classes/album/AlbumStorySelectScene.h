// The story grid of one chapter: the chapter's stories as tiles under a header naming the chapter; a read
// story replays at no cost. The back button and the back key return to the character album's story tab.
#pragma once

#include <string>

#include "korrin2d/events/Event.h"
#include "korrin2d/scene/Layer.h"
#include "story/GameData.h"

namespace korrin2d {
class EventListenerKeyboard;
class Scene;
}  // namespace korrin2d

class AlbumStorySelectScene : public korrin2d::Layer {
public:
    static constexpr int LAYER_TAG = 10011;
    static constexpr int GRID_TAG = 20002;

    static korrin2d::Scene* scene(_e_mode_type mode, _e_event_id eventId, int charaId, int chapter, int sub);
    static AlbumStorySelectScene* create(_e_mode_type mode, _e_event_id eventId, int charaId, int chapter,
                                         int sub);
    virtual bool init(_e_mode_type mode, _e_event_id eventId, int charaId, int chapter, int sub);

    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExitTransitionDidStart() override;
    void update(float dt) override;
    void onKeyReleased(korrin2d::EventKeyboard::KeyCode keyCode, korrin2d::Event* event) override;
    bool onTouchBegan(korrin2d::Touch* touch, korrin2d::Event* event) override { return true; }

    void onBtnBack(korrin2d::Ref* sender);

    const char* getClassName() const override { return "AlbumStorySelectScene"; }

    int charaId = 0;
    _e_mode_type mode = MODE_TYPE_MAIN;
    _e_event_id eventId = EVENT_ID_MAIN;
    int chapter = 1;
    int sub = 1;
    bool backRequested = false;
    bool textAdRaised = false;
    float scale = 1.0f;
    korrin2d::Size win;
    korrin2d::EventListenerKeyboard* keyListener = nullptr;

protected:
    AlbumStorySelectScene() = default;

    // The creation shared by the family, and its differences.
    bool initCommon(int chara, int episode);
    virtual korrin2d::Node* createGrid(int height);
    virtual const char* headerKindPicture() const;
    // The header's title text; false for no title.
    virtual bool headerTitle(std::string& text) const;
    virtual bool showsInterstitial() const { return true; }
    virtual int music() const;
    virtual korrin2d::Scene* backScene() const;
};
