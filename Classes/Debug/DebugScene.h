// The developer debug screen: rewrites the player's progress and counters in the store at once (reset
// everything, the last chapter, clear every route, hearts and allowance, side-story locks, login days, an
// event month to start with, the newer features' flags, a story jump, the review request) and opens the ad
// test screen. No confirmation, no reload of other screens. Nothing in the game opens it; the back key
// does nothing here.
#pragma once

#include "korrin2d/scene/EditBox.h"
#include "korrin2d/scene/Layer.h"

namespace korrin2d {
class Label;
class Scene;
}  // namespace korrin2d

class DebugScene : public korrin2d::Layer {
public:
    static constexpr int LAYER_TAG = 10002;
    static constexpr int LOGIN_DAYS_LABEL_TAG = 99;

    static korrin2d::Scene* scene();
    CREATE_FUNC(DebugScene);
    bool init() override;
    ~DebugScene() override;
    void onEnter() override;
    bool onTouchBegan(korrin2d::Touch* touch, korrin2d::Event* event) override { return true; }

    void onBtnGoDebugAd(korrin2d::Ref* sender);
    void onBtnSideStoryAllLock(korrin2d::Ref* sender);
    void onBtnSideStoryAllUnLock(korrin2d::Ref* sender);
    void onBtnStart(korrin2d::Ref* sender);
    void onBtnChangeEvent(korrin2d::Ref* sender);
    void onBtnReset(korrin2d::Ref* sender);
    void onBtnLastChapter(korrin2d::Ref* sender);
    void onBtnClear(korrin2d::Ref* sender);
    void onBtnHeartEmpty(korrin2d::Ref* sender);
    void onBtnHeartMax(korrin2d::Ref* sender);
    void onBtnHeartSet(korrin2d::Ref* sender);
    void onBtnBonusJump(korrin2d::Ref* sender);
    void onBtnNewUserPolicy(korrin2d::Ref* sender);
    void onBtnLoginCount(korrin2d::Ref* sender);
    void onShowReviewPopup(korrin2d::Ref* sender);
    void onSetStackLoginDay(korrin2d::Ref* sender);

    const char* getClassName() const override { return "DebugScene"; }

    int eventMonth = 0;
    float scale = 1.0f;
    korrin2d::Label* eventLabel = nullptr;
    korrin2d::EditBox* scenarioBox = nullptr;
    korrin2d::EditBox* storyBox = nullptr;

protected:
    DebugScene() = default;

private:
    void setLoginDaysLabel(int days);
};
