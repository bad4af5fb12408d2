/*
 * Delivers back and menu presses to the registered delegates in order. During a dispatch depth_ is
 * above zero and entries_ keeps its length: removals only mark entries, additions go to pending_,
 * and compact() applies both once the outermost dispatch has returned.
 */
#include "engine/scene/KeypadDispatcher.h"

#include <algorithm>

namespace engine {

void KeypadDispatcher::addDelegate(KeypadDelegate* delegate) {
    if (!delegate || hasDelegate(delegate)) return;
    // The cast gives null for a delegate that is not a Ref. The entry itself retains nothing, so a
    // delegate has to be removed before it is destroyed.
    Entry e{delegate, dynamic_cast<Ref*>(delegate), false};
    if (depth_ > 0)
        pending_.push_back(e);
    else
        entries_.push_back(e);
}

void KeypadDispatcher::removeDelegate(KeypadDelegate* delegate) {
    for (auto* list : {&entries_, &pending_})
        for (auto& e : *list)
            if (!e.removed && e.delegate == delegate) e.removed = dirty_ = true;
    compact();
}

void KeypadDispatcher::removeAllDelegates() {
    for (auto* list : {&entries_, &pending_})
        for (auto& e : *list)
            e.removed = dirty_ = true;
    compact();
}

bool KeypadDispatcher::hasDelegate(KeypadDelegate* delegate) const {
    for (auto* list : {&entries_, &pending_})
        for (auto& e : *list)
            if (!e.removed && e.delegate == delegate) return true;
    return false;
}

std::size_t KeypadDispatcher::delegateCount() const {
    std::size_t n = 0;
    for (auto* list : {&entries_, &pending_})
        for (auto& e : *list)
            if (!e.removed) ++n;
    return n;
}

void KeypadDispatcher::dispatchBack() {
    dispatch(true);
}

void KeypadDispatcher::dispatchMenu() {
    dispatch(false);
}

void KeypadDispatcher::dispatch(bool back) {
    ++depth_;
    const std::size_t n = entries_.size();
    for (std::size_t i = 0; i < n; ++i) {
        // entries_ does not move during a dispatch (additions wait), so copying the fields is safe.
        if (entries_[i].removed) continue;
        KeypadDelegate* d = entries_[i].delegate;
        // Holds a Ref delegate while its callback runs, since the callback may drop the last other
        // reference to it.
        ScopedRetain keep(entries_[i].ref);
        if (back)
            d->keyBackClicked();
        else
            d->keyMenuClicked();
    }
    --depth_;
    compact();
}

// A delegate removed and added again during a dispatch moves to the back: with A and B registered,
// A doing so leaves B, A.
void KeypadDispatcher::compact() {
    if (depth_ > 0) return;
    if (dirty_) {
        entries_.erase(
            std::remove_if(entries_.begin(), entries_.end(), [](const Entry& e) { return e.removed; }),
            entries_.end());
        dirty_ = false;
    }
    for (auto& e : pending_)
        if (!e.removed) entries_.push_back(e);
    pending_.clear();
}

} // namespace engine
