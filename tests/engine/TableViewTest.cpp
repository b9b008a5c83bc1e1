// Table view: only the cells in view are children, cells are reused, fill orders, reloads and
// taps, all on a page that swallows at -128 as the game's screens do.
#include "EngineFixture.h"
#include "TableView.h"
#include "TouchHelpers.h"
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using namespace eng;

namespace {

class Rows : public TableViewDataSource, public TableViewDelegate {
public:
    Size cellSizeForTable(TableView*) override { return cell; }
    Size tableCellSizeForIndex(TableView* t, unsigned int idx) override {
        return heights.empty() ? cellSizeForTable(t) : Size(cell.width, heights[idx % heights.size()]);
    }
    TableViewCell* tableCellAtIndex(TableView* t, unsigned int idx) override {
        TableViewCell* c = t->dequeueCell();
        if (c) {
            if (c->getIdx() != kInvalidCellIndex || c->getParent()) ++badReuse;
        } else {
            c = TableViewCell::create();
            ++allocated;
        }
        c->setTag(static_cast<int>(idx));
        return c;
    }
    unsigned int numberOfCellsInTableView(TableView*) override { return count; }
    void tableCellTouched(TableView* t, TableViewCell* c) override {
        events.push_back("touched " + std::to_string(c->getIdx()));
        if (removeOnTouch) t->removeFromParent();
    }
    void tableCellHighlight(TableView*, TableViewCell* c) override {
        events.push_back("highlight " + std::to_string(c->getIdx()));
    }
    void tableCellUnhighlight(TableView*, TableViewCell* c) override {
        events.push_back("unhighlight " + std::to_string(c->getIdx()));
    }

    unsigned int count = 100;
    Size cell{300, 70};
    std::vector<float> heights;
    int allocated = 0;
    int badReuse = 0;
    bool removeOnTouch = false;
    std::vector<std::string> events;
};

class Page : public SwallowingScreen {
public:
    static Page* make() { return createNode<Page>(); }
};

// Indices of the cells that are children of the container, in order.
std::vector<unsigned int> shown(TableView* t) {
    std::vector<unsigned int> out;
    for (Node* n : t->getContainer()->getChildren()) {
        auto* c = dynamic_cast<TableViewCell*>(n);
        if (c) out.push_back(c->getIdx());
    }
    std::sort(out.begin(), out.end());
    return out;
}

std::vector<unsigned int> range(unsigned int first, unsigned int last) {
    std::vector<unsigned int> out;
    for (unsigned int i = first; i <= last; ++i) out.push_back(i);
    return out;
}

}  // namespace

class TableViewTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        page = Page::make();
        stage()->addChild(page);
    }

    // 300x350 at (100, 100): five 70-point rows.
    TableView* addTable() {
        auto* t = TableView::create(&rows, Size(300, 350));
        t->setDelegate(&rows);
        t->setPosition(Point(100, 100));
        page->addChild(t);
        return t;
    }

    // Scrolls a top-down table so the view's top edge is `d` points below the content's top.
    static void scrollFromTop(TableView* t, float d) { t->setContentOffset(Point(0, t->minContainerOffset().y + d)); }

    Rows rows;
    Page* page = nullptr;
};

TEST_F(TableViewTest, OnlyTheCellsInViewAreChildren) {
    TableView* t = addTable();
    EXPECT_EQ(t->getContentSize(), Size(300, 7000));
    EXPECT_EQ(shown(t), range(0, 4));
    // Top-down: cell 0 at the top of the view.
    Rect first = t->cellAtIndex(0)->worldBoundingBox();
    EXPECT_EQ(first, Rect(100, 380, 300, 70));

    struct Case {
        float fromTop;
        unsigned int first, last;
    } cases[] = {
        {35, 0, 5}, {70, 1, 5}, {3500, 50, 54}, {3501, 50, 55}, {6650, 95, 99}, {6600, 94, 99},
    };
    for (const Case& c : cases) {
        scrollFromTop(t, c.fromTop);
        EXPECT_EQ(shown(t), range(c.first, c.last)) << c.fromTop;
        for (unsigned int i = c.first; i <= c.last; ++i) {
            TableViewCell* cell = t->cellAtIndex(i);
            ASSERT_NE(cell, nullptr);
            EXPECT_EQ(cell->getTag(), static_cast<int>(i));
            EXPECT_EQ(cell->getPosition(), Point(0, 7000 - 70.0f * (i + 1)));
        }
    }
    EXPECT_EQ(t->cellAtIndex(10), nullptr);

    // Dragged up by two rows with a finger.
    scrollFromTop(t, 0);
    TestHost::touchDown(Point(250, 200));
    TestHost::touchMove(Point(250, 270));
    TestHost::touchMove(Point(250, 340));
    EXPECT_EQ(shown(t), range(2, 6));
    TestHost::touchUp(Point(250, 340));
    EXPECT_EQ(rows.badReuse, 0);
}

TEST_F(TableViewTest, CellsScrolledOutAreReusedNotAllocatedAgain) {
    TableView* t = addTable();
    for (float d = 0; d <= 6650; d += 35) scrollFromTop(t, d);
    // At most six rows are ever in view at once.
    EXPECT_EQ(rows.allocated, 6);
    EXPECT_EQ(shown(t), range(95, 99));
    // Jumps and flings reuse the same cells.
    scrollFromTop(t, 0);
    scrollFromTop(t, 4000);
    TestHost::touchDown(Point(250, 200));
    for (int i = 1; i <= 5; ++i) TestHost::touchMove(Point(250, 200 + 40.0f * i));
    TestHost::touchUp(Point(250, 400));
    TestHost::advanceFrames(120);
    EXPECT_EQ(rows.allocated, 6);
    EXPECT_EQ(rows.badReuse, 0);
    EXPECT_EQ(t->visibleCells().size() + t->reusableCellCount(), 6u);
    EXPECT_EQ(t->getContainer()->getChildrenCount(), t->visibleCells().size());
}

