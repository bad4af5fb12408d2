#pragma once
// The scene-graph node. Children are held by RefPtr and ordered by local z-order, ties in
// arrival order. Changing a child's z-order only marks the parent; the children are sorted once,
// when the parent is next drawn or its children are read, so units that change their z every
// frame cost one sort per parent and frame. A z-order that does not change costs nothing. A node's position
// places its anchor point in the parent; scale and rotation (degrees, clockwise) pivot about the anchor. With
// ignoreAnchorPointForPosition (layers and scenes) the position names the lower-left corner instead, while
// scale and rotation still pivot about the anchor.
//
// A node runs (timers tick, actions step, touch delegates are registered) only while it is in
// the running scene: onEnter/onExit pause and resume it. Cleanup stops the actions and timers of
// the node and its whole subtree; removing a child with cleanup (the default) does it. A removed
// child leaves the tree at once, but the parent's reference goes to the Director, which lets go
// of it at the end of the frame: code running inside a node that removes it finishes safely. A
// parent's destructor that removes its children frees them at once, before the rest of it runs.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

namespace engine {

class Action;
class ActionManager;
class Renderer;
class Scheduler;

class Node : public Ref {
    // What actions write every frame, first, so that it shares the cache line of the object's
    // virtual table pointer, which every setter call reads anyway.
    Vec2 position_;
    float scaleX_ = 1.f;
    float scaleY_ = 1.f;
    float rotation_ = 0.f;
    uint8_t opacity_ = 255;
    bool visible_ = true;
    mutable bool transformDirty_ = true;

public:
    static constexpr int kInvalidTag = -1;

    static RefPtr<Node> create();
    Node();
    ~Node() override;
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    virtual bool init();
    // The class name shown in the state dump: "Node", "Layer", "Scene", "Sprite"...
    virtual const char* typeName() const { return "Node"; }

    // --- identity -------------------------------------------------------------------------------
    int getTag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }
    // Free-form name for debugging and the state dump.
    const std::string& getName() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    // An object the game attaches to the node (kept alive by it).
    Ref* getUserObject() const { return userObject_.get(); }
    void setUserObject(RefPtr<Ref> object) { userObject_ = std::move(object); }

    // --- geometry -------------------------------------------------------------------------------
    int getLocalZOrder() const { return localZOrder_; }
    // Moves the node among its siblings (same as parent->reorderChild(this, z)).
    void setLocalZOrder(int z);
    int getZOrder() const { return localZOrder_; }
    void setZOrder(int z) { setLocalZOrder(z); }

    const Vec2& getPosition() const { return position_; }
    // The setters that actions drive every frame are plain inline stores (not virtual).
    void setPosition(const Vec2& p) {
        position_ = p;
        transformDirty_ = true;
    }
    void setPosition(float x, float y) { setPosition(Vec2{x, y}); }
    float getPositionX() const { return position_.x; }
    float getPositionY() const { return position_.y; }
    void setPositionX(float x) { setPosition(Vec2{x, position_.y}); }
    void setPositionY(float y) { setPosition(Vec2{position_.x, y}); }

    const Vec2& getAnchorPoint() const { return anchorPoint_; }
    virtual void setAnchorPoint(const Vec2& anchor);
    // The anchor in the node's own points (anchor × content size).
    Vec2 getAnchorPointInPoints() const {
        return {anchorPoint_.x * contentSize_.width, anchorPoint_.y * contentSize_.height};
    }

    const Size& getContentSize() const { return contentSize_; }
    virtual void setContentSize(const Size& size);

    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    // The x scale (the common case: both axes alike).
    float getScale() const { return scaleX_; }
    void setScaleX(float sx) {
        scaleX_ = sx;
        transformDirty_ = true;
    }
    void setScaleY(float sy) {
        scaleY_ = sy;
        transformDirty_ = true;
    }
    void setScale(float s) { setScale(s, s); }
    void setScale(float sx, float sy) {
        scaleX_ = sx;
        scaleY_ = sy;
        transformDirty_ = true;
    }

    float getRotation() const { return rotation_; }
    void setRotation(float degreesClockwise) {
        rotation_ = degreesClockwise;
        transformDirty_ = true;
    }

    bool isIgnoreAnchorPointForPosition() const { return ignoreAnchorPointForPosition_; }
    void ignoreAnchorPointForPosition(bool ignore);
    void setIgnoreAnchorPointForPosition(bool ignore) { ignoreAnchorPointForPosition(ignore); }

