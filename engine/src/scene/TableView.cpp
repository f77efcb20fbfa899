// The table view: cells are laid out along the scrolling axis from the data source's sizes, only the cells
// that overlap the viewport are in the container, and cells that leave it wait in a free list for
// dequeueCell(). The table listens to its own scrolling (it is its scroll view's delegate) and forwards the
// notification to the table delegate once the cells are in place.
#include "korrin2d/scene/TableView.h"

#include <algorithm>
#include <vector>

#include "korrin2d/base/Log.h"

namespace korrin2d {

TableViewCell* TableViewCell::create() {
    TableViewCell* cell = new TableViewCell();
    if (cell->init()) {
        cell->autorelease();
        return cell;
    }
    delete cell;
    return nullptr;
}

TableView* TableView::create(TableViewDataSource* dataSource, Size size) {
    return create(dataSource, size, nullptr);
}

// The two updates only measure the rows; cells are fetched in scrollViewDidScroll(), which
// reloadData() calls. The content size is read from the positions, so they are computed first.
TableView* TableView::create(TableViewDataSource* dataSource, Size size, Node* container) {
    TableView* table = new TableView();
    if (!table->initWithViewSize(size, container)) {
        delete table;
        return nullptr;
    }
    table->autorelease();
    table->setDataSource(dataSource);
    table->updateCellPositions();
    table->updateContentSize();
    return table;
}

bool TableView::initWithViewSize(Size size, Node* container) {
    if (!ScrollView::initWithViewSize(size, container))
        return false;
    _cellsPositions.clear();
    _indices.clear();
    _vordering = VerticalFillOrder::BOTTOM_UP;
    // The base init resets the direction to both axes and the delegate to null, so both are set
    // only after it.
    setDirection(Direction::VERTICAL);
    ScrollView::setDelegate(this);
    return true;
}

TableView::~TableView() {
    K2D_SAFE_RELEASE_NULL(_touchedCell);
}

void TableView::setVerticalFillOrder(VerticalFillOrder order) {
    if (_vordering == order)
        return;
    _vordering = order;
    if (!_cellsUsed.empty())
        reloadData();
}

// Asks the data source anew on each call, so the answer can differ from the number of rows last
// measured. No data source or a negative count gives 0.
ssize_t TableView::cellCount() {
    if (!_dataSource)
        return 0;
    ssize_t count = _dataSource->numberOfCellsInTableView(this);
    return count > 0 ? count : 0;
}

void TableView::reloadData() {
    // Keeps the table alive until the end of the method, even if a delegate or data source drops
    // its last reference during a callback.
    retain();
    for (TableViewCell* cell : std::vector<TableViewCell*>(_cellsUsed.begin(), _cellsUsed.end())) {
        if (_tableViewDelegate)
            _tableViewDelegate->tableCellWillRecycle(this, cell);
        // Joins the free list before _cellsUsed is cleared, so that a reference to the cell
        // remains throughout.
        _cellsFreed.pushBack(cell);
        cell->reset();
        if (cell->getParent() == _container)
            _container->removeChild(cell, true);
    }
    _indices.clear();
    _cellsUsed.clear();
    setTouchedCell(nullptr);

    updateCellPositions();
    updateContentSize();
    // The first layout (and one after a change of direction) shows the start of the list; later reloads
    // keep the offset, pulled back into range when the list got shorter.
    if (!_offsetLaidOut || _laidOutDirection != _direction) {
        _offsetLaidOut = true;
        _laidOutDirection = _direction;
        // Setting the position directly sends no notification. For a view 200 high over 500 of
        // content the vertical offset is -300, which brings the container's top edge to the top of
        // the view.
        _container->setPosition(_direction == Direction::HORIZONTAL ? Vec2::ZERO
                                                                    : Vec2(0, minContainerOffset().y));
    } else {
        _container->setPosition(clampedOffset(_container->getPosition()));
    }
    // Called by hand to fetch the cells for the new offset and to tell the table delegate.
    scrollViewDidScroll(this);
    release();
}

// Hands out the cell that has waited longest, or null when none waits and the data source has to
// make one. The extra reference bridges the moment when the list lets go of it.
TableViewCell* TableView::dequeueCell() {
    if (_cellsFreed.empty())
        return nullptr;
    TableViewCell* cell = _cellsFreed.front();
    cell->retain();
    _cellsFreed.erase(0);
    cell->autorelease();
    return cell;
}

// Null means that the row has no cell at present, not that the row does not exist.
TableViewCell* TableView::cellAtIndex(ssize_t idx) {
    if (_indices.find(idx) == _indices.end())
        return nullptr;
    for (TableViewCell* cell : _cellsUsed)
        if (cell->getIdx() == idx)
            return cell;
    return nullptr;
}

void TableView::updateCellAtIndex(ssize_t idx) {
    if (idx < 0 || idx >= cellCount())
        return;
    // The old cell goes to the free list before the data source is asked, so dequeueCell() may
    // return that very cell for the same row.
    if (TableViewCell* old = cellAtIndex(idx))
        moveCellOutOfSight(old);
    if (!_dataSource)
        return;
    TableViewCell* cell = _dataSource->tableCellAtIndex(this, idx);
    if (!cell) {
        log("TableView::updateCellAtIndex the data source gave no cell for index %zd", idx);
        return;
    }
    // A data source that hands back a cell still shown elsewhere, or one waiting in the free list without
    // going through dequeueCell(), moves it here.
    cell->retain();
    // Without this the cell's former row would still count as shown, and scrollViewDidScroll()
    // would not fetch a new cell for it.
    if (_cellsUsed.contains(cell) && cell->getIdx() != idx)
        _indices.erase(cell->getIdx());
    // A cell in both lists could be dequeued for another row while it is on show.
    if (_cellsFreed.contains(cell))
        _cellsFreed.eraseObject(cell);
    // The index has to be set first, because addCellIfNecessary() records the cell's own index in
    // _indices.
    setIndexForCell(idx, cell);
    addCellIfNecessary(cell);
    cell->release();
}

// With rows 3, 4 and 5 shown, inserting at 4 renumbers them 3, 5 and 6. Row 4 is then absent from
// _indices, so the scroll pass fetches it if it is in view.
void TableView::insertCellAtIndex(ssize_t idx) {
    ssize_t count = cellCount();
    if (idx < 0 || idx >= count)
        return;
    // The data source already counts the new cell: cells at and after idx move one down the list.
    for (TableViewCell* cell : _cellsUsed)
        if (cell->getIdx() >= idx)
            cell->setIdx(cell->getIdx() + 1);
    relayoutUsedCells();
}

// With rows 3, 4 and 5 shown, removing 4 recycles its cell and turns 5 into 4. The row that moves
// into view at the end is fetched by the relayout.
void TableView::removeCellAtIndex(ssize_t idx) {
    if (idx < 0)
        return;
    // The data source no longer counts the removed cell.
    if (TableViewCell* cell = cellAtIndex(idx))
        moveCellOutOfSight(cell);
    for (TableViewCell* cell : _cellsUsed)
        if (cell->getIdx() > idx)
            cell->setIdx(cell->getIdx() - 1);
    relayoutUsedCells();
}

// Rebuilds _indices from the renumbered cells and recycles those beyond the new count.
void TableView::relayoutUsedCells() {
    retain();
    ssize_t count = cellCount();
    _indices.clear();
    for (TableViewCell* cell : std::vector<TableViewCell*>(_cellsUsed.begin(), _cellsUsed.end())) {
        if (cell->getIdx() >= count)
            moveCellOutOfSight(cell);
        else
            _indices.insert(cell->getIdx());
    }
    // Positions come first, then the content size, then the cells: offsetFromIndex() reads the
    // positions and, when filling from the top, the container's height.
    updateCellPositions();
    updateContentSize();
    for (TableViewCell* cell : _cellsUsed)
        setIndexForCell(cell->getIdx(), cell);
    _container->setPosition(clampedOffset(_container->getPosition()));
    scrollViewDidScroll(this);
    release();
}

// Gives the lower-left corner of a row in the container. Rows 40, 60 and 50 high have the
// positions 0, 40, 100, 150: row 1 sits at y 40 from the bottom up, and at 150 - 40 - 60 = 50 from
// the top down. An index out of range gives zero.
Vec2 TableView::offsetFromIndex(ssize_t index) {
    if (index < 0 || static_cast<size_t>(index) + 1 >= _cellsPositions.size())
        return Vec2::ZERO;
    float start = _cellsPositions[index];
    float extent = _cellsPositions[index + 1] - start;
    if (_direction == Direction::HORIZONTAL)
        return Vec2(start, 0);
    if (_vordering == VerticalFillOrder::TOP_DOWN)
        return Vec2(0, _container->getContentSize().height - start - extent);
    return Vec2(0, start);
}

// Turns a point in the container into a distance from the start of the list. From the top down y
// is mirrored: in a container 150 high, y 110 is position 40.
float TableView::axisPosition(const Vec2& point) const {
    if (_direction == Direction::HORIZONTAL)
        return point.x;
    if (_vordering == VerticalFillOrder::TOP_DOWN)
        return _container->getContentSize().height - point.y;
    return point.y;
}

// With the positions 0, 40, 100, 150, position 40 belongs to row 1, and 150 would give 3 but is
// limited to the last row, 2. Before the start, past the end or without rows the answer is -1.
ssize_t TableView::indexFromOffset(Vec2 offset) {
    if (_cellsPositions.size() < 2)
        return -1;
    float position = axisPosition(offset);
    if (position < _cellsPositions.front() || position > _cellsPositions.back())
        return -1;
    // The cell whose span [start, end) holds the position; the far edge belongs to the last cell.
    auto it = std::upper_bound(_cellsPositions.begin(), _cellsPositions.end(), position);
    ssize_t index = static_cast<ssize_t>(it - _cellsPositions.begin()) - 1;
    ssize_t last = static_cast<ssize_t>(_cellsPositions.size()) - 2;
    return std::min(std::max<ssize_t>(index, 0), last);
}

// Stores the start of each row plus one closing entry, the total length, so there is always one
// more entry than rows; an empty table has the single entry 0.
void TableView::updateCellPositions() {
    ssize_t count = cellCount();
    _cellsPositions.assign(static_cast<size_t>(count) + 1, 0.0f);
    float position = 0;
    for (ssize_t i = 0; i < count && _dataSource; ++i) {
        _cellsPositions[i] = position;
        Size size = _dataSource->tableCellSizeForIndex(this, i);
        position += _direction == Direction::HORIZONTAL ? size.width : size.height;
    }
    _cellsPositions[count] = position;
}

// Across the scrolling axis the content is exactly as large as the view.
void TableView::updateContentSize() {
    float extent = _cellsPositions.empty() ? 0 : _cellsPositions.back();
    if (_direction == Direction::HORIZONTAL)
        setContentSize(Size(extent, _viewSize.height));
    else
        setContentSize(Size(_viewSize.width, extent));
}

// The delegate is told while the cell is still in place with its index. The free list takes the
// cell before _cellsUsed drops it, and the index is read before reset(). Callers that loop over
// the used cells need a copy, as this changes the list.
void TableView::moveCellOutOfSight(TableViewCell* cell) {
    if (_tableViewDelegate)
        _tableViewDelegate->tableCellWillRecycle(this, cell);
    _cellsFreed.pushBack(cell);
    _indices.erase(cell->getIdx());
    _cellsUsed.eraseObject(cell);
    cell->reset();
    if (cell->getParent() == _container)
        _container->removeChild(cell, true);
}

void TableView::setIndexForCell(ssize_t index, TableViewCell* cell) {
    // offsetFromIndex() gives a lower-left corner, so the cell must be anchored there.
    cell->setAnchorPoint(Vec2(0, 0));
    cell->setPosition(offsetFromIndex(index));
    cell->setIdx(index);
}

// A cell from another parent is detached without cleanup, which leaves its actions alone. The
// caller must hold a reference, since that parent may have held the last one.
void TableView::addCellIfNecessary(TableViewCell* cell) {
    if (cell->getParent() != _container) {
        if (cell->getParent())
            cell->removeFromParentAndCleanup(false);
        _container->addChild(cell);
    }
    if (!_cellsUsed.contains(cell))
        _cellsUsed.pushBack(cell);
    _indices.insert(cell->getIdx());
}

void TableView::scrollViewDidScroll(ScrollView* /*view*/) {
    retain();
    ssize_t count = cellCount();
    // If the data source's count no longer fits the measured positions, cells are left alone until
    // a reload or relayout measures again. The table delegate is still notified.
    if (count > 0 && static_cast<size_t>(count) + 1 == _cellsPositions.size()) {
        // The part of the container inside the viewport, along the scrolling axis.
        Vec2 offset = getContentOffset();
        float low, high;
        if (_direction == Direction::HORIZONTAL) {
            float scale = _container->getScaleX() != 0 ? _container->getScaleX() : 1;
            low = -offset.x / scale;
            high = low + _viewSize.width / scale;
        } else {
            float scale = _container->getScaleY() != 0 ? _container->getScaleY() : 1;
            float bottom = -offset.y / scale;
            float top = bottom + _viewSize.height / scale;
            if (_vordering == VerticalFillOrder::TOP_DOWN) {
                // From the top down the window is mirrored: content 500 high in a view of 200 at
                // offset -300 shows y 300 to 500, which is 0 to 200 from the start of the list.
                float height = _container->getContentSize().height;
                low = height - top;
                high = height - bottom;
            } else {
                low = bottom;
                high = top;
            }
        }
        // Cells overlapping (low, high): from the first that ends after low to the last that starts before
        // high.
        ssize_t first =
            static_cast<ssize_t>(std::upper_bound(_cellsPositions.begin() + 1, _cellsPositions.end(), low) -
                                 _cellsPositions.begin()) -
            1;
        // With the positions 0, 40, 100, 150 and a window from 40 to 100, first and last are both
        // 1: rows that merely touch an edge are left out.
        ssize_t last =
            static_cast<ssize_t>(std::lower_bound(_cellsPositions.begin(), _cellsPositions.end() - 1, high) -
                                 _cellsPositions.begin()) -
            1;
        // When a bounce carries the list wholly out of view, first ends up greater than last, so
        // the cells shown are recycled and none is fetched.
        first = std::max<ssize_t>(first, 0);
        last = std::min<ssize_t>(last, count - 1);

        // Recycling comes before fetching, so the data source can reuse these cells in the same
        // pass.
        for (TableViewCell* cell : std::vector<TableViewCell*>(_cellsUsed.begin(), _cellsUsed.end()))
            if (cell->getIdx() < first || cell->getIdx() > last)
                moveCellOutOfSight(cell);
        for (ssize_t i = first; i <= last; ++i)
            if (_indices.find(i) == _indices.end())
                updateCellAtIndex(i);
    }
    if (_tableViewDelegate)
        _tableViewDelegate->scrollViewDidScroll(this);
    release();
}

// The table holds its own reference to the touched cell, so it stays valid when it is recycled
// during the touch.
void TableView::setTouchedCell(TableViewCell* cell) {
    if (cell == _touchedCell)
        return;
    K2D_SAFE_RETAIN(cell);
    K2D_SAFE_RELEASE(_touchedCell);
    _touchedCell = cell;
}

// Clears the field before any handler runs and passes the table's reference to the autorelease
// pool, so the cell outlives the callbacks.
TableViewCell* TableView::takeTouchedCell() {
    TableViewCell* cell = _touchedCell;
    _touchedCell = nullptr;
    if (cell)
        cell->autorelease();
    // A cell recycled while the finger was down (a reload from a handler) no longer stands for its row.
    if (cell && !_cellsUsed.contains(cell))
        return nullptr;
    return cell;
}

// Converting into the container's space already accounts for offset and scale.
ssize_t TableView::indexFromTouch(Touch* touch) {
    return indexFromOffset(_container->convertTouchToNodeSpace(touch));
}

bool TableView::onTouchBegan(Touch* touch, Event* event) {
    if (!isVisibleInTree())
        return false;
    retain();
    bool claimed = ScrollView::onTouchBegan(touch, event);
    if (claimed) {
        // A cell left over from an earlier touch loses its highlight before the new one gets its
        // own.
        if (TableViewCell* previous = takeTouchedCell())
            if (_tableViewDelegate)
                _tableViewDelegate->tableCellUnhighlight(this, previous);
        ssize_t index = indexFromTouch(touch);
        TableViewCell* cell = index >= 0 ? cellAtIndex(index) : nullptr;
        setTouchedCell(cell);
        if (cell && _tableViewDelegate)
            _tableViewDelegate->tableCellHighlight(this, cell);
    }
    release();
    return claimed;
}

void TableView::onTouchMoved(Touch* touch, Event* event) {
    retain();
    // The base runs first, as it decides whether the finger has passed the slop.
    ScrollView::onTouchMoved(touch, event);
    if (_touchedCell && isTouchMoved()) {
        // A drag is not a tap: the row loses its highlight and will not be reported as touched.
        if (TableViewCell* cell = takeTouchedCell())
            if (_tableViewDelegate)
                _tableViewDelegate->tableCellUnhighlight(this, cell);
    }
    release();
}

void TableView::onTouchEnded(Touch* touch, Event* event) {
    retain();
    if (TableViewCell* cell = takeTouchedCell()) {
        // Has to be read before the base's onTouchEnded(), which clears the moved flag.
        bool tap = !isTouchMoved() && getViewRect().containsPoint(touch->getLocation());
        if (_tableViewDelegate) {
            _tableViewDelegate->tableCellUnhighlight(this, cell);
            // Tested again because the unhighlight handler may have removed the delegate.
            if (tap && _tableViewDelegate)
                _tableViewDelegate->tableCellTouched(this, cell);
        }
    }
    ScrollView::onTouchEnded(touch, event);
    release();
}

void TableView::onTouchCancelled(Touch* touch, Event* event) {
    retain();
    // The base may scroll the container back and recycle the touched cell; takeTouchedCell() then
    // gives null and no unhighlight is sent.
    ScrollView::onTouchCancelled(touch, event);
    if (TableViewCell* cell = takeTouchedCell())
        if (_tableViewDelegate)
            _tableViewDelegate->tableCellUnhighlight(this, cell);
    release();
}

}  // namespace korrin2d
