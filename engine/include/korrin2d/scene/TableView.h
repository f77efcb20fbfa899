// A table view: a scroll view whose cells come from a data source and are reused. Only cells inside the
// viewport exist; cells scrolled out are recycled into a free list that dequeueCell() hands back.
// Vertical fill order TOP_DOWN puts cell 0 at the top of the container.
//
// Within one tap (a touch that did not move as a drag): tableCellHighlight on began, then on ended
// tableCellUnhighlight followed by tableCellTouched (touched only when the touch ends inside the view). A
// drag unhighlights without a touched report. The four touch handlers are virtual, so a subclass may wrap
// them and call these.
#pragma once

#include <set>
#include <sys/types.h>
#include <vector>

#include "korrin2d/scene/ScrollView.h"

namespace korrin2d {

class TableView;

class TableViewCell : public Node {
public:
    static TableViewCell* create();
    const char* getClassName() const override { return "TableViewCell"; }
    ssize_t getIdx() const { return _idx; }
    void setIdx(ssize_t idx) { _idx = idx; }
    void reset() { _idx = -1; }

protected:
    ssize_t _idx = -1;
};

class TableViewDataSource {
public:
    virtual ~TableViewDataSource() = default;
    virtual Size tableCellSizeForIndex(TableView* table, ssize_t idx) { return cellSizeForTable(table); }
    virtual Size cellSizeForTable(TableView* table) { return Size::ZERO; }
    virtual TableViewCell* tableCellAtIndex(TableView* table, ssize_t idx) = 0;
    virtual ssize_t numberOfCellsInTableView(TableView* table) = 0;
};

class TableViewDelegate : public ScrollViewDelegate {
public:
    virtual void tableCellTouched(TableView* table, TableViewCell* cell) = 0;
    virtual void tableCellHighlight(TableView* table, TableViewCell* cell) {}
    virtual void tableCellUnhighlight(TableView* table, TableViewCell* cell) {}
    virtual void tableCellWillRecycle(TableView* table, TableViewCell* cell) {}
};

class TableView : public ScrollView, public ScrollViewDelegate {
public:
    enum class VerticalFillOrder { TOP_DOWN, BOTTOM_UP };

    static TableView* create(TableViewDataSource* dataSource, Size size);
    static TableView* create(TableViewDataSource* dataSource, Size size, Node* container);
    bool initWithViewSize(Size size, Node* container = nullptr) override;
    ~TableView() override;
    const char* getClassName() const override { return "TableView"; }

    void setDataSource(TableViewDataSource* source) { _dataSource = source; }
    TableViewDataSource* getDataSource() const { return _dataSource.quiet(); }
    void setDelegate(TableViewDelegate* delegate) { _tableViewDelegate = delegate; }
    TableViewDelegate* getDelegate() const { return _tableViewDelegate.quiet(); }
    void setVerticalFillOrder(VerticalFillOrder order);
    VerticalFillOrder getVerticalFillOrder() const { return _vordering; }

    // Rebuilds the cells from the data source. The first reload (and one after a change of direction) shows
    // the start of the list (the top of the container for a vertical table); later reloads keep the offset,
    // clamped into range.
    void reloadData();
    TableViewCell* dequeueCell();
    TableViewCell* cellAtIndex(ssize_t idx);
    void updateCellAtIndex(ssize_t idx);
    // Call after the data source has added (or removed) the cell at idx.
    void insertCellAtIndex(ssize_t idx);
    void removeCellAtIndex(ssize_t idx);
    // The lower-left corner of cell `index` in the container's space.
    Vec2 offsetFromIndex(ssize_t index);
    // The cell holding the point `offset` of the container's space, or -1 when no cell does.
    ssize_t indexFromOffset(Vec2 offset);

    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void onTouchCancelled(Touch* touch, Event* event) override;

    void scrollViewDidScroll(ScrollView* view) override;
    void scrollViewDidZoom(ScrollView* view) override {}

protected:
    TableView() = default;
    void updateContentSize();
    void updateCellPositions();
    void moveCellOutOfSight(TableViewCell* cell);
    void setIndexForCell(ssize_t index, TableViewCell* cell);
    void addCellIfNecessary(TableViewCell* cell);
    ssize_t indexFromTouch(Touch* touch);
    ssize_t cellCount();
    // Re-places the cells in use after their indices changed and refreshes the visible ones.
    void relayoutUsedCells();
    // A container point's position along the fill direction (from the first cell's edge).
    float axisPosition(const Vec2& point) const;
    // The touched cell is retained while the touch lasts.
    void setTouchedCell(TableViewCell* cell);
    // Clears the touched cell; returns it (autoreleased) while it still shows a row, else nullptr.
    TableViewCell* takeTouchedCell();

    WeakReceiver<TableViewDataSource> _dataSource{"TableView data source"};
    // A screen passing itself may be freed before the table: its calls are then dropped.
    WeakReceiver<TableViewDelegate> _tableViewDelegate{"TableView delegate"};
    VerticalFillOrder _vordering = VerticalFillOrder::BOTTOM_UP;
    std::vector<float> _cellsPositions;
    std::set<ssize_t> _indices;
    Vector<TableViewCell*> _cellsUsed;
    Vector<TableViewCell*> _cellsFreed;
    TableViewCell* _touchedCell = nullptr;
    bool _isUsedCellsDirty = false;
    bool _offsetLaidOut = false;
    Direction _laidOutDirection = Direction::VERTICAL;
};

}  // namespace korrin2d