TEST_F(TableViewTest, FillOrdersAndDirectionsPlaceCellZeroAtTheStart) {
    struct Case {
        ScrollDirection dir;
        TableFillOrder order;
        Size cell;
        Rect cell0, cell1;
        unsigned int lastShown;
    } cases[] = {
        {ScrollDirection::Vertical, TableFillOrder::TopDown, Size(300, 70), Rect(100, 380, 300, 70),
         Rect(100, 310, 300, 70), 4},
        {ScrollDirection::Vertical, TableFillOrder::BottomUp, Size(300, 70), Rect(100, 100, 300, 70),
         Rect(100, 170, 300, 70), 4},
        {ScrollDirection::Horizontal, TableFillOrder::TopDown, Size(80, 350), Rect(100, 100, 80, 350),
         Rect(180, 100, 80, 350), 3},
    };
    for (const Case& c : cases) {
        rows.cell = c.cell;
        TableView* t = addTable();
        scrollFromTop(t, 700);  // the layout starts over from cell 0 on a change
        t->setVerticalFillOrder(c.order);
        t->setDirection(c.dir);
        if (c.order == TableFillOrder::TopDown && c.dir == ScrollDirection::Vertical) scrollFromTop(t, 0);
        EXPECT_EQ(shown(t), range(0, c.lastShown));
        EXPECT_EQ(t->cellAtIndex(0)->worldBoundingBox(), c.cell0);
        EXPECT_EQ(t->cellAtIndex(1)->worldBoundingBox(), c.cell1);
        t->removeFromParent();
    }

    // Rows of their own heights, top-down.
    rows.cell = Size(300, 70);
    rows.heights = {40, 100};
    TableView* t = addTable();
    EXPECT_EQ(t->getContentSize().height, 50 * 140.0f);
    EXPECT_EQ(shown(t), range(0, 5));  // rows 0-4 end 320 below the top, row 5 crosses 350
    EXPECT_EQ(t->cellAtIndex(1)->worldBoundingBox(), Rect(100, 310, 300, 100));
    EXPECT_EQ(t->cellAtIndex(4)->worldBoundingBox(), Rect(100, 130, 300, 40));
}

TEST_F(TableViewTest, ReloadDataFollowsTheNewCount) {
    TableView* t = addTable();
    scrollFromTop(t, 3500);
    rows.count = 3;
    t->reloadData();
    EXPECT_EQ(shown(t), range(0, 2));
    EXPECT_EQ(t->cellAtIndex(5), nullptr);
    // A short list still fills from the top of the view.
    EXPECT_EQ(t->getContentSize(), Size(300, 350));
    EXPECT_EQ(t->getContentOffset(), Point(0, 0));
    EXPECT_EQ(t->cellAtIndex(0)->worldBoundingBox(), Rect(100, 380, 300, 70));
    EXPECT_EQ(t->cellAtIndex(2)->worldBoundingBox(), Rect(100, 240, 300, 70));
    // A tap below the last row touches nothing.
    TestHost::tap(Point(250, 150));
    EXPECT_TRUE(rows.events.empty());

    // Growing again from the top keeps the top rows where they were (a chat log filling up).
    rows.count = 10;
    t->reloadData();
    EXPECT_EQ(shown(t), range(0, 4));
    EXPECT_EQ(t->cellAtIndex(0)->worldBoundingBox(), Rect(100, 380, 300, 70));
    scrollFromTop(t, 140);
    rows.count = 12;
    t->reloadData();
    EXPECT_EQ(shown(t), range(2, 6));
    EXPECT_EQ(t->cellAtIndex(2)->worldBoundingBox(), Rect(100, 380, 300, 70));
    rows.count = 0;
    t->reloadData();
    EXPECT_TRUE(shown(t).empty());
    EXPECT_LE(rows.allocated, 6);
    EXPECT_EQ(rows.badReuse, 0);
}

TEST_F(TableViewTest, ATapOnACellReportsItsIndex) {
    TableView* t = addTable();
    scrollFromTop(t, 700);  // rows 10..14 in view; row 12's middle is 175 below the top
    Point row12(250, 450 - 175);
    TestHost::tap(row12);
    EXPECT_EQ(rows.events, (std::vector<std::string>{"highlight 12", "unhighlight 12", "touched 12"}));

    // A little jitter is still a tap; a drag is not.
    rows.events.clear();
    TestHost::drag(row12, row12 + Point(0, 4), 2);
    EXPECT_EQ(rows.events.back(), "touched 12");
    TestHost::advanceFrames(60);
    scrollFromTop(t, 700);
    rows.events.clear();
    TestHost::drag(row12, row12 + Point(0, 30), 3);
    EXPECT_EQ(rows.events, (std::vector<std::string>{"highlight 12", "unhighlight 12"}));

    // A touch that stops a fling only stops it.
    TestHost::advanceFrames(2);
    ASSERT_TRUE(t->isDecelerating());
    rows.events.clear();
    TestHost::tap(row12);
    EXPECT_FALSE(t->isDecelerating());
    EXPECT_TRUE(rows.events.empty());

    // Outside the view, on the page: nothing.
    TestHost::tap(Point(250, 470));
    EXPECT_TRUE(rows.events.empty());

    // A delegate may close the table from the tap.
    rows.removeOnTouch = true;
    TestHost::tap(row12);
    ASSERT_EQ(rows.events.size(), 3u);
    EXPECT_TRUE(page->getChildren().empty());
}
