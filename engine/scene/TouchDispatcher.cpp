/*
 * Delivers finger and wheel events to registered delegates through one sorted list of handlers. A
 * began event walks the list and records the finger id in the handlers that claim it; later events
 * for that finger reach only handlers holding the id. depth_ counts the walks in progress, and
 * while it is above zero the list neither grows nor shrinks: removals only set a flag and
 * additions wait in pending_. Each walk ends with compact(), which applies both once the outermost
 * walk is done and recycles Handler objects through spare_.
 */
#include "engine/scene/TouchDispatcher.h"

#include <algorithm>

#include "engine/base/Log.h"

namespace engine {

TouchDispatcher::TouchDispatcher() {
    handlers_.reserve(32);
    spare_.reserve(32);
    pending_.reserve(32);
    for (int i = 0; i < 8; ++i)
        spare_.push_back(std::make_unique<Handler>());
}

TouchDispatcher::~TouchDispatcher() = default;

// With priorities -128, 0, 0 a new 0 goes in at index 1, and a new 5 finds no match and goes to
// the end. This shifts elements, so it must not run while a walk is indexing the list.
void TouchDispatcher::insert(std::unique_ptr<Handler> h) {
    // Before the first handler of the same or a higher priority: the newest of equals goes first.
    auto it = std::find_if(handlers_.begin(), handlers_.end(),
                           [&](const std::unique_ptr<Handler>& o) { return o->priority >= h->priority; });
    handlers_.insert(it, std::move(h));
}

// The handler keeps plain pointers and retains nothing between callbacks, so a delegate has to be
// removed before it is destroyed.
void TouchDispatcher::addTargetedDelegate(TouchDelegate* delegate, int priority, bool swallowsTouches) {
    if (!delegate) return;
    if (hasDelegate(delegate)) return;
    std::unique_ptr<Handler> h;
    if (spare_.empty()) {
        h = std::make_unique<Handler>();
    } else {
        h = std::move(spare_.back());
        spare_.pop_back();
        // A recycled handler still carries its last delegate's flag and finger ids, which would
        // get the new one skipped or sent touches it never claimed.
        h->removed = false;
        h->claimed.clear();
    }
    h->delegate = delegate;
    h->ref = dynamic_cast<Ref*>(delegate);
    h->priority = priority;
    h->swallows = swallowsTouches;
    if (depth_ > 0)
        pending_.push_back(std::move(h));
    else
        insert(std::move(h));
}

// Flagged entries no longer count in hasDelegate, so a callback can remove a delegate and add it
// again at once: the new registration gets its own handler in pending_, without the old claims.
void TouchDispatcher::removeDelegate(TouchDelegate* delegate) {
    if (!delegate) return;
    for (auto* list : {&handlers_, &pending_})
        for (auto& h : *list)
            if (!h->removed && h->delegate == delegate) {
                h->removed = true;
                dirty_ = true;
            }
    compact();
}

void TouchDispatcher::removeAllDelegates() {
    for (auto* list : {&handlers_, &pending_})
        for (auto& h : *list)
            h->removed = true;
    dirty_ = true;
    compact();
}

bool TouchDispatcher::hasDelegate(TouchDelegate* delegate) const {
    for (auto* list : {&handlers_, &pending_})
        for (auto& h : *list)
            if (!h->removed && h->delegate == delegate) return true;
    return false;
}

std::size_t TouchDispatcher::delegateCount() const {
    std::size_t n = 0;
    for (auto* list : {&handlers_, &pending_})
        for (auto& h : *list)
            if (!h->removed) ++n;
    return n;
}

// Delegates holding a finger get no cancelled callback here; their claims are simply dropped.
void TouchDispatcher::setDispatchEvents(bool on) {
    enabled_ = on;
    if (!on) {
        touches_.clear();
        for (auto& h : handlers_)
            h->claimed.clear();
    }
}

Touch* TouchDispatcher::findTouch(int id) const {
    for (auto& t : touches_)
        if (t->getID() == id) return t.get();
    return nullptr;
}

void TouchDispatcher::touchBegan(int id, const Vec2& location) {
    if (!enabled_) return;
    if (findTouch(id)) touchCancelled(id, location);
    auto touch = makeRef<Touch>(id, location);
    touches_.push_back(touch);
    ++depth_;
    const std::size_t n = handlers_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Handler* h = handlers_[i].get();
        if (h->removed) continue;
        ScopedRetain keep(h->ref); // the delegate may remove its own screen
        const bool claimed = h->delegate->onTouchBegan(touch.get());
        if (!claimed) continue;
        // A delegate that went away during its callback holds nothing, but its claim still counts.
        if (!h->removed) h->claimed.push_back(id);
        // Still readable after the delegate removed itself, since compact() recycles nothing until
        // the depth is back to zero.
        if (h->swallows) break;
    }
    --depth_;
    compact();
    // A touch nobody claimed is forgotten at once.
    bool held = std::any_of(handlers_.begin(), handlers_.end(), [id](const std::unique_ptr<Handler>& h) {
        return std::find(h->claimed.begin(), h->claimed.end(), id) != h->claimed.end();
    });
    if (!held) {
        // Looked up by object, not by id: a callback may have ended this touch, begun another
        // under the same id, or emptied the list by switching dispatch off.
        auto it = std::find(touches_.begin(), touches_.end(), touch);
        if (it != touches_.end()) touches_.erase(it);
    }
}

