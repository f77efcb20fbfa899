// The route-finished dialog, opened on the story player after the last story of an ending: a window with
// the "route finished" text, a recommended-apps button (the story interstitial; the dialog stays), a
// next-game button and a close button (both back to the home screen). A modal layer: it claims every touch.
#pragma once

#include "korrin2d/scene/Layer.h"
#include "story/GameData.h"

class CustomMenu;
namespace korrin2d {
class Sprite;
}

class ScenarioEndModalLayer : public korrin2d::Layer {
public:
    static constexpr int WINDOW_TAG = 100;
    static constexpr int WINDOW_Z = 100;
    static constexpr const char* kText = "Common/sorelune_scenario_end_text.png";
    static constexpr const char* kOsusumeButton = "Common/sorelune_btn_osusume.png";
    static constexpr const char* kNextGameButton = "Common/sorelune_btn_next_game.png";
    static constexpr const char* kCloseButton = "Common/sorelune_btn_x_close.png";

    static ScenarioEndModalLayer* create(int chara);
    bool init(int chara);
    ~ScenarioEndModalLayer() override;

    void exec();
    void initAnimationEndCallback();
    void onEnter() override;
    void onExit() override;
    bool onTouchBegan(korrin2d::Touch* touch, korrin2d::Event* event) override { return true; }

    void onBtnOsusume(korrin2d::Ref* sender);
    void onBtnNextGame(korrin2d::Ref* sender);
    void onCloseCallback(korrin2d::Ref* sender);

    const char* getClassName() const override { return "ScenarioEndModalLayer"; }

    int getChara() const { return m_chara; }

protected:
    ScenarioEndModalLayer() = default;

private:
    int m_chara = 0;
    float m_scale = 1.0f;
    korrin2d::Size m_winSize;
    korrin2d::Size m_windowSize;
    korrin2d::Sprite* m_text = nullptr;
    CustomMenu* m_osusume = nullptr;
    CustomMenu* m_nextGame = nullptr;
    CustomMenu* m_close = nullptr;
};
