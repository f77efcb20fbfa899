// The character choice as a framed popup: the same cells as the character choice screen, for the main route
// (event id 0) or one event; it reports the choice or the close to its listener and dismisses itself.
#pragma once

#include "core/BasePopup.h"

class AlbumCharacterSelectModalLayerListener {
public:
    virtual ~AlbumCharacterSelectModalLayerListener() = default;
    virtual void onCharaSelect(int charaId, int eventId) = 0;
    virtual void onBtnClose() = 0;
};

class AlbumCharacterSelectModalLayer : public BasePopup {
public:
    static constexpr const char* kCloseButton = "Common/sorelune_btn_x_close.png";

    static AlbumCharacterSelectModalLayer* create(int eventId);
    virtual bool init(int eventId);

    void setPopupContent(korrin2d::Node* frame) override;
    int popupHeight() override { return 608; }
    bool withRectangleAD() override { return false; }

    void setEventId(int id) { eventId = id; }
    // Not owned.
    void setListener(AlbumCharacterSelectModalLayerListener* value) { listener = value; }

    virtual void onClickBtnChara(korrin2d::Ref* sender);
    virtual void onClickBtnClose(korrin2d::Ref* sender);

    const char* getClassName() const override { return "AlbumCharacterSelectModalLayer"; }

    AlbumCharacterSelectModalLayerListener* listener = nullptr;
    int eventId = 0;

protected:
    AlbumCharacterSelectModalLayer() = default;

    // The cells of the grid (the family's difference).
    virtual void addCharaGrid(korrin2d::Node* content, const float columnX[2], const float rowY[4]);
};
