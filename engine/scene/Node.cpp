#include "engine/scene/Node.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/scene/ActionManager.h"
#include "engine/scene/Actions.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scheduler.h"

namespace engine {

namespace {
// Shared by the children of all nodes, so two siblings never hold the same number. The first
// arrival gets 1, and 0 marks a node that was never added.
uint64_t g_orderOfArrival = 0;
} // namespace

RefPtr<Node> Node::create() {
    auto n = makeRef<Node>();
    return n->init() ? n : nullptr;
}

// Stores both pointers once, so the Director must have its scheduler and action manager ready
// before the first node is built.
Node::Node() {
    Director* d = Director::getInstance();
    scheduler_ = d->getScheduler();
    actionManager_ = d->getActionManager();
}

// Other holders may keep a child alive after its parent is gone, so its parent_ is cleared rather
// than left pointing at freed memory.
Node::~Node() {
    // The scheduler and the action manager retain their targets, so nothing of ours is left there.
    for (auto& c : children_)
        c->parent_ = nullptr;
}

bool Node::init() {
    return true;
}

// --- geometry -----------------------------------------------------------------------------------

void Node::setLocalZOrder(int z) {
    // The parent has to hear of the change, since it owns the dirty flag. Without a parent the
    // value is just stored, and a later addChild without a z uses it.
    if (parent_)
        parent_->reorderChild(this, z);
    else
        localZOrder_ = z;
}

void Node::setAnchorPoint(const Vec2& anchor) {
    anchorPoint_ = anchor;
    transformDirty_ = true;
}

void Node::setContentSize(const Size& size) {
    contentSize_ = size;
    transformDirty_ = true;
}

void Node::ignoreAnchorPointForPosition(bool ignore) {
    ignoreAnchorPointForPosition_ = ignore;
    transformDirty_ = true;
}

bool Node::isShownOnScreen() const {
    if (!running_) return false;
    for (const Node* n = this; n; n = n->parent_)
        if (!n->visible_) return false;
    return true;
}

// --- appearance ---------------------------------------------------------------------------------

uint8_t Node::displayedOpacityFrom(uint8_t parentOpacity) const {
    // Without cascading the parent's value is dropped, but this node's own still goes on to its
    // children.
    if (!cascadeOpacity_) return opacity_;
    // Adding 127 rounds to the nearest step instead of down: 128 under a parent at 129 gives 16639
    // / 255 = 65, where plain division would give 64.
    return static_cast<uint8_t>((static_cast<unsigned>(opacity_) * parentOpacity + 127u) / 255u);
}

Color3B Node::displayedColorFrom(const Color3B& p) const {
    if (!cascadeColor_) return color_;
    auto mul = [](uint8_t a, uint8_t b) {
        return static_cast<uint8_t>((static_cast<unsigned>(a) * b + 127u) / 255u);
    };
    return {mul(color_.r, p.r), mul(color_.g, p.g), mul(color_.b, p.b)};
}

uint8_t Node::getDisplayedOpacity() const {
    return displayedOpacityFrom(parent_ ? parent_->getDisplayedOpacity() : uint8_t{255});
}

Color3B Node::getDisplayedColor() const {
    return displayedColorFrom(parent_ ? parent_->getDisplayedColor() : Color3B::WHITE);
}

// --- tree ---------------------------------------------------------------------------------------

std::size_t Node::indexOf(const Node* child) const {
    for (std::size_t i = 0; i < children_.size(); ++i)
        if (children_[i].get() == child) return i;
    return children_.size();
}

uint64_t Node::nextArrival() {
    return ++g_orderOfArrival;
}

void Node::insertChild(RefPtr<Node> child) {
    child->orderOfArrival_ = nextArrival();
    // After every sibling with the same or a lower z: ties keep arrival order. The newest
    // arrival at the highest z (the usual case) goes at the end; unsorted lists wait for the sort.
    const int z = child->localZOrder_;
    // The dirty test comes first because the binary search below needs a sorted list.
    if (childrenDirty_ || children_.empty() || children_.back()->localZOrder_ <= z) {
        children_.push_back(std::move(child));
        return;
    }
    // With z-orders 0, 0, 5 and a new child at 0, upper_bound stops at the 5, so the child lands
    // at index 2, behind its equals.
    auto it = std::upper_bound(children_.begin(), children_.end(), z,
                               [](int zz, const RefPtr<Node>& c) { return zz < c->localZOrder_; });
    children_.insert(it, std::move(child));
}

void Node::sortAllChildren() const {
    if (!childrenDirty_) return;
    childrenDirty_ = false;
    // Arrival numbers are unique, so (z, arrival) is a total order: the order ties had before
    // comes back whatever the sort does with them. Insertion sort, because units that move a
    // little each frame leave the list nearly sorted; a list far out of order goes to std::sort.
    auto before = [](const RefPtr<Node>& a, const RefPtr<Node>& b) {
        return a->localZOrder_ != b->localZOrder_ ? a->localZOrder_ < b->localZOrder_
                                                  : a->orderOfArrival_ < b->orderOfArrival_;
    };
    const std::size_t n = children_.size();
    std::size_t moves = 0;
    for (std::size_t i = 1; i < n; ++i) {
        if (!before(children_[i], children_[i - 1])) continue;
        RefPtr<Node> c = std::move(children_[i]);
        std::size_t j = i;
        for (; j > 0 && before(c, children_[j - 1]); --j, ++moves)
            children_[j] = std::move(children_[j - 1]);
        children_[j] = std::move(c);
        // The budget is eight moves per child in total, so 80 for ten children. It is checked
        // after c is back in its slot, because the comparison in std::sort must not meet an
        // emptied pointer.
        if (moves > 8 * n) {
            std::sort(children_.begin(), children_.end(), before);
            return;
        }
    }
}

void Node::addChild(Node* child, int z, int tag) {
    if (!child) {
        logWarning("Node::addChild with a null child");
        return;
    }
    // Besides a second parent, this refuses cycles: a child above this node would make the upward
    // walks over parent_ run forever.
    if (child->parent_ || child == this || child->isAncestorOf(this)) {
        logError("Node::addChild: the child already has a parent (or would contain itself); ignored");
        return;
    }
    // onEnter may remove the child again and drop the list's reference, yet the child is still
    // read afterwards.
    RefPtr<Node> keep(child);
    child->localZOrder_ = z;
    child->tag_ = tag;
    child->parent_ = this;
    insertChild(keep);
    if (running_) {
        child->onEnter();
        if (child->parent_ == this && child->running_) child->onEnterTransitionDidFinish();
    }
}

Node* Node::getChildByTag(int tag) const {
    sortAllChildren();
    for (const auto& c : children_)
        if (c->tag_ == tag) return c.get();
    return nullptr;
}

void Node::detachChild(std::size_t index, bool cleanup) {
    RefPtr<Node> child = children_[index]; // alive until we are done with it
    if (running_ && child->running_) child->onExit();
    if (cleanup) child->cleanup();
    // onExit or cleanup may have run game code that moved things around: find it again.
    std::size_t i = indexOf(child.get());
    if (i < children_.size()) {
        child->parent_ = nullptr;
        children_.erase(children_.begin() + static_cast<std::ptrdiff_t>(i));
        letGo(std::move(child));
    }
}

void Node::letGo(RefPtr<Node> child) {
    // The code that removed it may be running inside it: it is freed at the frame's end. A parent
    // already being destroyed (no owner left) runs no code of anyone's but its own destructor,
    // which may free what its children point into right after: those go at once.
    if (referenceCount() > 0) Director::getInstance()->releaseAtFrameEnd(std::move(child));
}

void Node::removeChild(Node* child, bool cleanup) {
    if (!child) return;
    std::size_t i = indexOf(child);
    if (i == children_.size()) return;
    ScopedRetain self(this); // the child's exit may drop the last reference to us
    detachChild(i, cleanup);
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* c = getChildByTag(tag)) removeChild(c, cleanup);
}

