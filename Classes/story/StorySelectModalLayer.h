// The ending choice: five buttons, normal to ultra happy, each starting the first story of its ending
// (scenarios 15 to 19). An ending costs 1 to 5 units of the allowance the first time it is opened and
// nothing afterwards; a finished ending's button only writes a log line. A too small allowance offers the
// heart refill dialog (when a heart is held) and closes this dialog. A modal layer: it claims every touch.
#pragma once

#include "korrin2d/scene/Layer.h"
#include "story/GameData.h"

class CustomMenu;

class StorySelectModalLayer : public korrin2d::Layer {
public:
    static constexpr int WINDOW_TAG = 100;
    static constexpr int WINDOW_Z = 100;

    static StorySelectModalLayer* create(_e_mode_type mode, _e_event_id event, _e_chara_id chara);
    bool init(_e_mode_type mode, _e_event_id event, _e_chara_id chara);
    ~StorySelectModalLayer() override;

    void setRecollection(bool recollection) { isRecollection = recollection; }
    void exec();
    void initAnimationEndCallback();

    void onEnter() override;
    void onExit() override;
    bool onTouchBegan(korrin2d::Touch* touch, korrin2d::Event* event) override { return true; }

    void onBtnSelect(korrin2d::Ref* sender);
    void onBtnClear(korrin2d::Ref* sender);
    void onCloseCallback(korrin2d::Ref* sender);
    void menuCloseCallback(korrin2d::Ref* sender);

    const char* getClassName() const override { return "StorySelectModalLayer"; }

    int getLastChapterNum() const { return last_chapter_num; }
    // "story_%s_%d_%d_%d" with the key name, the last chapter, ending + 1 and 1.
    std::string openedKey(int ending) const;

    // Stored by setRecollection; the dialog never reads it.
    bool isRecollection = false;

private:
    StorySelectModalLayer() = default;
    void closeSelf();

    _e_chara_id m_chara = CHARA_ID_VAREN;
    _e_mode_type m_mode = MODE_TYPE_MAIN;
    _e_event_id m_eventId = EVENT_ID_MAIN;
    int last_chapter_num = 5;
    float m_scale = 1.0f;
    korrin2d::Size m_winSize;
    korrin2d::Size m_windowSize;
    CustomMenu* m_buttons[ENDING_NUM] = {};
    CustomMenu* m_close = nullptr;
};