bool TouchDispatcher::wheel(const Vec2& location, const Vec2& notches) {
    if (!enabled_) return false;
    bool taken = false;
    ++depth_;
    const std::size_t n = handlers_.size();
    // The wheel has no claims and ignores swallowing; the first handler to return true ends the
    // offer.
    for (std::size_t i = 0; i < n && !taken; ++i) {
        Handler* h = handlers_[i].get();
        if (h->removed) continue;
        ScopedRetain keep(h->ref);
        taken = h->delegate->onWheel(location, notches);
    }
    --depth_;
    compact();
    return taken;
}

void TouchDispatcher::dispatchClaimed(Touch* touch, Phase phase) {
    RefPtr<Touch> keepTouch(touch);
    const int id = touch->getID();
    ++depth_;
    const std::size_t n = handlers_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Handler* h = handlers_[i].get();
        auto it = std::find(h->claimed.begin(), h->claimed.end(), id);
        if (it == h->claimed.end()) continue;
        // Given up before the callback, so that a new touch with the same id begun inside it can
        // be claimed without this erase taking the new claim away.
        if (phase != Phase::Moved) h->claimed.erase(it);
        if (h->removed) continue;
        ScopedRetain keep(h->ref);
        switch (phase) {
        case Phase::Moved:
            h->delegate->onTouchMoved(touch);
            break;
        case Phase::Ended:
            h->delegate->onTouchEnded(touch);
            break;
        case Phase::Cancelled:
            h->delegate->onTouchCancelled(touch);
            break;
        }
        if (h->swallows) break;
    }
    --depth_;
    compact();
}

void TouchDispatcher::touchMoved(int id, const Vec2& location) {
    if (!enabled_) return;
    Touch* t = findTouch(id);
    if (!t) return;
    t->moveTo(location);
    dispatchClaimed(t, Phase::Moved);
}

void TouchDispatcher::touchEnded(int id, const Vec2& location) {
    if (!enabled_) return;
    Touch* t = findTouch(id);
    if (!t) return;
    // touches_ may hold the last reference, so the erase below could free the touch before its
    // delegates hear of it.
    RefPtr<Touch> keep(t);
    t->moveTo(location);
    // Forgotten first, so a delegate that starts a new touch with this id gets a fresh one.
    touches_.erase(std::find(touches_.begin(), touches_.end(), keep));
    dispatchClaimed(t, Phase::Ended);
}

void TouchDispatcher::touchCancelled(int id, const Vec2& location) {
    if (!enabled_) return;
    Touch* t = findTouch(id);
    if (!t) return;
    RefPtr<Touch> keep(t);
    t->moveTo(location);
    touches_.erase(std::find(touches_.begin(), touches_.end(), keep));
    dispatchClaimed(t, Phase::Cancelled);
}

// Touches begun by a callback during the loop are cancelled too. Each is cancelled where it last
// was, so getDelta() is zero in the callback.
void TouchDispatcher::cancelAllTouches() {
    while (!touches_.empty()) {
        RefPtr<Touch> t = touches_.front();
        touchCancelled(t->getID(), t->getLocation());
        // touchCancelled removes it; guard against a delegate that re-adds the same id forever.
        auto it = std::find(touches_.begin(), touches_.end(), t);
        if (it != touches_.end()) touches_.erase(it);
    }
}

void TouchDispatcher::compact() {
    if (depth_ > 0) return;
    if (dirty_) {
        // Kept in order; the removed ones go to the spares (no partition, which would allocate).
        auto kept = handlers_.begin();
        // Survivors slide forward over the gaps: with A, removed B and C, A stays, B goes to
        // spare_, C moves into slot 1 and the tail slot is erased.
        for (auto& h : handlers_) {
            if (h->removed)
                spare_.push_back(std::move(h));
            else if (&*kept == &h)
                ++kept;
            else
                *kept++ = std::move(h);
        }
        handlers_.erase(kept, handlers_.end());
        dirty_ = false;
    }
    // Inserted in arrival order, so among equal priorities the last to arrive ends up first, just
    // as outside a walk.
    if (!pending_.empty()) {
        for (auto& h : pending_) {
            if (h->removed)
                spare_.push_back(std::move(h));
            else
                insert(std::move(h));
        }
        pending_.clear();
    }
}

} // namespace engine
