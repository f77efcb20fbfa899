// The bonus dialog: before a story that has a bonus version, the player chooses the normal version (from
// scene 1) or the bonus version (from its start scene), or reads how bonus stories work. Opened from the
// home screen (mode 0) or the album (mode 1, where both versions play as replays). Nothing is taken from the
// allowance. A modal layer: it claims every touch.
#pragma once

#include "korrin2d/scene/Layer.h"
#include "story/GameData.h"

class CustomMenu;
namespace korrin2d {
class Sprite;
}

enum _e_bonus_select_mode : int {
    BONUS_SELECT_FROM_TOP = 0,
    BONUS_SELECT_FROM_ALBUM = 1,
};

class BonusStorySelectModalLayer : public korrin2d::Layer {
public:
    static constexpr int WINDOW_TAG = 100;
    static constexpr int WINDOW_Z = 100;
    static constexpr int PRICE_TAG = 1000;
    static constexpr int BONUS_BUTTON_TAG = 1001;

    static BonusStorySelectModalLayer* create(_e_bonus_select_mode mode, int chara, int chapter, int story);
    bool init(_e_bonus_select_mode mode, int chara, int chapter, int story);
    ~BonusStorySelectModalLayer() override;

    void exec();
    void createNeedUpdateViews();
    void updateViews();
    void initAnimationEndCallback();

    void onEnterTransitionDidFinish() override;
    void onExitTransitionDidStart() override;
    bool onTouchBegan(korrin2d::Touch* touch, korrin2d::Event* event) override { return true; }

    void onBtnBonusStorySelect(korrin2d::Ref* sender);
    void onBtnNormalStorySelect(korrin2d::Ref* sender);
    void onBtnHowtoText(korrin2d::Ref* sender);
    void onCloseCallback(korrin2d::Ref* sender);

    const char* getClassName() const override { return "BonusStorySelectModalLayer"; }

    _e_bonus_select_mode mode = BONUS_SELECT_FROM_TOP;
    int chara = 0;
    int chapter = 0;
    int story = 0;

private:
    BonusStorySelectModalLayer() = default;
    // "story_%s_%d_%d_%d" of the story: set to 1 when it is 0.
    void markOpened();

    float m_scale = 1.0f;
    korrin2d::Size m_winSize;
    korrin2d::Size m_windowSize;
    korrin2d::Sprite* m_title = nullptr;
    korrin2d::Sprite* m_blink = nullptr;
    korrin2d::Sprite* m_price = nullptr;
    CustomMenu* m_bonus = nullptr;
    CustomMenu* m_normal = nullptr;
    CustomMenu* m_howto = nullptr;
    CustomMenu* m_close = nullptr;
};