    // --- appearance -----------------------------------------------------------------------------
    bool isVisible() const { return visible_; }
    virtual void setVisible(bool visible) { visible_ = visible; }
    // Visible, with every ancestor visible, and in the running scene.
    bool isShownOnScreen() const;

    uint8_t getOpacity() const { return opacity_; }
    void setOpacity(uint8_t opacity) { opacity_ = opacity; }
    // Own opacity times the parents' displayed opacity (each /255) while cascading.
    uint8_t getDisplayedOpacity() const;
    bool isCascadeOpacityEnabled() const { return cascadeOpacity_; }
    void setCascadeOpacityEnabled(bool on) { cascadeOpacity_ = on; }

    const Color3B& getColor() const { return color_; }
    virtual void setColor(const Color3B& color) { color_ = color; }
    Color3B getDisplayedColor() const;
    bool isCascadeColorEnabled() const { return cascadeColor_; }
    void setCascadeColorEnabled(bool on) { cascadeColor_ = on; }

    // --- tree -----------------------------------------------------------------------------------
    // Adds `child` (which must have no parent) at local z-order `z`; `tag` is set when given.
    virtual void addChild(Node* child, int z, int tag);
    void addChild(Node* child, int z) { addChild(child, z, child ? child->tag_ : kInvalidTag); }
    void addChild(Node* child) { addChild(child, child ? child->localZOrder_ : 0); }
    template <class T> void addChild(const RefPtr<T>& child, int z, int tag) {
        addChild(static_cast<Node*>(child.get()), z, tag);
    }
    template <class T> void addChild(const RefPtr<T>& child, int z) {
        addChild(static_cast<Node*>(child.get()), z);
    }
    template <class T> void addChild(const RefPtr<T>& child) { addChild(static_cast<Node*>(child.get())); }

    // The first child with this tag, or null.
    Node* getChildByTag(int tag) const;
    template <class T> T* getChildByTag(int tag) const { return dynamic_cast<T*>(getChildByTag(tag)); }
    // In draw order: z ascending, ties in arrival order.
    const std::vector<RefPtr<Node>>& getChildren() const {
        sortAllChildren();
        return children_;
    }
    std::size_t getChildrenCount() const { return children_.size(); }
    // Room for `count` children, so a screen that adds them later (a battle's monster wave) does
    // not grow the list then.
    void reserveChildren(std::size_t count) { children_.reserve(count); }
    Node* getParent() const { return parent_; }

    virtual void removeChild(Node* child, bool cleanup = true);
    template <class T> void removeChild(const RefPtr<T>& child, bool cleanup = true) {
        removeChild(static_cast<Node*>(child.get()), cleanup);
    }
    // Removes the first child with this tag; a tag nobody has is ignored.
    void removeChildByTag(int tag, bool cleanup = true);
    void removeFromParent() { removeFromParentAndCleanup(true); }
    void removeFromParentAndCleanup(bool cleanup);
    void removeAllChildren() { removeAllChildrenWithCleanup(true); }
    virtual void removeAllChildrenWithCleanup(bool cleanup);
    // Moves `child` to local z-order `z`, behind the siblings already there. The same z keeps its
    // place and costs nothing.
    virtual void reorderChild(Node* child, int z);
    // Puts the children in draw order now if a z-order changed since the last sort.
    void sortAllChildren() const;
    bool isAncestorOf(const Node* node) const;

    // --- life cycle -----------------------------------------------------------------------------
    // Entering the running scene: resumes timers and actions, then enters the children.
    virtual void onEnter();
    // Called after onEnter of the whole subtree.
    virtual void onEnterTransitionDidFinish();
    // Leaving: pauses timers and actions, then exits the children.
    virtual void onExit();
    bool isRunning() const { return running_; }
    // Stops the actions and timers of this node and its subtree.
    virtual void cleanup();

    // --- actions --------------------------------------------------------------------------------
    Action* runAction(Action* action);
    template <class T> T* runAction(const RefPtr<T>& action) {
        runAction(static_cast<Action*>(action.get()));
        return action.get();
    }
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    Action* getActionByTag(int tag) const;
    std::size_t numberOfRunningActions() const;
    // Pauses or resumes both timers and actions (onExit/onEnter do it).
    void pauseSchedulerAndActions();
    void resumeSchedulerAndActions();

