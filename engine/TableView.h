#pragma once
// A scroll view showing a list of cells that a data source supplies. Only the cells in view
// are children of the container; cells scrolled out wait in a queue for dequeueCell().
#include "ScrollView.h"
#include <climits>
#include <vector>

namespace eng {

class TableView;

constexpr unsigned int kInvalidCellIndex = UINT_MAX;

class TableViewCell : public Node {
public:
    static TableViewCell* create();
    // The cell's row (or column), or kInvalidCellIndex while it waits to be reused.
    unsigned int getIdx() const { return m_idx; }
    void setIdx(unsigned int i) { m_idx = i; }
    void reset() { m_idx = kInvalidCellIndex; }

private:
    unsigned int m_idx = kInvalidCellIndex;
};

class TableViewDataSource {
public:
    virtual ~TableViewDataSource() = default;
    // The size of every cell, unless tableCellSizeForIndex says otherwise.
    virtual Size cellSizeForTable(TableView* table) { (void)table; return Size(); }
    virtual Size tableCellSizeForIndex(TableView* table, unsigned int idx) {
        (void)idx;
        return cellSizeForTable(table);
    }
    // A cell for the index: one from table->dequeueCell(), or a new one.
    virtual TableViewCell* tableCellAtIndex(TableView* table, unsigned int idx) = 0;
    virtual unsigned int numberOfCellsInTableView(TableView* table) = 0;
};

class TableViewDelegate : public ScrollViewDelegate {
public:
    // A tap: the touch ended on the cell without travelling more than TableView::kTapSlop.
    virtual void tableCellTouched(TableView* table, TableViewCell* cell) = 0;
    // While a touch rests on a cell.
    virtual void tableCellHighlight(TableView* table, TableViewCell* cell) { (void)table; (void)cell; }
    virtual void tableCellUnhighlight(TableView* table, TableViewCell* cell) { (void)table; (void)cell; }
    // Before a cell leaves the view for the reuse queue.
    virtual void tableCellWillRecycle(TableView* table, TableViewCell* cell) { (void)table; (void)cell; }
};

// Where cell 0 sits in a vertical table.
enum class TableFillOrder { TopDown, BottomUp };

class TableView : public ScrollView {
public:
    // Farthest a touch may travel (view points) and still be a tap on a cell.
    static constexpr float kTapSlop = 10.0f;

    // Vertical and filled top-down unless told otherwise; loads the cells at once.
    static TableView* create(TableViewDataSource* dataSource, const Size& viewSize, Node* container = nullptr);
    TableView();
    ~TableView() override;

    void setDataSource(TableViewDataSource* ds) { m_dataSource = ds; }
    TableViewDataSource* getDataSource() const { return m_dataSource; }
    // Also the scroll delegate.
    void setDelegate(TableViewDelegate* d);
    using ScrollView::setDelegate;
    TableViewDelegate* getDelegate() const { return m_tableDelegate; }

    // Changing the fill order or the direction lays the cells out again from the start.
    void setVerticalFillOrder(TableFillOrder order);
    TableFillOrder getVerticalFillOrder() const { return m_fillOrder; }
    void setDirection(ScrollDirection d) override;
    void setViewSize(const Size& s) override;
    void setContainer(Node* container) override;

    // Asks the data source again for the count, the sizes and the cells in view. The content
    // keeps its place (top-down: measured from the top) as far as the new bounds allow.
    void reloadData();
    // Rebuilds one cell if it is in view.
    void updateCellAtIndex(unsigned int idx);
    // The cell now in view at the index, or null.
    TableViewCell* cellAtIndex(unsigned int idx) const;
    // A cell scrolled out of view, ready for another index (autoreleased), or null.
    TableViewCell* dequeueCell();
    unsigned int numberOfCells() const { return static_cast<unsigned int>(m_sizes.size()); }
    // The index of the cell under a point in window coordinates, or kInvalidCellIndex.
    unsigned int indexAtWorldPoint(const Point& world) const;
    // Cells in view, by index.
    const std::vector<TableViewCell*>& visibleCells() const { return m_visible; }
    size_t reusableCellCount() const { return m_queue.size(); }

    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void onTouchCancelled(Touch* touch, Event* event) override;
    void onExit() override;

protected:
    void offsetChanged() override;
    bool vertical() const { return m_direction != ScrollDirection::Horizontal; }
    void layoutCells();
    void refreshCells();
    void showCell(unsigned int idx);
    void recycle(TableViewCell* cell);
    void recycleAll();
    Point slotOrigin(unsigned int idx) const;
    Point startOffset() const;
    void dropTouchedCell();

    TableViewDataSource* m_dataSource = nullptr;
    TableViewDelegate* m_tableDelegate = nullptr;
    TableFillOrder m_fillOrder = TableFillOrder::TopDown;
    bool m_loaded = false;
    std::vector<Size> m_sizes;
    std::vector<float> m_starts;  // m_starts[i]: distance of cell i from the first edge; size n + 1
    float m_extent = 0;            // content length along the scrolling axis
    std::vector<TableViewCell*> m_visible;  // sorted by index
    std::vector<TableViewCell*> m_queue;    // retained
    TableViewCell* m_touchedCell = nullptr;
};

} // namespace eng