// The node may be destroyed by the time this returns, if the parent held the last reference.
void Node::removeFromParentAndCleanup(bool cleanup) {
    if (parent_) parent_->removeChild(this, cleanup);
}

void Node::removeAllChildrenWithCleanup(bool cleanup) {
    ScopedRetain self(this);
    // Take the whole list first: exits may add or remove children, which then stay or go as
    // their code says, but each of the old children is detached exactly once.
    sortAllChildren();
    std::vector<RefPtr<Node>> old;
    old.swap(children_);
    childrenDirty_ = false;
    for (auto& c : old) {
        if (running_ && c->running_) c->onExit();
        if (cleanup) c->cleanup();
        if (c->parent_ == this) c->parent_ = nullptr;
    }
    for (auto& c : old)
        letGo(std::move(c));
    // The list keeps its room for the next children, unless exits added some meanwhile.
    old.clear();
    if (children_.empty()) children_.swap(old);
}

void Node::reorderChild(Node* child, int z) {
    if (!child) return;
    if (child->parent_ != this) {
        logWarning("Node::reorderChild: not a child of this node");
        return;
    }
    if (child->localZOrder_ == z) return;
    child->localZOrder_ = z;
    // Behind the siblings already at that z, as a new arrival would be.
    child->orderOfArrival_ = nextArrival();
    childrenDirty_ = true;
}

