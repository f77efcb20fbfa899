// The home screen's rewarded-video button: one of three looks (disabled, loading, enabled) in an invisible
// colour layer of the home layer, chosen by updateView from the videos left today and the rewarded-video
// slot's status; a count badge in the loading and enabled looks, a first-tap flash in the enabled look, and
// two looping actions built once and restarted by every look. Only the enabled look can be tapped.
// The home screen makes the button with new and deletes it; the button retains every node and action it
// builds. Main thread only.
#pragma once

#include "ad/AdTypes.h"

namespace korrin2d {
class Layer;
class LayerColor;
class Menu;
class Node;
class Ref;
class RepeatForever;
class Sprite;
}  // namespace korrin2d

class RewardedVideoButtonListener {
public:
    virtual void onRewardedVideoButtonTouched(korrin2d::Ref* sender) = 0;

protected:
    ~RewardedVideoButtonListener() = default;
};

class RewardedVideoButton {
public:
    RewardedVideoButton(korrin2d::Layer* layer, RewardedVideoButtonListener* listener, float x, float y,
                        float scale);
    virtual ~RewardedVideoButton();
    RewardedVideoButton(const RewardedVideoButton&) = delete;
    RewardedVideoButton& operator=(const RewardedVideoButton&) = delete;

    // Builds every node, the look layer (added to the layer, empty) and both actions.
    void create();
    // Draws the look for `remaining` videos and `status`; nothing when neither changed since the last call.
    void updateView(int remaining, Ad::AdStatus status, bool showFlash);
    void showDisable();
    void showLoading();
    void showEnable();
    void createBadge();
    // The look for the last status seen, and an empty look layer (nothing calls them).
    void show();
    void hide();

    int base1Tag = 0;
    int base2Tag = 1;
    int base3Tag = 2;
    int flashTag = 3;
    int balloonTag = 4;
    int spareTag = 5;
    int badgeTag = 6;
    float badgeMargin = 30;
    korrin2d::Layer* parentLayer = nullptr;
    RewardedVideoButtonListener* tapListener = nullptr;
    float posX = 0, posY = 0, scale = 1;
    bool firstUpdate = true;
    bool showFlash = false;
    int lastCount = 0;
    Ad::AdStatus lastStatus = Ad::Unknown;
    korrin2d::LayerColor* lookLayer = nullptr;
    korrin2d::Sprite* base1Off = nullptr;
    korrin2d::Menu* menu = nullptr;
    korrin2d::Sprite* base2Off = nullptr;
    korrin2d::Sprite* base2Loading = nullptr;
    korrin2d::Sprite* base2On = nullptr;
    korrin2d::Sprite* base3On = nullptr;
    korrin2d::Sprite* balloonOff = nullptr;
    korrin2d::Sprite* balloonLoading = nullptr;
    korrin2d::Sprite* balloonOn = nullptr;
    korrin2d::RepeatForever* wobbleAction = nullptr;
    korrin2d::RepeatForever* jumpAction = nullptr;

private:
    // Stops the look layer's actions and removes its children.
    void clearLook();
    // The first two rows of every look: the base (or the menu) and the second picture layer.
    void addBase(korrin2d::Node* base, korrin2d::Sprite* second);
    void addBalloon(korrin2d::Sprite* balloon, int z);
};
