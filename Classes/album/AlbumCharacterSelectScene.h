// The character choice of one route's album: a 2 x 4 grid of the partners; a touch opens that character's
// album on its story tab. The cell rule is shared with the character choice popup.
#pragma once

#include <functional>

#include "korrin2d/events/Event.h"
#include "korrin2d/scene/Layer.h"
#include "korrin2d/scene/Menu.h"
#include "story/GameData.h"

namespace korrin2d {
class EventListenerKeyboard;
class Scene;
}  // namespace korrin2d

class AlbumCharacterSelectScene : public korrin2d::Layer {
public:
    static constexpr int LAYER_TAG = 10007;
    static constexpr const char* kCellPicture = "CharaSelect/sorelune_chara_select_%d.png";
    static constexpr const char* kCellPictureOff = "CharaSelect/sorelune_chara_select_%d_off.png";
    static constexpr const char* kHeader = "CharaSelect/sorelune_chara_select_header.png";

    static korrin2d::Scene* scene(_e_mode_type mode, _e_event_id eventId);
    CREATE_FUNC(AlbumCharacterSelectScene);
    bool init() override;

    // Adds the eight cells to parent: column x (left, right) and the four row y.
    static void addCharaCells(korrin2d::Node* parent, int mode, int eventId, korrin2d::Ref* target,
                              korrin2d::SEL_MenuHandler handler, const float columnX[2], const float rowY[4]);
    // How a cell shows: a button, its "_off" picture, darkened, or not at all.
    enum class Cell { Button, Off, Dark, None };
    static void addCells(korrin2d::Node* parent, const std::function<Cell(int chara)>& cellOf,
                         korrin2d::Ref* target, korrin2d::SEL_MenuHandler handler, const float columnX[2],
                         const float rowY[4]);

    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExitTransitionDidStart() override;
    void update(float dt) override;
    void onKeyReleased(korrin2d::EventKeyboard::KeyCode keyCode, korrin2d::Event* event) override;

    virtual void onBtnCharacterSelect(korrin2d::Ref* sender);
    void onBtnBack(korrin2d::Ref* sender);
    void onBtnBackOne(korrin2d::Ref* sender);

    const char* getClassName() const override { return "AlbumCharacterSelectScene"; }

    _e_mode_type mode = MODE_TYPE_MAIN;
    _e_event_id eventId = EVENT_ID_MAIN;
    float scale = 1.0f;
    korrin2d::Size win;
    bool backRequested = false;
    bool backOneRequested = false;
    korrin2d::EventListenerKeyboard* keyListener = nullptr;

protected:
    AlbumCharacterSelectScene() = default;

    // The family's differences.
    virtual const char* noteText() const;
    virtual void addCharaGrid(const float columnX[2], const float rowY[4]);
    virtual void addButtons() {}
    virtual korrin2d::Scene* backOneScene() const;
};
