/*
 * Runs a TableView of ten rows on a real scene and checks which cells exist, where they stand and
 * what the delegate hears about touches. Rows acts as data source and delegate, supplying cells on
 * reloadData and on scrolling and writing delegate calls to a log that the tests compare as a
 * whole. The fixture owns both the rows and the log, so the order of events can be checked across
 * objects. With the default top-down order, row i occupies container y 900 - 100 * i up to 1000 -
 * 100 * i.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "korrin2d/base/AutoreleasePool.h"
#include "korrin2d/base/Log.h"
#include "korrin2d/director/Director.h"
#include "korrin2d/director/GLView.h"
#include "korrin2d/events/EventDispatcher.h"
#include "korrin2d/scene/Layer.h"
#include "korrin2d/scene/Scene.h"
#include "korrin2d/scene/TableView.h"

namespace {

using namespace korrin2d;
using Code = EventTouch::EventCode;

// Ten rows of 200x100 in a 200x300 view at (100, 100); the list is data source and delegate and logs what
// the table tells it.
class Rows : public TableViewDataSource, public TableViewDelegate {
public:
    Size cellSizeForTable(korrin2d::TableView*) override { return Size(200, 100); }
    ssize_t numberOfCellsInTableView(korrin2d::TableView*) override { return count; }
    TableViewCell* tableCellAtIndex(korrin2d::TableView* table, ssize_t) override {
        // Asking for a used cell first is what makes recycling work; a new one is made just when
        // none is waiting. The row index is ignored because the cells carry no content, and the
        // table gives them their index.
        TableViewCell* cell = table->dequeueCell();
        if (!cell) {
            cell = TableViewCell::create();
            ++created;
        }
        return cell;
    }
    void tableCellTouched(korrin2d::TableView*, TableViewCell* cell) override { record("touched", cell); }
    void tableCellHighlight(korrin2d::TableView*, TableViewCell* cell) override { record("highlight", cell); }
    void tableCellUnhighlight(korrin2d::TableView*, TableViewCell* cell) override {
        record("unhighlight", cell);
    }
    // The log must be set before the table can report anything, since it is used without a check.
    // An entry reads like "touched:1".
    void record(const std::string& what, TableViewCell* cell) {
        log->push_back(what + ":" + std::to_string(cell->getIdx()));
    }

    ssize_t count = 10;
    // Counts the cells really created, which lets the tests tell recycling from making new ones.
    int created = 0;
    std::vector<std::string>* log = nullptr;
};

// A table that hands each touch to its owner first, as the album lists do.
class ForwardingTable : public korrin2d::TableView {
public:
    Layer* owner = nullptr;
    bool onTouchBegan(Touch* touch, Event* event) override {
        // The owner's answer is dropped on purpose of the order alone: whether the touch is
        // claimed depends on the table's own result.
        owner->onTouchBegan(touch, event);
        return korrin2d::TableView::onTouchBegan(touch, event);
    }
    void onTouchMoved(Touch* touch, Event* event) override {
        owner->onTouchMoved(touch, event);
        korrin2d::TableView::onTouchMoved(touch, event);
    }
    void onTouchEnded(Touch* touch, Event* event) override {
        owner->onTouchEnded(touch, event);
        korrin2d::TableView::onTouchEnded(touch, event);
    }
    void onTouchCancelled(Touch* touch, Event* event) override {
        owner->onTouchCancelled(touch, event);
        korrin2d::TableView::onTouchCancelled(touch, event);
    }
};

class Owner : public Layer {
public:
    std::vector<std::string>* log = nullptr;
    bool onTouchBegan(Touch*, Event*) override {
        log->push_back("owner:began");
        // Declining the touch here must not stop the table, which the forwarding test confirms by
        // still seeing highlight and touched.
        return false;
    }
    void onTouchEnded(Touch*, Event*) override { log->push_back("owner:ended"); }
};

class TableView : public ::testing::Test {
protected:
    void SetUp() override {
        GLView* view = GLView::createWithFrameSize("table-test", Size(640, 960));
        view->setDesignResolutionSize(640, 960, ResolutionPolicy::SHOW_ALL);
        Director::getInstance()->setOpenGLView(view);
        scene = Scene::create();
        Director::getInstance()->runWithScene(scene);
        step();
        rows.log = &log;
    }
    void TearDown() override {
        Director::reset();
        AutoreleasePool::getInstance()->clear();
    }
    void step() { Director::getInstance()->mainLoop(1.0f / 60); }
    void touch(Code code, Vec2 at) { Director::getInstance()->getEventDispatcher()->dispatchTouch(code, at); }

    // Shared by the plain and the forwarding table. The reload comes last, so the cells are laid
    // out with the fill order already chosen; the data source must be in place before this call.
    korrin2d::TableView* setUp(korrin2d::TableView* table, korrin2d::TableView::VerticalFillOrder order) {
        table->setDelegate(&rows);
        table->setDirection(ScrollView::Direction::VERTICAL);
        table->setAnchorPoint(Vec2(0, 0));
        table->setVerticalFillOrder(order);
        table->setPosition(Vec2(100, 100));
        scene->addChild(table, 1, 500);
        table->reloadData();
        return table;
    }
    korrin2d::TableView* makeTable(
        korrin2d::TableView::VerticalFillOrder order = korrin2d::TableView::VerticalFillOrder::TOP_DOWN) {
        return setUp(korrin2d::TableView::create(&rows, Size(200, 300)), order);
    }
    // A row counts as shown when the table holds a cell for it; cellAtIndex gives null for the
    // others. This is how the tests observe which cells exist.
    std::vector<ssize_t> shownRows(korrin2d::TableView* table) {
        std::vector<ssize_t> shown;
        for (ssize_t i = 0; i < rows.count; ++i)
            if (table->cellAtIndex(i))
                shown.push_back(i);
        return shown;
    }

    Scene* scene = nullptr;
    Rows rows;
    std::vector<std::string> log;
};

TEST_F(TableView, TopDownPutsCellZeroAtTheTopAndOnlyVisibleCellsExist) {
    korrin2d::TableView* table = makeTable();
    EXPECT_EQ(table->getContainer()->getContentSize(), Size(200, 1000));
    // Loading starts at the top of the list: 300 - 1000 = -700.
    EXPECT_EQ(table->getContentOffset(), Vec2(0, -700));
    EXPECT_EQ(shownRows(table), (std::vector<ssize_t>{0, 1, 2}));
    EXPECT_EQ(table->getContainer()->getChildrenCount(), 3);
    TableViewCell* first = table->cellAtIndex(0);
    ASSERT_NE(first, nullptr);
    // Cell 0 fills the top 100 of the view (y 300..400 in the window).
    EXPECT_EQ(first->convertToWorldSpace(Vec2(0, 0)), Vec2(100, 300));
    EXPECT_EQ(table->indexFromOffset(Vec2(10, 950)), 0);
    EXPECT_EQ(table->indexFromOffset(Vec2(10, 50)), 9);
    // The container is 1000 high, so a point at 1200 belongs to no row.
    EXPECT_EQ(table->indexFromOffset(Vec2(10, 1200)), -1);
}

TEST_F(TableView, BottomUpPutsCellZeroAtTheBottom) {
    korrin2d::TableView* table = makeTable(korrin2d::TableView::VerticalFillOrder::BOTTOM_UP);
    EXPECT_EQ(table->offsetFromIndex(0), Vec2(0, 0));
    EXPECT_EQ(table->offsetFromIndex(9), Vec2(0, 900));
    // The first offset is -700 here too, which shows container y 700 to 1000. Counted from the
    // bottom, those are the rows 7 to 9.
    EXPECT_EQ(shownRows(table), (std::vector<ssize_t>{7, 8, 9}));
}

TEST_F(TableView, ScrollingRecyclesCellsThroughDequeue) {
    korrin2d::TableView* table = makeTable();
    EXPECT_EQ(rows.created, 3);
    // The window now covers container y 350 to 650 and cuts through rows 3 and 6, so four cells
    // are needed at once. That is why up to four may be created in this test.
    table->setContentOffset(Vec2(0, -350));
    EXPECT_EQ(shownRows(table), (std::vector<ssize_t>{3, 4, 5, 6}));
    table->setContentOffset(Vec2(0, 0));
    EXPECT_EQ(shownRows(table), (std::vector<ssize_t>{7, 8, 9}));
    EXPECT_EQ(table->getContainer()->getChildrenCount(), 3);
    EXPECT_LE(rows.created, 4);
    EXPECT_EQ(table->cellAtIndex(9)->getPosition(), Vec2(0, 0));
}

TEST_F(TableView, ReloadKeepsTheOffsetWithinRange) {
    korrin2d::TableView* table = makeTable();
    table->setContentOffset(Vec2(0, -300));
    // Read after the scroll, which may itself have created a cell, so the comparison covers the
    // reload alone.
    int created = rows.created;
    table->reloadData();
    EXPECT_EQ(table->getContentOffset(), Vec2(0, -300));
    EXPECT_EQ(rows.created, created);  // the old cells came back through dequeueCell
    rows.count = 2;
    table->reloadData();
    // Shorter than the view: the rows rest at the top.
    EXPECT_EQ(table->getContentOffset(), Vec2(0, 100));
    EXPECT_EQ(shownRows(table), (std::vector<ssize_t>{0, 1}));
    EXPECT_EQ(table->cellAtIndex(0)->convertToWorldSpace(Vec2(0, 0)), Vec2(100, 300));
}

TEST_F(TableView, TapHighlightsThenUnhighlightsAndReportsTouched) {
    makeTable();
    // The window point y 250 is 150 above the view's lower edge, and 150 + 700 = 850 falls into
    // row 1, which spans 800 to 900.
    touch(Code::BEGAN, Vec2(150, 250));  // row 1
    EXPECT_EQ(log, (std::vector<std::string>{"highlight:1"}));
    touch(Code::ENDED, Vec2(150, 250));
    EXPECT_EQ(log, (std::vector<std::string>{"highlight:1", "unhighlight:1", "touched:1"}));
}

// The screen that feeds the table and hears its taps is freed while the table stays on the scene: a tap
// and a reload reach nobody (each receiver's loss is logged once) and the table stays usable.
TEST_F(TableView, AFreedDataSourceAndDelegateGetNoCalls) {
    // Being a Node makes the screen reference counted, so release below really destroys the data
    // source and delegate while the table keeps living.
    struct Screen : korrin2d::Node, Rows {};
    auto* screen = new Screen();
    screen->log = &log;
    korrin2d::TableView* table = korrin2d::TableView::create(screen, Size(200, 300));
    table->setDelegate(screen);
    table->setPosition(Vec2(100, 100));
    scene->addChild(table, 1, 500);
    // The cells are built while the screen is still alive, so the tap after its release does land
    // on a row.
    table->reloadData();
    std::vector<std::string> lines;
    korrin2d::setLogSink([&](const std::string& line) { lines.push_back(line); });
    screen->release();
    touch(Code::BEGAN, Vec2(150, 250));
    touch(Code::ENDED, Vec2(150, 250));
    table->reloadData();
    step();
    // The sink refers to the local vector, so it is detached before that goes out of scope.
    korrin2d::setLogSink({});
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(table->getDelegate(), nullptr);
    // A tap would normally make three delegate calls, namely highlight, unhighlight and touched,
    // but the loss is reported a single time.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "TableView delegate dropped: its receiver was freed"),
              1);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "TableView data source dropped: its receiver was freed"),
              1);
}

// A touch that turns into a scroll takes the highlight back and is not reported as a tap. The
// first move of 50 passes the slop without scrolling, and the second adds 60, so -700 becomes
// -640.
TEST_F(TableView, DragUnhighlightsWithoutTouched) {
    korrin2d::TableView* table = makeTable();
    touch(Code::BEGAN, Vec2(150, 150));
    touch(Code::MOVED, Vec2(150, 200));
    touch(Code::MOVED, Vec2(150, 260));
    touch(Code::ENDED, Vec2(150, 260));
    EXPECT_EQ(log, (std::vector<std::string>{"highlight:2", "unhighlight:2"}));
    EXPECT_EQ(table->getContentOffset(), Vec2(0, -640));
}

TEST_F(TableView, SubclassForwardsToItsOwnerFirst) {
    auto* owner = new Owner();
    owner->init();
    owner->autorelease();
    owner->log = &log;
    scene->addChild(owner);
    auto* table = new ForwardingTable();
    // The static create would build a plain TableView, so the subclass is made with new,
    // initialised by hand and then given to the autorelease pool.
    ASSERT_TRUE(table->initWithViewSize(Size(200, 300)));
    table->autorelease();
    table->setDataSource(&rows);
    table->owner = owner;
    setUp(table, korrin2d::TableView::VerticalFillOrder::TOP_DOWN);

    touch(Code::BEGAN, Vec2(150, 350));
    touch(Code::ENDED, Vec2(150, 350));
    // A single owner:began entry shows that the owner hears the touch through the table and not a
    // second time on its own.
    EXPECT_EQ(log, (std::vector<std::string>{"owner:began", "highlight:0", "owner:ended", "unhighlight:0",
                                             "touched:0"}));
}

}  // namespace
