/*
 * Shows a list of any length while keeping cell nodes only for the indices in view. Sizes from the
 * data source are summed into start positions, which are then searched both for the range of cells
 * to show and for the cell under a touch. Scrolling and reloading go through refreshCells(), which
 * recycles the cells that left the view and asks the data source for those that entered. Recycled
 * cells wait in a queue, from which the data source can take them back with dequeueCell(). Lookups
 * by index rely on the visible cells staying sorted.
 */
#include "TableView.h"
#include <algorithm>

namespace eng {

TableViewCell* TableViewCell::create() { return createNode<TableViewCell>(); }

TableView* TableView::create(TableViewDataSource* dataSource, const Size& viewSize, Node* container) {
    auto* t = new TableView();
    if (!t->initWithViewSize(viewSize, container)) {
        delete t;
        return nullptr;
    }
    t->autorelease();
    t->m_dataSource = dataSource;
    // Needs the data source set above, as it asks for the count, sizes and cells. It also marks
    // the table as loaded, which the setters test before laying out again.
    t->reloadData();
    return t;
}

TableView::TableView() { m_direction = ScrollDirection::Vertical; }

TableView::~TableView() {
    // The queue owns one reference per waiting cell.
    for (TableViewCell* c : m_queue) c->release();
}

void TableView::setDelegate(TableViewDelegate* d) {
    // Kept here as well as in the base class, so that the cell callbacks can be called through the
    // table's own delegate type.
    m_tableDelegate = d;
    ScrollView::setDelegate(d);
}

Point TableView::startOffset() const {
    // Top-down, index 0 lies at the top end of the content, so the list starts at the lowest
    // offset and not at zero.
    if (vertical() && m_fillOrder == TableFillOrder::TopDown) return Point(0, minContainerOffset().y);
    return Point();
}

void TableView::setVerticalFillOrder(TableFillOrder order) {
    if (order == m_fillOrder) return;
    m_fillOrder = order;
    // Before the first load there is nothing to lay out; the stored order is used when
    // reloadData() runs.
    if (!m_loaded) return;
    reloadData();
    setContentOffset(startOffset());
}

void TableView::setDirection(ScrollDirection d) {
    if (d == m_direction) return;
    ScrollView::setDirection(d);
    if (!m_loaded) return;
    reloadData();
    setContentOffset(startOffset());
}

void TableView::setViewSize(const Size& s) {
    ScrollView::setViewSize(s);
    // The content is at least as large as the view, so a new view size can change the layout and
    // not just the visible range.
    if (m_loaded) reloadData();
}

void TableView::setContainer(Node* container) {
    if (!container || container == m_container) return;
    // The shown cells are children of the old container, so they have to leave it before the swap.
    recycleAll();
    ScrollView::setContainer(container);
    if (m_loaded) reloadData();
}

void TableView::layoutCells() {
    unsigned int n = m_dataSource ? m_dataSource->numberOfCellsInTableView(this) : 0;
    m_sizes.resize(n);
    // One entry more than there are cells: cell i covers m_starts[i] up to m_starts[i + 1].
    // Heights 40, 60 and 50 give 0, 40, 100, 150, and an empty table gives a single 0.
    m_starts.assign(n + 1, 0.0f);
    for (unsigned int i = 0; i < n; ++i) {
        m_sizes[i] = m_dataSource->tableCellSizeForIndex(this, i);
        m_starts[i + 1] = m_starts[i] + (vertical() ? m_sizes[i].height : m_sizes[i].width);
    }
    // The content fills at least the view, so a short list still starts at its first edge.
    float sx = m_container->getScaleX(), sy = m_container->getScaleY();
    // The view is divided by the scale to get container units: a view 200 high at scale 2 needs a
    // content height of at least 100.
    Size content = vertical() ? Size(m_viewSize.width / sx, std::max(m_starts[n], m_viewSize.height / sy))
                              : Size(std::max(m_starts[n], m_viewSize.width / sx), m_viewSize.height / sy);
    m_extent = vertical() ? content.height : content.width;
    m_container->setContentSize(content);
}

void TableView::reloadData() {
    if (!m_container) return;
    recycleAll();
    // Measured before layoutCells() resizes the content, as the shift below needs the difference.
    // Growing from 300 to 350 moves a y offset of -200 to -250, which leaves the same cells at the
    // top of the view.
    Size before = scaledContentSize();
    m_loaded = true;
    layoutCells();
    Size after = scaledContentSize();
    Point old = getContentOffset();
    Point off = old;
    // Top-down, the list grows downwards: keep what is at the top of the view there.
    if (vertical() && m_fillOrder == TableFillOrder::TopDown) off.y -= after.height - before.height;
    // While a drag or fling is running, the offset may lie out of bounds and is left to it.
    if (!isDragging() && !m_decelerating) off = clampToBounds(off);
    m_container->setPosition(off);
    refreshCells();
    // Calls the base version on purpose: the override would run refreshCells() a second time.
    if (off != old) ScrollView::offsetChanged();
}

void TableView::updateCellAtIndex(unsigned int idx) {
    if (TableViewCell* c = cellAtIndex(idx)) {
        // Recycled first, so the data source can dequeue this very cell and fill it again. The
        // stored size is reused, so a cell whose size changed needs reloadData().
        recycle(c);
        showCell(idx);
    }
}

TableViewCell* TableView::cellAtIndex(unsigned int idx) const {
    auto it = std::lower_bound(m_visible.begin(), m_visible.end(), idx,
                               [](const TableViewCell* c, unsigned int i) { return c->getIdx() < i; });
    return it != m_visible.end() && (*it)->getIdx() == idx ? *it : nullptr;
}

TableViewCell* TableView::dequeueCell() {
    // With null the data source has to make a new cell itself.
    if (m_queue.empty()) return nullptr;
    TableViewCell* c = m_queue.back();
    m_queue.pop_back();
    c->autorelease();  // hands the queue's reference to the caller
    return c;
}

Point TableView::slotOrigin(unsigned int idx) const {
    if (!vertical()) return Point(m_starts[idx], 0);
    if (m_fillOrder == TableFillOrder::BottomUp) return Point(0, m_starts[idx]);
    // Positions are lower edges, so top-down the cell's end is taken from the full extent. With
    // heights 40, 60, 50 and extent 150, the cells sit at 110, 50 and 0.
    return Point(0, m_extent - m_starts[idx + 1]);
}

unsigned int TableView::indexAtWorldPoint(const Point& world) const {
    if (!m_loaded || !m_container || m_sizes.empty()) return kInvalidCellIndex;
    Point p = m_container->convertToNodeSpace(world);
    // The distance from the edge where index 0 starts, whichever way the list runs.
    float a = !vertical() ? p.x : m_fillOrder == TableFillOrder::TopDown ? m_extent - p.y : p.y;
    // A short list has blank space after its last cell; a point there belongs to no cell.
    if (a < 0 || a >= m_starts.back()) return kInvalidCellIndex;
    // Searches the cells' ends for the first one beyond the point. With ends 40, 100, 150 a point
    // at 40 gives index 1, so a shared edge belongs to the later cell.
    auto it = std::upper_bound(m_starts.begin() + 1, m_starts.end(), a);
    return static_cast<unsigned int>(it - (m_starts.begin() + 1));
}

void TableView::refreshCells() {
    if (!m_loaded || !m_container) return;
    const unsigned int n = numberOfCells();
    Point off = getContentOffset();
    float scale = vertical() ? m_container->getScaleY() : m_container->getScaleX();
    // The visible stretch in container units: offset -200, scale 1 and a view of 100 give 200 to
    // 300.
    float lo = (vertical() ? -off.y : -off.x) / scale;
    float hi = lo + (vertical() ? m_viewSize.height : m_viewSize.width) / scale;
    if (vertical() && m_fillOrder == TableFillOrder::TopDown) {
        // Flips the stretch to count from the top: with extent 300, 200 to 300 becomes 0 to 100.
        // The temporary is needed because hi is computed from the old lo.
        float top = m_extent - hi;
        hi = m_extent - lo;
        lo = top;
    }
    // Cells overlapping [lo, hi) along the axis: indices [first, end).
    unsigned int first = static_cast<unsigned int>(
        std::upper_bound(m_starts.begin() + 1, m_starts.end(), lo) - (m_starts.begin() + 1));
    // The first start not before hi, at most n. With starts 0, 40, 100 and a stretch of 30 to 100,
    // first is 0 and end is 2, so cells 0 and 1 are shown.
    unsigned int end = static_cast<unsigned int>(
        std::lower_bound(m_starts.begin(), m_starts.begin() + n, hi) - m_starts.begin());
    if (end < first) end = first;

    // Collected first because recycle() erases from m_visible. All of them go before new cells are
    // requested, so the data source can reuse them at once.
    std::vector<TableViewCell*> gone;
    for (TableViewCell* c : m_visible)
        if (c->getIdx() < first || c->getIdx() >= end) gone.push_back(c);
    for (TableViewCell* c : gone) recycle(c);
    for (unsigned int i = first; i < end; ++i)
        if (!cellAtIndex(i)) showCell(i);
}

void TableView::showCell(unsigned int idx) {
    TableViewCell* cell = m_dataSource ? m_dataSource->tableCellAtIndex(this, idx) : nullptr;
    if (!cell) {
        logAssert(false, "table data source gave no cell");
        return;
    }
    if (cell->getParent()) {
        logAssert(false, "table data source gave a cell that is already shown");
        return;
    }
    // A cell handed back without dequeueCell() must not stay in the queue as well.
    auto q = std::find(m_queue.begin(), m_queue.end(), cell);
    if (q != m_queue.end()) {
        m_queue.erase(q);
        // Autorelease and not release: the queue's reference may be the last one, and the cell
        // must live until addChild() takes its own.
        cell->autorelease();
    }
    cell->setIdx(idx);
    // Set before the position, since the anchor offset in points depends on the size.
    cell->setContentSize(m_sizes[idx]);
    Point pos = slotOrigin(idx);
    // The slot origin is the cell's lower left corner, so a node placed by its anchor point is
    // shifted by that much.
    if (!cell->isIgnoreAnchorPointForPosition()) pos = pos + cell->getAnchorPointInPoints();
    cell->setPosition(pos);
    m_container->addChild(cell);
    auto it = std::lower_bound(m_visible.begin(), m_visible.end(), idx,
                               [](const TableViewCell* c, unsigned int i) { return c->getIdx() < i; });
    m_visible.insert(it, cell);
}

void TableView::recycle(TableViewCell* cell) {
    auto it = std::find(m_visible.begin(), m_visible.end(), cell);
    if (it == m_visible.end()) return;
    // The highlight ends while the cell still has its index and its place in the list.
    if (cell == m_touchedCell) dropTouchedCell();
    if (m_tableDelegate) m_tableDelegate->tableCellWillRecycle(this, cell);
    // Searched again because the delegate may have changed the visible cells in its callback,
    // which would leave the iterator stale.
    it = std::find(m_visible.begin(), m_visible.end(), cell);
    if (it == m_visible.end()) return;
    m_visible.erase(it);
    // Taken for the queue before removeChild(), which gives up the container's reference.
    cell->retain();
    m_queue.push_back(cell);
    if (cell->getParent()) cell->getParent()->removeChild(cell, true);
    cell->reset();
}

void TableView::recycleAll() {
    // A copy, since recycle() erases from m_visible during the loop.
    std::vector<TableViewCell*> all = m_visible;
    for (TableViewCell* c : all) recycle(c);
}

void TableView::offsetChanged() {
    refreshCells();
    ScrollView::offsetChanged();
}

void TableView::dropTouchedCell() {
    TableViewCell* c = m_touchedCell;
    if (!c) return;
    // Cleared before the delegate is told, so a callback that leads back here finds nothing to
    // drop and the cell is unhighlighted once.
    m_touchedCell = nullptr;
    if (m_tableDelegate) m_tableDelegate->tableCellUnhighlight(this, c);
}

bool TableView::onTouchBegan(Touch* touch, Event* event) {
    if (!ScrollView::onTouchBegan(touch, event)) return false;
    dropTouchedCell();
    // A touch that stopped a fling only stops it.
    if (!m_touchStoppedFling) {
        if (TableViewCell* c = cellAtIndex(indexAtWorldPoint(touch->getLocation()))) {
            m_touchedCell = c;
            if (m_tableDelegate) m_tableDelegate->tableCellHighlight(this, c);
        }
    }
    return true;
}

void TableView::onTouchMoved(Touch* touch, Event* event) {
    if (touch->getID() != m_touchId) return;
    ScrollView::onTouchMoved(touch, event);
    // Once the finger has travelled too far the cell is dropped for the rest of this touch, so
    // moving back does not turn it into a tap again.
    if (m_touchedCell && m_touchTravel > kTapSlop) dropTouchedCell();
}

void TableView::onTouchEnded(Touch* touch, Event* event) {
    if (touch->getID() != m_touchId) return;
    TableViewCell* cell = m_touchedCell;
    bool tap = cell && m_touchTravel <= kTapSlop && getViewRect().containsPoint(touch->getLocation());
    // Keeps the cell alive through the base call and the callbacks, during which it may be
    // recycled or released.
    RefGuard keep(cell);
    // Cleared before the base call, so recycling the cell there sends no unhighlight of its own;
    // the one below is the only one, and it comes before the tap.
    m_touchedCell = nullptr;
    ScrollView::onTouchEnded(touch, event);
    if (cell && m_tableDelegate) {
        m_tableDelegate->tableCellUnhighlight(this, cell);
        if (tap) m_tableDelegate->tableCellTouched(this, cell);
    }
}

void TableView::onTouchCancelled(Touch* touch, Event* event) {
    if (touch->getID() != m_touchId) return;
    dropTouchedCell();
    ScrollView::onTouchCancelled(touch, event);
}

void TableView::onExit() {
    m_touchedCell = nullptr;  // the touch is gone with the stage; nobody is told, as for the scroll
    ScrollView::onExit();
}

} // namespace eng
