// The home screen, the hub every other screen returns to: the partner over a background, the story
// allowance and the hearts, the story button, the album, menu and partner-choice buttons, the recommend
// button and the rewarded-video button, with the home music of the current story mode. When it has finished
// entering it shows, at most once each, the allowance-refilled message and the launch interstitial, then
// the store-review request or the story-end interstitial. Every 0.5 s it refreshes the heart view, the
// banners and the video button.
//
// The screen is rebuilt, not updated, when the partner, the mode or the day changes. Its code is split by
// concern: TitleScene.cpp (construction, layout, lifecycle, heart view), TitleSceneStory.cpp (the story
// button and what it starts) and TitleSceneModes.cpp (modes, the rewarded video, the album, menu and
// partner-choice buttons). Main thread only, but for the two rewarded-video handlers, which only post.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ad/MovieAdConfirmPopup.h"
#include "ad/RewardedVideoButton.h"
#include "core/PopupModalLayer.h"
#include "korrin2d/events/Event.h"
#include "korrin2d/math/Math.h"
#include "korrin2d/scene/Layer.h"
#include "scenes/CharaSelectPopup.h"
#include "story/EventDetailPopup.h"
#include "story/GameData.h"
#include "story/GroupStoryNotifyPopup.h"

namespace korrin2d {
class EventListenerKeyboard;
class Label;
class Scene;
class ScrollView;
class Sprite;
}  // namespace korrin2d
class CustomMenu;

