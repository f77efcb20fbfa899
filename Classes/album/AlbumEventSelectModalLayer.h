// The event choice popup over the event album: the list of events in a framed panel. A chosen event opens
// the album of its single character, or the character choice popup (this popup is hidden meanwhile and
// closes with that popup's answer).
#pragma once

#include "album/AlbumCharacterSelectModalLayer.h"
#include "korrin2d/scene/Layer.h"

class CustomMenu;
namespace korrin2d {
class Sprite;
}

class AlbumEventSelectModalLayer : public korrin2d::Layer, public AlbumCharacterSelectModalLayerListener {
public:
    static constexpr int PANEL_TAG = 100;
    static constexpr const char* kHeader = "Album/EventSelect/sorelune_header_ev_select.png";

    CREATE_FUNC(AlbumEventSelectModalLayer);
    ~AlbumEventSelectModalLayer() override;
    bool init() override;
    // Builds the panel and starts its opening.
    void exec();

    void onEnterTransitionDidFinish() override;
    void onExit() override;
    void update(float dt) override;
    bool onTouchBegan(korrin2d::Touch* touch, korrin2d::Event* event) override { return true; }

    void onBtnEventSelect(int eventId);
    virtual void onCloseCallback(korrin2d::Ref* sender);
    void onCharaSelect(int charaId, int eventId) override;
    void onBtnClose() override;

    const char* getClassName() const override { return "AlbumEventSelectModalLayer"; }

    float scale = 1.0f;
    korrin2d::Size win;
    korrin2d::Size panelSize;
    bool closeRequested = false;
    bool hideRequested = false;
    korrin2d::Sprite* header = nullptr;
    CustomMenu* closeButton = nullptr;

protected:
    AlbumEventSelectModalLayer() = default;

    // The family's differences: the header picture and the list inside the panel.
    virtual const char* headerFile() const { return kHeader; }
    virtual korrin2d::Node* createList(int width, int height);

private:
    void initAnimationEndCallback();
};