bool Node::isAncestorOf(const Node* node) const {
    for (const Node* n = node ? node->parent_ : nullptr; n; n = n->parent_)
        if (n == this) return true;
    return false;
}

// --- life cycle ---------------------------------------------------------------------------------

void Node::onEnter() {
    ScopedRetain self(this);
    sortAllChildren();
    // Set before the children enter, so that a child added from a callback is entered by addChild
    // and the loop then passes over it.
    running_ = true;
    resumeSchedulerAndActions();
    // By index over a list that callbacks may change: each child is visited at most once, and
    // one that left us meanwhile is skipped.
    for (std::size_t i = 0; i < children_.size(); ++i) {
        RefPtr<Node> c = children_[i];
        if (c->parent_ == this && !c->running_) c->onEnter();
        if (i < children_.size() && children_[i] != c) {
            std::size_t j = indexOf(c.get());
            // When c has gone, slot i holds the next sibling, and i - 1 lets the loop's ++i come
            // back to it. At i = 0 the unsigned value wraps and ++i brings it back to 0. With A,
            // B, C and A removing itself, B is visited next.
            i = (j < children_.size()) ? j : i - 1;
        }
    }
}

void Node::onEnterTransitionDidFinish() {
    ScopedRetain self(this);
    sortAllChildren();
    for (std::size_t i = 0; i < children_.size(); ++i) {
        RefPtr<Node> c = children_[i];
        if (c->running_) c->onEnterTransitionDidFinish();
        if (i < children_.size() && children_[i] != c) {
            std::size_t j = indexOf(c.get());
            i = (j < children_.size()) ? j : i - 1;
        }
    }
}

void Node::onExit() {
    ScopedRetain self(this);
    sortAllChildren();
    pauseSchedulerAndActions();
    // Cleared before the children exit, so a child added to this node from one of their callbacks
    // is not entered, and new timers on this node start paused.
    running_ = false;
    for (std::size_t i = 0; i < children_.size(); ++i) {
        RefPtr<Node> c = children_[i];
        if (c->running_) c->onExit();
        if (i < children_.size() && children_[i] != c) {
            std::size_t j = indexOf(c.get());
            i = (j < children_.size()) ? j : i - 1;
        }
    }
}

void Node::cleanup() {
    ScopedRetain self(this);
    sortAllChildren();
    stopAllActions();
    unscheduleAllSelectors();
    for (std::size_t i = 0; i < children_.size(); ++i) {
        RefPtr<Node> c = children_[i];
        // Children that are not running are cleaned up too, since paused timers and actions still
        // hold references to their targets.
        c->cleanup();
        if (i < children_.size() && children_[i] != c) {
            std::size_t j = indexOf(c.get());
            i = (j < children_.size()) ? j : i - 1;
        }
    }
}

// --- actions ------------------------------------------------------------------------------------

Action* Node::runAction(Action* action) {
    if (!action) {
        logWarning("Node::runAction with a null action");
        return nullptr;
    }
    actionManager_->addAction(action, this, !running_);
    return action;
}

void Node::stopAllActions() {
    actionManager_->removeAllActionsFromTarget(this);
}

void Node::stopAction(Action* action) {
    if (action && action->getOriginalTarget() == this) actionManager_->removeAction(action);
}

void Node::stopActionByTag(int tag) {
    actionManager_->removeActionByTag(tag, this);
}

Action* Node::getActionByTag(int tag) const {
    return actionManager_->getActionByTag(tag, const_cast<Node*>(this));
}

std::size_t Node::numberOfRunningActions() const {
    return actionManager_->numberOfRunningActionsInTarget(const_cast<Node*>(this));
}

void Node::pauseSchedulerAndActions() {
    scheduler_->pauseTarget(this);
    actionManager_->pauseTarget(this);
}

void Node::resumeSchedulerAndActions() {
    scheduler_->resumeTarget(this);
    actionManager_->resumeTarget(this);
}

// --- timers -------------------------------------------------------------------------------------

void Node::scheduleUpdateWithPriority(int priority) {
    // The lambda holds a bare this. That works because the scheduler's entry retains the target,
    // so the node lives at least as long as the entry.
    scheduler_->scheduleUpdate(this, priority, !running_, [this](float dt) { update(dt); });
}

void Node::unscheduleUpdate() {
    scheduler_->unscheduleUpdate(this);
}

