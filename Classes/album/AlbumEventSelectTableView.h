// The list of events of the event album: one row per event with its banner and short name; a row whose
// event was never entered is greyed and ignores touches. Used by the event choice screen and popup.
#pragma once

#include <vector>

#include "korrin2d/scene/Layer.h"
#include "korrin2d/scene/TableView.h"

namespace korrin2d {
class Scene;
}

class AlbumEventSelectTableView : public korrin2d::Layer,
                                  public korrin2d::TableViewDataSource,
                                  public korrin2d::TableViewDelegate {
public:
    static constexpr int TABLE_TAG = 500;
    static constexpr int CELL_TAG = 100;
    static constexpr int BANNER_TAG = 101;
    static constexpr int NAME_TAG = 102;

    static AlbumEventSelectTableView* create(int width, int height);
    static korrin2d::Scene* scene(int width, int height);
    virtual bool init(int width, int height);

    korrin2d::Size cellSizeForTable(korrin2d::TableView* table) override;
    korrin2d::TableViewCell* tableCellAtIndex(korrin2d::TableView* table, ssize_t idx) override;
    ssize_t numberOfCellsInTableView(korrin2d::TableView* table) override;
    void tableCellTouched(korrin2d::TableView* table, korrin2d::TableViewCell* cell) override;
    void scrollViewDidScroll(korrin2d::ScrollView* view) override {}
    void scrollViewDidZoom(korrin2d::ScrollView* view) override {}

    bool onTouchBegan(korrin2d::Touch* touch, korrin2d::Event* event) override { return true; }
    void onExit() override;

    const char* getClassName() const override { return "AlbumEventSelectTableView"; }

    int listWidth = 0;
    int listHeight = 0;
    float scale = 1.0f;
    korrin2d::Size win;
    std::vector<int> events;

protected:
    AlbumEventSelectTableView() = default;
};
