// The album of one side story for one character: the story tab (the episode list) and the still tab (the
// still list), the character's header with the side story's name, and the buttons home, back to the
// side-story choice and, when entered from the character choice, to another character.
// "album_old_tab" (non-zero: the still tab) is read only when the screen is built.
#pragma once

#include "korrin2d/events/Event.h"
#include "korrin2d/scene/Layer.h"
#include "story/GameData.h"
#include "album/SideStoryAlbumCharacterSelectModalLayer.h"

namespace korrin2d {
class EventListenerKeyboard;
class MenuItemToggle;
class Scene;
}  // namespace korrin2d

class SideStoryAlbumScene : public korrin2d::Layer, public SideStoryAlbumCharacterSelectModalLayerListener {
public:
    static constexpr int LAYER_TAG = 10009;
    static constexpr int STORY_LIST_TAG = 20001;
    static constexpr int STILL_LIST_TAG = 20002;
    static constexpr int HEADER_TAG = 30001;

    static korrin2d::Scene* scene(_e_side_story_id side, int charaId, _e_side_story_comefrom_mode comeFrom);
    static SideStoryAlbumScene* create(_e_side_story_id side, int charaId,
                                       _e_side_story_comefrom_mode comeFrom);
    virtual bool init(_e_side_story_id side, int charaId, _e_side_story_comefrom_mode comeFrom);

    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExitTransitionDidStart() override;
    void update(float dt) override;
    void onKeyReleased(korrin2d::EventKeyboard::KeyCode keyCode, korrin2d::Event* event) override;

    void toggleActionMenu1(korrin2d::Ref* sender);
    void toggleActionMenu2(korrin2d::Ref* sender);
    void menuAction(korrin2d::Ref* sender, int type);
    void onBtnBack(korrin2d::Ref* sender);
    void onBtnBackSideStory(korrin2d::Ref* sender);
    void onBtnBackChara(korrin2d::Ref* sender);
    void onSideCharaSelect(int charaId, _e_side_story_id side) override;
    void onSideCharaSelectClose() override {}

    const char* getClassName() const override { return "SideStoryAlbumScene"; }

    _e_side_story_id side = SIDE_STORY_ID_0;
    int charaId = 0;
    _e_side_story_comefrom_mode comeFrom = COMEFROM_SIDE_LIST;
    float scale = 1.0f;
    korrin2d::Size win;
    int listHeight = 0;
    korrin2d::MenuItemToggle* storyToggle = nullptr;
    korrin2d::MenuItemToggle* stillToggle = nullptr;
    bool backRequested = false;
    korrin2d::EventListenerKeyboard* keyListener = nullptr;

protected:
    SideStoryAlbumScene() = default;

private:
    void addList(int type);
};