void Node::schedule(std::function<void(float)> fn, float interval, std::string_view key) {
    scheduler_->schedule(std::move(fn), this, interval, !running_, key);
}

void Node::schedule(std::function<void(float)> fn, float interval, unsigned repeat, float delay,
                    std::string_view key) {
    scheduler_->schedule(std::move(fn), this, interval, repeat, delay, !running_, key);
}

void Node::scheduleOnce(std::function<void(float)> fn, float delay, std::string_view key) {
    scheduler_->scheduleOnce(std::move(fn), this, delay, !running_, key);
}

void Node::unschedule(std::string_view key) {
    scheduler_->unschedule(key, this);
}

bool Node::isScheduled(std::string_view key) const {
    return scheduler_->isScheduled(key, const_cast<Node*>(this));
}

void Node::unscheduleAllSelectors() {
    scheduler_->unscheduleAllForTarget(this);
}

// --- transforms ---------------------------------------------------------------------------------

AffineTransform Node::nodeToParentTransform() const {
    // Only the node's own step to its parent is cached, so moving a parent invalidates nothing
    // below it.
    if (!transformDirty_) return transform_;
    const Vec2 ap = getAnchorPointInPoints();
    float x = position_.x, y = position_.y;
    if (ignoreAnchorPointForPosition_) {
        // The position names the lower-left corner; the pivot is still the anchor.
        x += ap.x;
        y += ap.y;
    }
    float cs = 1.f, sn = 0.f;
    if (rotation_ != 0.f) {
        // Positive angles turn clockwise with y pointing up, hence the minus: 90 gives cos 0 and
        // sin -1, so the node's x axis points down.
        const float rad = -rotation_ * 3.14159265358979323846f / 180.f;
        cs = std::cos(rad);
        sn = std::sin(rad);
    }
    const float a = cs * scaleX_, b = sn * scaleX_, c = -sn * scaleY_, d = cs * scaleY_;
    // Move the anchor to the origin first, so scale and rotation pivot about it.
    x -= a * ap.x + c * ap.y;
    y -= b * ap.x + d * ap.y;
    // For a 100 by 50 node with anchor (0.5, 0.5), position (200, 100), scale 2 and no rotation,
    // the pivot is (50, 25) and the offset (200 - 100, 100 - 50) = (100, 50). The node then covers
    // x 100 to 300, centred on its position.
    transform_ = AffineTransform{a, b, c, d, x, y};
    transformDirty_ = false;
    return transform_;
}

AffineTransform Node::nodeToWorldTransform() const {
    AffineTransform t = nodeToParentTransform();
    for (const Node* p = parent_; p; p = p->parent_)
        t = AffineTransform::concat(t, p->nodeToParentTransform());
    return t;
}

Rect Node::boundingBox() const {
    return nodeToParentTransform().apply(Rect{0.f, 0.f, contentSize_.width, contentSize_.height});
}

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const {
    return worldToNodeTransform().apply(worldPoint);
}

Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const {
    return nodeToWorldTransform().apply(nodePoint);
}

Vec2 Node::convertToNodeSpaceAR(const Vec2& worldPoint) const {
    return convertToNodeSpace(worldPoint) - getAnchorPointInPoints();
}

Vec2 Node::convertToWorldSpaceAR(const Vec2& nodePoint) const {
    return convertToWorldSpace(nodePoint + getAnchorPointInPoints());
}

// --- drawing ------------------------------------------------------------------------------------

void Node::visit(Renderer& renderer, const AffineTransform& parentWorld, uint8_t parentOpacity,
                 Color3B parentColor) {
    if (!visible_) return;
    sortAllChildren();
    const AffineTransform world = AffineTransform::concat(nodeToParentTransform(), parentWorld);
    const uint8_t opacity = displayedOpacityFrom(parentOpacity);
    const Color3B color = displayedColorFrom(parentColor);
    beginVisit(renderer, world);
    // i carries over from the first loop to the second. With z-orders -2, -1, 0, 3 the first draws
    // two children, then the node draws itself, then the second loop starts at index 2.
    std::size_t i = 0;
    const std::size_t n = children_.size();
    // Drawing must not change the tree; the index bound only guards against a draw that does.
    for (; i < n && i < children_.size() && children_[i]->localZOrder_ < 0; ++i)
        children_[i]->visit(renderer, world, opacity, color);
    draw(renderer, world, opacity, color);
    for (; i < n && i < children_.size(); ++i)
        children_[i]->visit(renderer, world, opacity, color);
    endVisit(renderer);
}

} // namespace engine