    // --- timers ---------------------------------------------------------------------------------
    // Calls update(dt) every frame while running.
    void scheduleUpdate() { scheduleUpdateWithPriority(0); }
    void scheduleUpdateWithPriority(int priority);
    void unscheduleUpdate();
    virtual void update(float dt) {}
    // Calls `fn` every `interval` seconds (0: every frame) while running, keyed by `key` on this
    // node; scheduling the same key again replaces it.
    void schedule(std::function<void(float)> fn, float interval, std::string_view key);
    void schedule(std::function<void(float)> fn, float interval, unsigned repeat, float delay,
                  std::string_view key);
    // Calls `fn` once after `delay` seconds of running time.
    void scheduleOnce(std::function<void(float)> fn, float delay, std::string_view key);
    void unschedule(std::string_view key);
    bool isScheduled(std::string_view key) const;
    void unscheduleAllSelectors();
    void unscheduleAll() { unscheduleAllSelectors(); }

    Scheduler* getScheduler() const { return scheduler_; }
    ActionManager* getActionManager() const { return actionManager_; }

    // --- transforms -----------------------------------------------------------------------------
    // The box of the content in the parent's space.
    Rect boundingBox() const;
    Rect getBoundingBox() const { return boundingBox(); }
    AffineTransform nodeToParentTransform() const;
    AffineTransform parentToNodeTransform() const { return nodeToParentTransform().inverted(); }
    AffineTransform nodeToWorldTransform() const;
    AffineTransform worldToNodeTransform() const { return nodeToWorldTransform().inverted(); }
    Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
    // Relative to the anchor point rather than the lower-left corner.
    Vec2 convertToNodeSpaceAR(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpaceAR(const Vec2& nodePoint) const;

    // --- drawing --------------------------------------------------------------------------------
    // Walks the subtree: children with negative z, then this node's draw(), then the rest; ties
    // keep arrival order. Invisible nodes and their subtrees are skipped.
    virtual void visit(Renderer& renderer, const AffineTransform& parentWorld, uint8_t parentOpacity,
                       Color3B parentColor);
    // Draws this node alone; `world` maps node space to window points.
    virtual void draw(Renderer& renderer, const AffineTransform& world, uint8_t displayedOpacity,
                      Color3B displayedColor) {}
    // Bracket the whole visit of this node (its draw and all children). A node that clips its
    // children (the table view) pushes a clip rectangle in beginVisit and pops it in endVisit.
    virtual void beginVisit(Renderer& renderer, const AffineTransform& world) {}
    virtual void endVisit(Renderer& renderer) {}

    // Arrival counter of the child among its siblings (ties in z order).
    uint64_t getOrderOfArrival() const { return orderOfArrival_; }

protected:
    // Combines a parent's displayed value with this node's own.
    uint8_t displayedOpacityFrom(uint8_t parentOpacity) const;
    Color3B displayedColorFrom(const Color3B& parentColor) const;

    Scheduler* scheduler_ = nullptr;         // the Director's, for the life of the program
    ActionManager* actionManager_ = nullptr; // the Director's, for the life of the program

private:
    void insertChild(RefPtr<Node> child);
    // The next arrival number: ties in z-order go by it.
    static uint64_t nextArrival();
    void detachChild(std::size_t index, bool cleanup);
    // Drops a child just taken out: at the frame's end, or now while this node is being destroyed.
    void letGo(RefPtr<Node> child);
    std::size_t indexOf(const Node* child) const;

    // Tree: the parent holds this node; parent_ is cleared when it lets go.
    Node* parent_ = nullptr;
    // Sorted by (z, arrival) unless childrenDirty_; sorting changes no membership, so it is
    // allowed from const readers.
    mutable std::vector<RefPtr<Node>> children_;
    uint64_t orderOfArrival_ = 0;
    mutable bool childrenDirty_ = false;

    int tag_ = kInvalidTag;
    int localZOrder_ = 0;
    std::string name_;
    RefPtr<Ref> userObject_;

    Vec2 anchorPoint_;
    Size contentSize_;
    bool ignoreAnchorPointForPosition_ = false;

    mutable AffineTransform transform_; // valid while transformDirty_ is false

    bool running_ = false;
    bool cascadeOpacity_ = true;
    bool cascadeColor_ = true;
    Color3B color_ = Color3B::WHITE;
};

} // namespace engine
