/*
 * Shows a long list through a small set of live cells. Measuring the cells gives positions_, which
 * gives contentSize_ and with it the limits of the container's offset; reloadData rebuilds them in
 * that order. A finger, the wheel, a fling or an animation moves the one container node and then
 * runs scrollViewDidScroll, which queues the cells that left the view and asks the data source for
 * rows that entered it. After a drag, a scheduled step carries on the fling and brings an overshot
 * list back inside the limits.
 */
#include "engine/ui/TableView.h"

#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {
constexpr const char* kScrollKey = "TableView.scroll";
// Length of both the bounce back and an animated setContentOffset.
constexpr float kBounceSeconds = 0.15f;
// A fling loses 95 % of its speed per second and stops below this speed (points per second).
constexpr float kFlingDecayPerSecond = 0.05f;
// From 4000 points per second a fling falls to this in about 1.8 seconds, as 0.05 to the power
// 1.77 is about 0.005, unless it runs past an end first.
constexpr float kFlingStopSpeed = 20.f;
constexpr float kMaxFlingSpeed = 4000.f;
} // namespace

RefPtr<TableView> TableView::create(TableViewDataSource* dataSource, const Size& viewSize) {
    RefPtr<TableView> table(new TableView());
    return table->initWithViewSize(dataSource, viewSize) ? table : nullptr;
}

TableView::~TableView() = default;

bool TableView::initWithViewSize(TableViewDataSource* dataSource, const Size& viewSize) {
    if (!Layer::init()) return false;
    dataSource_ = dataSource;
    // The container must exist and the view size be set before reloadData, which places the
    // container by limits worked out from the view size.
    container_ = Node::create();
    addChild(container_.get());
    setViewSize(viewSize);
    setTouchEnabled(true);
    reloadData();
    return true;
}

void TableView::setViewSize(const Size& size) {
    viewSize_ = size;
    setContentSize(size);
    updateContentSize();
}

void TableView::setDirection(Direction direction) {
    if (direction == direction_) return;
    direction_ = direction;
    reloadData();
}

void TableView::setVerticalFillOrder(VerticalFillOrder order) {
    if (order == fillOrder_) return;
    fillOrder_ = order;
    reloadData();
}

// Zero without a data source. The cast is needed because the data source's methods take a
// non-const table.
Size TableView::cellSize(unsigned idx) const {
    return dataSource_ ? dataSource_->tableCellSizeForIndex(const_cast<TableView*>(this), idx) : Size::ZERO;
}

// Builds running sums with one extra entry for the end: lengths 40, 60 and 50 give 0, 40, 100,
// 150. With no cells the single entry 0 remains.
void TableView::updateCellPositions() {
    const unsigned n = dataSource_ ? dataSource_->numberOfCellsInTableView(this) : 0;
    positions_.assign(n + 1, 0.f);
    float at = 0;
    for (unsigned i = 0; i < n; ++i) {
        positions_[i] = at;
        const Size s = cellSize(i);
        // A negative length counts as 0, since the starts must not descend for the binary search
        // in indexAt.
        at += std::max(0.f, direction_ == Direction::Horizontal ? s.width : s.height);
    }
    positions_[n] = at;
}

void TableView::updateContentSize() {
    const float length = positions_.empty() ? 0.f : positions_.back();
    contentSize_ =
        direction_ == Direction::Horizontal ? Size(length, viewSize_.height) : Size(viewSize_.width, length);
    if (container_) container_->setContentSize(contentSize_);
}

Vec2 TableView::maxContainerOffset() const {
    if (direction_ == Direction::Vertical && contentSize_.height < viewSize_.height &&
        fillOrder_ == VerticalFillOrder::TopDown)
        return Vec2(0, viewSize_.height - contentSize_.height); // a short list hangs from the top
    return Vec2::ZERO;
}

// Never above the upper limit, so a list shorter than the view cannot move and std::clamp gets a
// valid range. In a view 100 high, content of 400 gives -300 to 0; top-down content of 60 gives 40
// for both.
Vec2 TableView::minContainerOffset() const {
    const Vec2 hi = maxContainerOffset();
    return Vec2(std::min(viewSize_.width - contentSize_.width, hi.x),
                std::min(viewSize_.height - contentSize_.height, hi.y));
}

Vec2 TableView::clampOffset(const Vec2& offset) const {
    const Vec2 lo = minContainerOffset(), hi = maxContainerOffset();
    Vec2 o = offset;
    if (direction_ == Direction::Horizontal) {
        o.x = std::clamp(o.x, lo.x, hi.x);
        o.y = 0;
    } else {
        o.x = 0;
        o.y = std::clamp(o.y, lo.y, hi.y);
    }
    return o;
}

Vec2 TableView::getContentOffset() const {
    return container_->getPosition();
}