class TitleScene : public korrin2d::Layer,
                   public EventDetailPopupListener,
                   public GroupStoryNotifyPopupListener,
                   public CharaSelectPopupListener,
                   public MovieAdConfirmPopupListener,
                   public RewardedVideoButtonListener,
                   public PopupObserver {
public:
    static constexpr int LAYER_TAG = 10000;
    static constexpr int MENU_BAR_TAG = 201;
    static constexpr int RECOMMEND_TAG = 205;
    static constexpr int CHARA_SELECT_FLASH_TAG = 208;
    static constexpr int HEART_VIEW_TAG = 301;
    static constexpr int STOCK_TAG = 302;
    static constexpr int TICKET_DIGITS_TAG = 304;
    static constexpr int REFILL_BUTTON_TAG = 305;
    static constexpr int REFILL_FLASH_TAG = 306;
    static constexpr int RECOVERY_BALLOON_TAG = 309;
    static constexpr int ICON_FLASH_TAG = 310;
    static constexpr int HEART_ICON_TAG = 311;
    static constexpr int RECOVERY_TIME_BALLOON_TAG = 312;
    static constexpr float REFRESH_SECONDS = 0.5f;
    static constexpr int FULL_STOCK = 5;

    // The flag has no effect: every home screen is built the same way.
    static korrin2d::Scene* scene(bool isRecovery);
    static TitleScene* create(bool isRecovery);
    ~TitleScene() override;

    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;
    void onExitTransitionDidStart() override;
    void update(float dt) override;
    void onKeyReleased(korrin2d::EventKeyboard::KeyCode keyCode, korrin2d::Event* event) override;

    virtual bool init(bool isRecovery);
    // EventDetailPopupListener
    void onBtnClickToEvent() override;
    void onBtnCloseEvent() override;
    // GroupStoryNotifyPopupListener
    void onGroupStoryNotifyPopupClose() override;
    void onGroupStoryNotifyPopupOk() override;
    // CharaSelectPopupListener
    void onCharaSelect(int chara) override;
    // PopupObserver
    void onClickButton(PopupModalLayer* popup, _e_onclick_event_ event) override;
    // RewardedVideoButtonListener
    void onRewardedVideoButtonTouched(korrin2d::Ref* sender) override;
    // MovieAdConfirmPopupListener
    void onMoviePlay() override;

    // Observers of "EVENT_KEY_BACK" and "EVENT_WINDOW_FOREGROUND".
    void onBtnBack(korrin2d::Ref* sender);
    void onWindowForeground(korrin2d::Ref* sender);
    void showRecoveryPopup(const std::string& text, int fontSize);

    // The heart view.
    korrin2d::Node* createHeartView();
    void updateHeartView();
    void onBtnRefresh(korrin2d::Ref* sender);
    void closeNotifyRecoveryFukidashi(korrin2d::Ref* sender);

    // The one-line marquee of the group ticker.
    korrin2d::Node* createTextScrollView(const char* frameFile, const std::string& text, float fontSize,
                                         const korrin2d::Color3B& color, float interval);
    void onTextScrollView(korrin2d::ScrollView* view);

    // The partner's face change.
    void onChangeBGImage(float dt);
    void changeFace(int face);

    void updateRecmBtn();
    void onBtnRecommendGame(korrin2d::Ref* sender);
    void createBadge() {}

    // The story button and what it starts.
    CustomMenu* createGameStartBtn();
    void onBtnGameStart(korrin2d::Ref* sender);
    void onGameStart();
    void onBtnAllCleared(korrin2d::Ref* sender);

    // Modes, the rewarded video, the album and the menu.
    void onBtnChangeMode(korrin2d::Ref* sender);
    void onPlayPrologueEvent();
    static void onShownRewardedVideo(bool rewarded, int code, void* caller);
    static void onClosedRewardedVideo(void* caller);
    void onRewarded();
    void onClosed();
    // The reward of a watched video: one heart piece and its result popup on the running scene.
    static void grantRewardedPiece();
    // The running scene's home layer, found by its class (a message box shares its tag).
    static TitleScene* runningHomeScreen();
    // The number that tells this home screen apart from every other one of the process.
    uintptr_t getSerial() const { return m_serial; }
    void onBtnAlbum(korrin2d::Ref* sender);
    void onBtnMenu(korrin2d::Ref* sender);

    // The partner choice.
    void onBtnChangeCharacter(korrin2d::Ref* sender);

    const char* getClassName() const override { return "TitleScene"; }

    float layout_scale = 1.0f;
    korrin2d::Size winSize;
    int mode_type = MODE_TYPE_MAIN;
    bool back_pressed = false;
    float refresh_elapsed = 0;
    int chara_id = 0;
    int event_id = 0;
    int shown_ticket_num = 0;
    int shown_stock_num = 0;
    int scenario_num = 1, scenario_sub_num = 1, story_num = 1;
    int select_btn_y = 0;
    korrin2d::Sprite* partner_sprite = nullptr;
    int login_days = 0;
    int header_status = -1, footer_status = -1;
    RewardedVideoButton* video_button = nullptr;
    korrin2d::EventListenerKeyboard* key_listener = nullptr;
    bool text_popup_requested = false;

    // Design units: W is 640, H the window height in design units.
    float designWidth() const { return 640; }
    float designHeight() const { return winSize.height / layout_scale; }
    // "Normal" in main mode, "Event" otherwise.
    const char* folder() const;
    // The picture name with the folder filled in.
    std::string folderPicture(const char* format) const;
    bool isMainMode() const { return mode_type == MODE_TYPE_MAIN; }
    bool isEventMode() const { return mode_type == MODE_TYPE_EVENT; }
    // The route of the current mode has all its endings cleared.
    bool isRouteFinished() const;

protected:
    TitleScene() = default;

private:
    void readNextStoryPosition();
    void addBackground();
    void addRecommendButton();
    void addMenuBar();
    void addGroupTicker(korrin2d::Node* menuBar);
    void addMenuButton();
    void addCharaSelectButton();
    void addBand(float y);
    korrin2d::Node* makeStockPicture(int stock);
    korrin2d::Node* makeAnimatedBalloon(const char* format, int tag);
    // The next story's dialogs and start, per mode.
    _e_story_group_type groupType() const;
    int groupEventId() const;
    _e_story_group_type markedGroupType() const;
    int markedGroupEventId() const;
    void replaceWithNewHome();

    static uintptr_t takeSerial();

    unsigned int m_randomState = 0;
    uintptr_t m_serial = takeSerial();
    korrin2d::Node* m_heartView = nullptr;
};
