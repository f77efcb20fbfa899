// The story tab of the character album: the route's chapters, each on a row with its title; the main
// route adds a first row replaying the prologue. A chapter none of whose stories was read is dimmed and
// ignores touches; an open chapter opens its story grid.
#pragma once

#include <string>
#include <vector>

#include "korrin2d/scene/Layer.h"
#include "korrin2d/scene/TableView.h"
#include "story/GameData.h"

namespace korrin2d {
class Scene;
class Sprite;
}  // namespace korrin2d

class AlbumStoryTableView : public korrin2d::Layer,
                            public korrin2d::TableViewDataSource,
                            public korrin2d::TableViewDelegate {
public:
    static constexpr int TABLE_TAG = 500;
    static constexpr int CELL_LAYER_TAG = 100;
    static constexpr int ROW_PICTURE_TAG = 101;
    static constexpr int HIGHLIGHT_TAG = 102;
    static constexpr const char* kRowPicture = "Album/Story/sorelune_scenario_title_base.jpg";
    static constexpr const char* kBonusIcon = "Bonus/sorelune_chapter_icon_bonusstory_%d.png";

    static AlbumStoryTableView* create(_e_mode_type mode, _e_event_id eventId, int charaId, int height);
    static korrin2d::Scene* scene(_e_mode_type mode, _e_event_id eventId, int charaId, int height);
    virtual bool init(_e_mode_type mode, _e_event_id eventId, int charaId, int height);

    korrin2d::Size cellSizeForTable(korrin2d::TableView* table) override;
    korrin2d::TableViewCell* tableCellAtIndex(korrin2d::TableView* table, ssize_t idx) override;
    ssize_t numberOfCellsInTableView(korrin2d::TableView* table) override;
    void tableCellTouched(korrin2d::TableView* table, korrin2d::TableViewCell* cell) override;
    void tableCellHighlight(korrin2d::TableView* table, korrin2d::TableViewCell* cell) override;
    void tableCellUnhighlight(korrin2d::TableView* table, korrin2d::TableViewCell* cell) override;
    void scrollViewDidScroll(korrin2d::ScrollView* view) override {}
    void scrollViewDidZoom(korrin2d::ScrollView* view) override {}

    bool onTouchBegan(korrin2d::Touch* touch, korrin2d::Event* event) override { return true; }
    void onExit() override;

    void startPrologue();
    void moveStoryScene(int chapter, int sub);

    // The chapter of a row, 0 for the prologue row.
    int chapterOfRow(ssize_t idx) const;
    // Some story of the chapter holds 2.
    bool isChapterOpen(int chapter) const;

    const char* getClassName() const override { return "AlbumStoryTableView"; }

    _e_mode_type mode = MODE_TYPE_MAIN;
    _e_event_id eventId = EVENT_ID_MAIN;
    int charaId = 0;
    int listHeight = 0;
    float scale = 1.0f;
    korrin2d::Size win;
    std::string charaKey;
    int routeRow = 0;
    int chapterCount = 0;
    bool prologueRow = false;
    // [chapter - 1][story - 1]
    std::vector<std::vector<int>> readStates;

protected:
    AlbumStoryTableView() = default;

    // The layout shared by the family, built once the rows are known.
    void buildList();
    // The row's cell, dequeued and emptied or new, with a fresh row picture (tag 101) on its layer.
    korrin2d::TableViewCell* prepareRow(korrin2d::TableView* table, korrin2d::Sprite*& row);
};