// Takes the offset as given, without clamping, so that a drag can pull the list past its ends.
// When animated, the container does not move until stepScroll runs.
void TableView::setContentOffset(const Vec2& offset, bool animated) {
    if (animated) {
        animating_ = true;
        animFrom_ = getContentOffset();
        animTo_ = offset;
        animTime_ = 0;
        animDuration_ = kBounceSeconds;
        startScrolling();
        return;
    }
    container_->setPosition(offset);
    scrollViewDidScroll();
}

// The lower-left corner of a cell in the container. Top-down lists count from the top while y
// grows upwards, so the cell's end gives its lower edge: with three cells of 40, cell 0 sits at y
// 80 and cell 2 at 0.
Vec2 TableView::cellOrigin(unsigned idx) const {
    if (direction_ == Direction::Horizontal) return Vec2(positions_[idx], 0);
    if (fillOrder_ == VerticalFillOrder::TopDown) return Vec2(0, contentSize_.height - positions_[idx + 1]);
    return Vec2(0, positions_[idx]);
}

// Finds the last cell that starts at or before `along`; values outside the content give the first
// or last cell. With starts 0, 40, 80, a value of 40 gives cell 1. Needs at least one cell, or the
// clamp's range would be upside down.
unsigned TableView::indexAt(float along) const {
    const std::size_t n = positions_.size() - 1;
    const auto it =
        std::upper_bound(positions_.begin(), positions_.begin() + static_cast<std::ptrdiff_t>(n), along);
    const std::ptrdiff_t i = (it - positions_.begin()) - 1;
    return static_cast<unsigned>(std::clamp<std::ptrdiff_t>(i, 0, static_cast<std::ptrdiff_t>(n) - 1));
}

void TableView::moveCellToQueue(std::size_t usedIndex) {
    // This reference keeps the cell alive once used_ lets go of it.
    RefPtr<TableViewCell> cell = used_[usedIndex];
    used_.erase(used_.begin() + static_cast<std::ptrdiff_t>(usedIndex));
    // A finger still resting on a recycled cell must not tap it later, when it may show another
    // row.
    if (touchedCell_ == cell) touchedCell_ = nullptr;
    cell->reset();
    // Without cleanup: the records shown in a cell keep their actions for when they come back.
    if (cell->getParent()) cell->removeFromParentAndCleanup(false);
    queue_.push_back(std::move(cell));
}

void TableView::scrollViewDidScroll() {
    const std::size_t n = positions_.empty() ? 0 : positions_.size() - 1;
    if (n == 0 || !dataSource_) {
        while (!used_.empty())
            moveCellToQueue(used_.size() - 1);
    } else {
        // The visible stretch along the axis, in fill order (0 = where cell 0 starts).
        const Vec2 offset = getContentOffset();
        float a, b;
        if (direction_ == Direction::Horizontal) {
            a = -offset.x, b = -offset.x + viewSize_.width;
        } else if (fillOrder_ == VerticalFillOrder::BottomUp) {
            a = -offset.y, b = -offset.y + viewSize_.height;
        } else {
            const float lo = -offset.y, hi = -offset.y + viewSize_.height;
            // Turns heights into distances from the top: content 400, view 100 and offset -300
            // give lo 300 and hi 400, so a is 0 and b is 100.
            a = contentSize_.height - hi, b = contentSize_.height - lo;
        }
        const float end = positions_.back();
        // False when the content lies wholly outside the view or has no length; the used cells are
        // then all queued.
        bool any = b > 0 && a < end;
        const unsigned first = indexAt(std::max(a, 0.f));
        // The small step back leaves out a cell that only begins at the far edge: with cells of 40
        // and b at 80 this gives cell 1, not 2.
        unsigned last = indexAt(std::max(0.f, std::min(b, end) - 0.001f));
        if (last < first) last = first;
        // Backwards, because moveCellToQueue erases from used_ and would shift the entries still
        // to be visited.
        for (std::size_t i = used_.size(); i-- > 0;) {
            const unsigned idx = used_[i]->getIdx();
            if (!any || idx < first || idx > last || idx >= n) moveCellToQueue(i);
        }
        if (any) {
            for (unsigned idx = first; idx <= last && idx < n; ++idx) {
                if (cellAtIndex(idx)) continue;
                RefPtr<TableViewCell> cell = dataSource_->tableCellAtIndex(this, idx);
                // The row stays blank and is asked for again on the next pass that finds it in
                // view.
                if (!cell) continue;
                // The data source may return a cell that is still queued; left in both lists, it
                // could be handed out again while on show.
                queue_.erase(std::remove(queue_.begin(), queue_.end(), cell), queue_.end());
                cell->setIdx(idx);
                cell->setAnchorPoint(Vec2::ZERO);
                cell->setPosition(cellOrigin(idx));
                if (cell->getParent() != container_.get()) {
                    if (cell->getParent()) cell->removeFromParentAndCleanup(false);
                    container_->addChild(cell.get());
                }
                used_.push_back(std::move(cell));
                // The data source may have reloaded the table from inside the call.
                if (positions_.size() != n + 1) return;
            }
        }
    }
    if (delegate_) delegate_->scrollViewDidScroll(this);
}

