#pragma once
// A scrolling list of cells that asks its data source only for the cells in view and reuses the
// ones that scroll out. Horizontal or vertical; vertical lists fill top-down (cell 0 at the top) or
// bottom-up. A touch inside the view that ends without moving more than kTapSlop points reports its
// cell to the delegate; a longer drag scrolls, flings on and bounces back inside the limits.
//
// Like a layer, its position names its lower-left corner and it scales about its centre; its
// content size is the view size. Touches at priority 0, not swallowed. Its children are clipped to
// the view rectangle (getViewRect in window points) while drawn.

#include <vector>

#include "engine/scene/Layer.h"
#include "engine/ui/TableViewCell.h"

namespace engine {

class TableView;

class TableViewDataSource {
public:
    virtual ~TableViewDataSource() = default;
    virtual Size cellSizeForTable(TableView* table) { return Size::ZERO; }
    virtual Size tableCellSizeForIndex(TableView* table, unsigned idx) { return cellSizeForTable(table); }
    // Typically: table->dequeueCell(), or a new TableViewCell, then filled for row `idx`.
    virtual RefPtr<TableViewCell> tableCellAtIndex(TableView* table, unsigned idx) = 0;
    virtual unsigned numberOfCellsInTableView(TableView* table) = 0;
};

class TableViewDelegate {
public:
    virtual ~TableViewDelegate() = default;
    virtual void scrollViewDidScroll(TableView* table) {}
    virtual void scrollViewDidZoom(TableView* table) {}
    virtual void tableCellTouched(TableView* table, TableViewCell* cell) = 0;
    virtual void tableCellHighlight(TableView* table, TableViewCell* cell) {}
    virtual void tableCellUnhighlight(TableView* table, TableViewCell* cell) {}
};

class TableView : public Layer {
public:
    enum class Direction { Horizontal, Vertical };
    enum class VerticalFillOrder { TopDown, BottomUp };
    // A finger that moves further than this (window points) is a drag, not a tap.
    static constexpr float kTapSlop = 7.f;
    // One notch of the mouse wheel scrolls this far (view points).
    static constexpr float kWheelStep = 40.f;

    static RefPtr<TableView> create(TableViewDataSource* dataSource, const Size& viewSize);
    ~TableView() override;
    const char* typeName() const override { return "TableView"; }

    virtual bool initWithViewSize(TableViewDataSource* dataSource, const Size& viewSize);

    void setDataSource(TableViewDataSource* source) { dataSource_ = source; }
    TableViewDataSource* getDataSource() const { return dataSource_; }
    void setDelegate(TableViewDelegate* delegate) { delegate_ = delegate; }
    TableViewDelegate* getDelegate() const { return delegate_; }

    void setDirection(Direction direction);
    Direction getDirection() const { return direction_; }
    void setVerticalFillOrder(VerticalFillOrder order);
    VerticalFillOrder getVerticalFillOrder() const { return fillOrder_; }
    void setBounceable(bool bounce) { bounceable_ = bounce; }
    bool isBounceable() const { return bounceable_; }

    const Size& getViewSize() const { return viewSize_; }
    void setViewSize(const Size& size);
    // Total size of all cells (at least the view size across the scrolling direction).
    const Size& getScrollContentSize() const { return contentSize_; }

    // Asks the data source again for everything and scrolls back to the first cell.
    void reloadData();
    // A cell from the reuse queue, or null when it is empty.
    RefPtr<TableViewCell> dequeueCell();
    // The cell showing row `idx`, or null when that row is out of view.
    TableViewCell* cellAtIndex(unsigned idx) const;
    // Asks the data source again for row `idx` if it is in view.
    void updateCellAtIndex(unsigned idx);

    // The position of the cells' container: (0, 0) shows the start of a horizontal list and the
    // bottom of a vertical one.
    Vec2 getContentOffset() const;
    void setContentOffset(const Vec2& offset, bool animated = false);
    Vec2 minContainerOffset() const;
    Vec2 maxContainerOffset() const;
    bool isDragging() const { return dragging_; }
    // True while a fling or a bounce is moving the content.
    bool isScrolling() const { return scrolling_; }

    // The view in window points: what the renderer clips children to.
    Rect getViewRect() const;
    Node* getContainer() const { return container_.get(); }
    std::size_t usedCellCount() const { return used_.size(); }
    std::size_t queuedCellCount() const { return queue_.size(); }

    bool onTouchBegan(Touch* touch) override;
    void onTouchMoved(Touch* touch) override;
    void onTouchEnded(Touch* touch) override;
    void onTouchCancelled(Touch* touch) override;
    // With the pointer over the view and no finger on it, the wheel scrolls the list: turned
    // towards the player it brings on the later part (below, or to the right of a horizontal
    // list), within the limits and without a bounce.
    bool onWheel(const Vec2& location, const Vec2& notches) override;
    void onExit() override;

    void beginVisit(Renderer& renderer, const AffineTransform& world) override;
    void endVisit(Renderer& renderer) override;

private:
    void updateCellPositions();
    void updateContentSize();
    // Makes the cells in view match the offset: hides and queues those out of view, asks for those in.
    void scrollViewDidScroll();
    Vec2 cellOrigin(unsigned idx) const;
    Size cellSize(unsigned idx) const;
    unsigned indexAt(float along) const; // position along the scrolling axis, in container points
    void moveCellToQueue(std::size_t usedIndex);
    void stepScroll(float dt);
    void startScrolling();
    void stopScrolling();
    Vec2 clampOffset(const Vec2& offset) const;
    Vec2 toLocal(const Vec2& windowPoint) const { return convertToNodeSpace(windowPoint); }
    TableViewCell* cellAtLocalPoint(const Vec2& local) const;

    TableViewDataSource* dataSource_ = nullptr; // not owned
    TableViewDelegate* delegate_ = nullptr;     // not owned
    Direction direction_ = Direction::Vertical;
    VerticalFillOrder fillOrder_ = VerticalFillOrder::BottomUp;
    bool bounceable_ = true;
    Size viewSize_;
    Size contentSize_;
    RefPtr<Node> container_;
    std::vector<float> positions_; // start of each cell along the axis, plus the end
    std::vector<RefPtr<TableViewCell>> used_;
    std::vector<RefPtr<TableViewCell>> queue_;

    // One touch at a time; cleared when it ends.
    int touchId_ = -1;
    Vec2 touchStartWindow_;
    Vec2 lastLocal_;
    RefPtr<TableViewCell> touchedCell_;
    bool dragging_ = false;
    Vec2 velocity_; // points per second while flinging
    bool scrolling_ = false;
    // Animated setContentOffset and the bounce back.
    bool animating_ = false;
    Vec2 animFrom_, animTo_;
    float animTime_ = 0, animDuration_ = 0;
};

} // namespace engine
