/*
 * Checks how a CustomTable lets an owner layer hear its touches while it goes on working as a
 * list. One layer is owner, data source and delegate together and writes touches and cell
 * callbacks into a single trace, so the trace shows their order relative to each other. Tests
 * build the table through that layer, then send touches through the engine's dispatch or call the
 * table's handlers directly.
 */
#include "core/CustomTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "korrin2d/base/Log.h"
#include "korrin2d/scene/TableView.h"
#include "CoreTestWorld.h"

namespace {

using korrin2d::Size;
using korrin2d::Vec2;
using Code = korrin2d::EventTouch::EventCode;

// An album-like list: the layer is data source and delegate and records what it hears, in order.
class ListLayer : public korrin2d::Layer,
                  public korrin2d::TableViewDataSource,
                  public korrin2d::TableViewDelegate {
public:
    CREATE_FUNC(ListLayer);

    bool onTouchBegan(korrin2d::Touch* touch, korrin2d::Event*) override {
        trace.push_back("owner began");
        began = touch->getLocation();
        // Set by the test, to find out whether the owner's answer has any influence on the table's
        // claim.
        return ownerAnswer;
    }
    void onTouchMoved(korrin2d::Touch*, korrin2d::Event*) override { trace.push_back("owner moved"); }
    void onTouchEnded(korrin2d::Touch*, korrin2d::Event*) override { trace.push_back("owner ended"); }
    void onTouchCancelled(korrin2d::Touch*, korrin2d::Event*) override { trace.push_back("owner cancelled"); }

    Size cellSizeForTable(korrin2d::TableView*) override { return Size(400, 100); }
    korrin2d::TableViewCell* tableCellAtIndex(korrin2d::TableView* table, ssize_t) override {
        // Takes an idle cell back from the table and creates one only when there is none. The
        // cells stay blank, as the tests look only at their index.
        korrin2d::TableViewCell* cell = table->dequeueCell();
        return cell ? cell : korrin2d::TableViewCell::create();
    }
    // Five rows of 100 make 500 units in a view of 300, so there is something to scroll.
    ssize_t numberOfCellsInTableView(korrin2d::TableView*) override { return 5; }
    void tableCellTouched(korrin2d::TableView*, korrin2d::TableViewCell* cell) override {
        trace.push_back("touched " + std::to_string(cell->getIdx()));
    }
    void tableCellHighlight(korrin2d::TableView*, korrin2d::TableViewCell*) override {
        trace.push_back("highlight");
    }

    // Builds the table as the album screens do.
    CustomTable* buildTable(bool forward) {
        CustomTable* table = new CustomTable();
        table->initWithViewSize(Size(400, 300), nullptr);
        table->autorelease();
        table->setDataSource(this);
        table->setDelegate(this);
        // A null owner turns forwarding off. Data source and delegate stay set either way, so cell
        // callbacks are traced in both modes.
        table->ownerLayer = forward ? this : nullptr;
        table->setDirection(korrin2d::ScrollView::Direction::VERTICAL);
        table->setAnchorPoint(Vec2(0, 0));
        // Puts row 0 at the top. The table covers y 200..500, so row 0 lies at 400..500, where the
        // tests touch it at y = 450.
        table->setVerticalFillOrder(korrin2d::TableView::VerticalFillOrder::TOP_DOWN);
        table->setPosition(Vec2(100, 200));
        addChild(table, 1, 500);
        // Comes last, because the rows are laid out from the data source, direction and fill order
        // set above.
        table->reloadData();
        return table;
    }

    std::vector<std::string> trace;
    Vec2 began;
    bool ownerAnswer = false;
};

class CustomTableTest : public ::testing::Test {
protected:
    void SetUp() override {
        owner = ListLayer::create();
        world.scene->addChild(owner);
    }

    CoreTestWorld world;
    ListLayer* owner = nullptr;
};

TEST_F(CustomTableTest, OwnerHearsTheTouchBeforeTheTableDecides) {
    owner->buildTable(true);
    world.tap(Vec2(150, 450));
    const std::vector<std::string> expected = {"owner began", "highlight", "owner ended", "touched 0"};
    EXPECT_EQ(owner->trace, expected);
    // Screen pixels back to design units: equal within rounding.
    EXPECT_NEAR(owner->began.x, 150, 0.01);
    EXPECT_NEAR(owner->began.y, 450, 0.01);
}

// Calls the handler directly, since its return value, the claim, is what counts here.
TEST_F(CustomTableTest, TheTablesAnswerDecidesTheClaim) {
    CustomTable* table = owner->buildTable(true);
    korrin2d::Touch touch;
    korrin2d::EventTouch event;

    owner->ownerAnswer = false;
    touch.setTouchInfo(0, Vec2(150, 450));
    EXPECT_TRUE(table->onTouchBegan(&touch, &event));
    // Ends the first touch, so that the table is not still following it when the second one
    // begins.
    table->onTouchCancelled(&touch, &event);

    owner->ownerAnswer = true;
    // x = 50 is left of the table, which starts at 100. The table refuses the touch even though
    // the owner now answers true.
    touch.setTouchInfo(1, Vec2(50, 50));
    EXPECT_FALSE(table->onTouchBegan(&touch, &event));
    EXPECT_EQ(owner->trace.front(), "owner began");
    EXPECT_NE(std::find(owner->trace.begin(), owner->trace.end(), "owner cancelled"), owner->trace.end());
}

TEST_F(CustomTableTest, DragsAreForwardedToo) {
    owner->buildTable(true);
    world.touch(Code::BEGAN, Vec2(150, 450));
    world.touch(Code::MOVED, Vec2(150, 420));
    world.touch(Code::MOVED, Vec2(150, 380));
    world.touch(Code::ENDED, Vec2(150, 380));
    EXPECT_EQ(std::count(owner->trace.begin(), owner->trace.end(), "owner moved"), 2);
    EXPECT_EQ(std::count(owner->trace.begin(), owner->trace.end(), "owner ended"), 1);
    // The touch went from y = 450 to 380, which makes it a scroll, so lifting the finger over the
    // list selects no cell.
    EXPECT_EQ(std::count(owner->trace.begin(), owner->trace.end(), "touched 0"), 0);
}

TEST_F(CustomTableTest, WithoutAnOwnerItIsAPlainTableView) {
    CustomTable* table = owner->buildTable(false);
    world.tap(Vec2(150, 450));
    const std::vector<std::string> expected = {"highlight", "touched 0"};
    EXPECT_EQ(owner->trace, expected);
    table->removeFromParent();
    // A frame for releases that wait until its end, before the destructor's message is looked for.
    world.step(1);
    EXPECT_TRUE(world.logged("~CustomTable()"));
}

}  // namespace