// The old cells are queued first, so that the data source can reuse them and because their indexes
// belong to the old positions.
void TableView::reloadData() {
    while (!used_.empty())
        moveCellToQueue(used_.size() - 1);
    updateCellPositions();
    updateContentSize();
    stopScrolling();
    // Back to the first cell: the top of a top-down list, the start or bottom otherwise.
    container_->setPosition(direction_ == Direction::Vertical && fillOrder_ == VerticalFillOrder::TopDown
                                ? Vec2(0, minContainerOffset().y)
                                : Vec2::ZERO);
    scrollViewDidScroll();
}

// Hands out the cell queued longest ago. The table holds it again only once tableCellAtIndex
// returns it.
RefPtr<TableViewCell> TableView::dequeueCell() {
    if (queue_.empty()) return nullptr;
    RefPtr<TableViewCell> cell = std::move(queue_.front());
    queue_.erase(queue_.begin());
    return cell;
}

TableViewCell* TableView::cellAtIndex(unsigned idx) const {
    for (const auto& c : used_)
        if (c->getIdx() == idx) return c.get();
    return nullptr;
}

// Queues the row's cell, so that scrollViewDidScroll finds the row empty and asks for it again.
// Positions are not measured anew; a row whose size changed needs reloadData.
void TableView::updateCellAtIndex(unsigned idx) {
    if (!dataSource_ || idx + 1 >= positions_.size()) return;
    for (std::size_t i = 0; i < used_.size(); ++i) {
        if (used_[i]->getIdx() == idx) {
            moveCellToQueue(i);
            break;
        }
    }
    scrollViewDidScroll();
}

Rect TableView::getViewRect() const {
    return nodeToWorldTransform().apply(Rect(Vec2::ZERO, viewSize_));
}

// Null where the view shows no cell, such as the gap below a short top-down list.
TableViewCell* TableView::cellAtLocalPoint(const Vec2& local) const {
    if (positions_.size() < 2) return nullptr;
    const Vec2 p = local - getContentOffset(); // container points
    float along;
    if (direction_ == Direction::Horizontal)
        along = p.x;
    else if (fillOrder_ == VerticalFillOrder::BottomUp)
        along = p.y;
    else
        along = contentSize_.height - p.y;
    if (along < 0 || along >= positions_.back()) return nullptr;
    return cellAtIndex(indexAt(along));
}

bool TableView::onTouchBegan(Touch* touch) {
    if (touchId_ != -1 || !isShownOnScreen()) return false;
    const Vec2 local = toLocal(touch->getLocation());
    if (!Rect(Vec2::ZERO, viewSize_).containsPoint(local)) return false;
    stopScrolling(); // a finger on a moving list catches it
    touchId_ = touch->getID();
    touchStartWindow_ = touch->getLocation();
    lastLocal_ = local;
    dragging_ = false;
    velocity_ = Vec2::ZERO;
    touchedCell_.reset(cellAtLocalPoint(local));
    if (touchedCell_ && delegate_) delegate_->tableCellHighlight(this, touchedCell_.get());
    return true;
}

bool TableView::onWheel(const Vec2& location, const Vec2& notches) {
    if (touchId_ != -1 || !isShownOnScreen()) return false;
    if (!Rect(Vec2::ZERO, viewSize_).containsPoint(toLocal(location))) return false;
    // A horizontal list takes the plain wheel too, as most mice have no other.
    const Vec2 offset = getContentOffset();
    Vec2 to = offset;
    if (direction_ == Direction::Horizontal)
        to.x += (notches.y - notches.x) * kWheelStep;
    else
        to.y -= notches.y * kWheelStep;
    stopScrolling();
    to = clampOffset(to);
    // At a limit nothing moves and the delegate hears nothing, yet the wheel still counts as
    // taken.
    if (to != offset) setContentOffset(to);
    return true;
}

