// The still tab of the character album: the character's stills of the route, four to a row; a still not yet
// unlocked shows the unknown picture. A touch on an unlocked still opens it full screen.
#pragma once

#include <string>
#include <vector>

#include "korrin2d/scene/Layer.h"
#include "korrin2d/scene/TableView.h"
#include "story/GameData.h"

class AlbumStillTableView : public korrin2d::Layer,
                            public korrin2d::TableViewDataSource,
                            public korrin2d::TableViewDelegate {
public:
    static constexpr int TABLE_TAG = 500;
    static constexpr int CELL_LAYER_TAG = 100;
    static constexpr int MENU_TAG = 101;
    static constexpr const char* kLocked = "Album/sorelune_still_icon_unknown.png";

    static AlbumStillTableView* create(_e_mode_type mode, _e_event_id eventId, int charaId, int height);
    virtual bool init(_e_mode_type mode, _e_event_id eventId, int charaId, int height);

    korrin2d::Size cellSizeForTable(korrin2d::TableView* table) override;
    korrin2d::TableViewCell* tableCellAtIndex(korrin2d::TableView* table, ssize_t idx) override;
    ssize_t numberOfCellsInTableView(korrin2d::TableView* table) override;
    void tableCellTouched(korrin2d::TableView* table, korrin2d::TableViewCell* cell) override;
    void scrollViewDidScroll(korrin2d::ScrollView* view) override {}
    void scrollViewDidZoom(korrin2d::ScrollView* view) override {}

    bool onTouchBegan(korrin2d::Touch* touch, korrin2d::Event* event) override;
    void onEnter() override;
    void onExit() override;

    bool isUnlocked(int still) const;

    const char* getClassName() const override { return "AlbumStillTableView"; }

    _e_mode_type mode = MODE_TYPE_MAIN;
    _e_event_id eventId = EVENT_ID_MAIN;
    int charaId = 0;
    int listHeight = 0;
    int routeRow = 0;
    int stillCount = 0;
    // One entry per still, [still - 1].
    std::vector<bool> unlocked;
    korrin2d::Vec2 touchPoint;
    float scale = 1.0f;
    korrin2d::Size win;

protected:
    AlbumStillTableView() = default;

    // The layout shared by the family, built once the still count and the unlocks are known.
    void buildList(int height);
    // The family's differences.
    virtual std::string thumbnailFile(int still) const;
    virtual const char* emptyText() const;
    virtual void openStill(int still);
    virtual bool asksConsent() const { return true; }
    std::string charaKey() const;
    void unlockListed(const std::string& stills);
};
