#pragma once
// Targeted touch dispatch. Handlers are asked in priority order (lower first: menus at -128 before
// layers and table views at 0); among equal priorities the one registered last goes first, since
// it belongs to what was laid on top. A handler that claims a touch keeps it until it ends, and a
// swallowing claim hides the touch from every later handler.
//
// Removal-safe: a delegate may add or remove any delegate, itself included, and free its own
// screen during a callback. Removed delegates are not called again; delegates added during a
// dispatch see the next touch event. A delegate that is a Ref is retained during its callback.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/scene/Touch.h"

namespace engine {

class TouchDispatcher {
public:
    static constexpr int kMenuPriority = -128;

    TouchDispatcher();
    ~TouchDispatcher();
    TouchDispatcher(const TouchDispatcher&) = delete;
    TouchDispatcher& operator=(const TouchDispatcher&) = delete;

    // A delegate is registered once; registering it again while registered changes nothing.
    void addTargetedDelegate(TouchDelegate* delegate, int priority, bool swallowsTouches);
    void removeDelegate(TouchDelegate* delegate);
    void removeAllDelegates();
    bool hasDelegate(TouchDelegate* delegate) const;
    std::size_t delegateCount() const;

    // Switches dispatch off entirely (touches in flight are forgotten).
    void setDispatchEvents(bool on);
    bool isDispatchEvents() const { return enabled_; }

    // Host entry points: finger `id` at `location` (window points, y up). A began for a finger
    // that is still down cancels the old touch first; events for unknown fingers are ignored.
    void touchBegan(int id, const Vec2& location);
    void touchMoved(int id, const Vec2& location);
    void touchEnded(int id, const Vec2& location);
    void touchCancelled(int id, const Vec2& location);
    // The mouse wheel at `location`: offered in the touches' order to each handler until one
    // takes it (see TouchDelegate::onWheel). False when none did.
    bool wheel(const Vec2& location, const Vec2& notches);
    // Cancels every finger that is down (the app went to the background).
    void cancelAllTouches();

    // Fingers currently down.
    std::size_t activeTouchCount() const { return touches_.size(); }

private:
    struct Handler {
        TouchDelegate* delegate = nullptr;
        Ref* ref = nullptr; // the delegate as a Ref, when it is one
        int priority = 0;
        bool swallows = false;
        bool removed = false;
        std::vector<int> claimed; // ids of the fingers this handler holds
    };
    enum class Phase { Moved, Ended, Cancelled };

    Touch* findTouch(int id) const;
    void dispatchClaimed(Touch* touch, Phase phase);
    void insert(std::unique_ptr<Handler> h);
    void compact();

    std::vector<std::unique_ptr<Handler>> handlers_;
    std::vector<std::unique_ptr<Handler>> pending_; // added during a dispatch
    // Handlers taken off, kept for the next delegate: a screen that turns its touches off and on
    // (a battle's pause, its start) makes no new one.
    std::vector<std::unique_ptr<Handler>> spare_;
    std::vector<RefPtr<Touch>> touches_;
    int depth_ = 0;
    bool dirty_ = false;
    bool enabled_ = true;
};

} // namespace engine
