// One unlocked still full screen, framed, with a save button (a copy of the high-resolution picture into
// the game's folder of the external storage, registered with the gallery) and a back button to the album's
// still tab.
#pragma once

#include <string>

#include "korrin2d/events/Event.h"
#include "korrin2d/scene/Layer.h"
#include "story/GameData.h"

namespace korrin2d {
class EventListenerKeyboard;
class Scene;
}  // namespace korrin2d

class AlbumStillDetailScene : public korrin2d::Layer {
public:
    static constexpr int LAYER_TAG = 10010;
    static constexpr int MESSAGE_Z = 11;

    // Set by a save that wrote its file; the next frame shows the saved message. Class-wide.
    static bool isShowPopup;

    static korrin2d::Scene* scene(_e_mode_type mode, _e_event_id eventId, int charaId, int stillNum);
    static AlbumStillDetailScene* create(_e_mode_type mode, _e_event_id eventId, int charaId, int stillNum);
    virtual bool init(_e_mode_type mode, _e_event_id eventId, int charaId, int stillNum);

    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExitTransitionDidStart() override;
    void update(float dt) override;
    void onKeyReleased(korrin2d::EventKeyboard::KeyCode keyCode, korrin2d::Event* event) override;
    bool onTouchBegan(korrin2d::Touch* touch, korrin2d::Event* event) override { return true; }

    void onBtnBack(korrin2d::Ref* sender);
    void onBtnSave(korrin2d::Ref* sender);

    // The picture shown, the high-resolution source of the still and the file name it is saved under.
    virtual std::string stillFile() const;
    virtual std::string saveSourcePath() const;
    virtual std::string saveFileName() const;
    // The folder name is one plain path component (not empty, no separator, NUL, "." or "..").
    static bool isSafeFolderName(const std::string& name);

    const char* getClassName() const override { return "AlbumStillDetailScene"; }

    int charaId = 0;
    _e_mode_type mode = MODE_TYPE_MAIN;
    _e_event_id eventId = EVENT_ID_MAIN;
    int stillNum = 1;
    float scale = 1.0f;
    korrin2d::Size win;
    bool backRequested = false;
    korrin2d::EventListenerKeyboard* keyListener = nullptr;

protected:
    AlbumStillDetailScene() = default;

    // The screen's own parts of the shared creation and the family's differences.
    bool initCommon(int chara, int still);
    // The class-wide saved flag of the concrete screen.
    virtual bool& showPopupFlag() { return isShowPopup; }
    virtual bool logsEnter() const { return true; }
    // The album screen that back leads to.
    virtual korrin2d::Scene* albumScene() const;
    std::string charaKey() const;

private:
    int routeRow() const;
};