void TableView::onTouchMoved(Touch* touch) {
    if (touch->getID() != touchId_) return;
    const Vec2 local = toLocal(touch->getLocation());
    // Measured in window points, so the table's own scale does not change how far a tap may
    // wander.
    if (!dragging_ && touch->getLocation().distance(touchStartWindow_) > kTapSlop) {
        dragging_ = true;
        if (touchedCell_) {
            RefPtr<TableViewCell> cell = std::move(touchedCell_);
            if (delegate_) delegate_->tableCellUnhighlight(this, cell.get());
        }
    }
    // Until the drag starts, lastLocal_ stays at the touch-down point, so the first delta includes
    // the slop and the list catches up with the finger.
    if (!dragging_) return;
    Vec2 delta = local - lastLocal_;
    lastLocal_ = local;
    if (direction_ == Direction::Horizontal)
        delta.y = 0;
    else
        delta.x = 0;
    Vec2 next = getContentOffset() + delta;
    const Vec2 clamped = clampOffset(next);
    if (next != clamped) {
        // Past the ends the list follows the finger at half speed, or not at all without bounce.
        next = bounceable_ ? getContentOffset() + delta * 0.5f : clamped;
    }
    // Moves arrive about once a frame, so the last move's delta per frame is the fling speed.
    velocity_ = delta / static_cast<float>(Director::kFixedStep);
    if (velocity_.length() > kMaxFlingSpeed) velocity_ = velocity_.normalized() * kMaxFlingSpeed;
    setContentOffset(next, false);
}

void TableView::onTouchEnded(Touch* touch) {
    if (touch->getID() != touchId_) return;
    touchId_ = -1;
    RefPtr<TableViewCell> cell = std::move(touchedCell_);
    if (!dragging_) {
        if (cell && delegate_) {
            delegate_->tableCellUnhighlight(this, cell.get());
            // The unhighlight call may have reloaded the table; a cell no longer in the container
            // is not reported as tapped.
            if (cell->getParent() == container_.get()) delegate_->tableCellTouched(this, cell.get());
        }
        return;
    }
    dragging_ = false;
    // The first step chooses between flinging, bouncing back and stopping.
    startScrolling();
}

void TableView::onTouchCancelled(Touch* touch) {
    if (touch->getID() != touchId_) return;
    touchId_ = -1;
    RefPtr<TableViewCell> cell = std::move(touchedCell_);
    if (cell && delegate_) delegate_->tableCellUnhighlight(this, cell.get());
    dragging_ = false;
    velocity_ = Vec2::ZERO;
    // With the speed at zero, this only brings back a list dragged past its end.
    startScrolling();
}

void TableView::onExit() {
    // onTouchBegan refuses new touches until this is -1, so a touch cut short by leaving must not
    // linger.
    touchId_ = -1;
    touchedCell_ = nullptr;
    dragging_ = false;
    Layer::onExit();
}

void TableView::startScrolling() {
    if (scrolling_) return;
    scrolling_ = true;
    schedule([this](float dt) { stepScroll(dt); }, 0.f, kScrollKey);
}

// The animation flag and speed are cleared even when no step is scheduled, so nothing left over
// drives the next startScrolling.
void TableView::stopScrolling() {
    animating_ = false;
    velocity_ = Vec2::ZERO;
    if (!scrolling_) return;
    scrolling_ = false;
    unschedule(kScrollKey);
}

void TableView::stepScroll(float dt) {
    if (animating_) {
        animTime_ += dt;
        const float t = animDuration_ > 0 ? std::min(1.f, animTime_ / animDuration_) : 1.f;
        // Fast at first, then slowing: halfway through the time, three quarters of the way is
        // done.
        const float eased = 1.f - (1.f - t) * (1.f - t);
        container_->setPosition(animFrom_ + (animTo_ - animFrom_) * eased);
        scrollViewDidScroll();
        if (t >= 1.f) stopScrolling();
        return;
    }
    Vec2 offset = getContentOffset();
    const Vec2 clamped = clampOffset(offset);
    // Flings only while inside the limits. A step that overshoots is caught by the next one, which
    // drops the speed and sets up the bounce.
    if (velocity_.length() >= kFlingStopSpeed && offset == clamped) {
        offset += velocity_ * dt;
        // Raising to dt makes the loss of speed depend on time passed, not on the number of steps.
        velocity_ *= std::pow(kFlingDecayPerSecond, dt);
        if (!bounceable_) offset = clampOffset(offset);
        container_->setPosition(offset);
        scrollViewDidScroll();
        return;
    }
    velocity_ = Vec2::ZERO;
    if (offset != clamped) {
        // Bounce back inside the limits.
        animating_ = true;
        animFrom_ = offset;
        animTo_ = clamped;
        animTime_ = 0;
        animDuration_ = kBounceSeconds;
        return;
    }
    stopScrolling();
}

// Pushes a clip that endVisit must pop, so the two have to stay paired.
void TableView::beginVisit(Renderer& renderer, const AffineTransform& world) {
    renderer.pushClip(world.apply(Rect(Vec2::ZERO, viewSize_)));
}

void TableView::endVisit(Renderer& renderer) {
    renderer.popClip();
}

} // namespace engine
