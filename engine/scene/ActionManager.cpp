#include "engine/scene/ActionManager.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/scene/Action.h"
#include "engine/scene/Actions.h"
#include "engine/scene/Node.h"

namespace engine {

ActionManager::ActionManager() {
    entries_.reserve(512);
    pending_.reserve(64);
    deadActions_.reserve(64);
    deadTargets_.reserve(64);
}

ActionManager::~ActionManager() {
    removeAllActions();
    compact();
}

ActionManager::Target* ActionManager::find(Node* target) const {
    auto it = byTarget_.find(target);
    return it == byTarget_.end() ? nullptr : it->second;
}

std::pair<std::size_t, std::size_t> ActionManager::rangeOf(const Target* t) const {
    const uint64_t order = t->order;
    auto lo = std::lower_bound(entries_.begin(), entries_.end(), order,
                               [](const Entry& e, uint64_t o) { return e.target->order < o; });
    auto hi = std::upper_bound(lo, entries_.end(), order,
                               [](uint64_t o, const Entry& e) { return o < e.target->order; });
    return {static_cast<std::size_t>(lo - entries_.begin()), static_cast<std::size_t>(hi - entries_.begin())};
}

template <class Match> ActionManager::Entry* ActionManager::findEntry(Target* t, Match match) {
    auto [lo, hi] = rangeOf(t);
    for (std::size_t i = lo; i < hi; ++i)
        if (entries_[i].action && match(*entries_[i].action)) return &entries_[i];
    // Actions run during this pass come after the ones already running.
    for (Entry& e : pending_)
        if (e.target == t && e.action && match(*e.action)) return &e;
    return nullptr;
}

void ActionManager::insertEntry(Entry&& e) {
    // After every entry of the same or an earlier target: usually the end.
    const uint64_t order = e.target->order;
    auto it = entries_.end();
    if (!entries_.empty() && entries_.back().target->order > order)
        it = std::upper_bound(entries_.begin(), entries_.end(), order,
                              [](uint64_t o, const Entry& x) { return o < x.target->order; });
    entries_.insert(it, std::move(e));
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) {
        logWarning("ActionManager::addAction without an action or a target");
        return;
    }
    RefPtr<Action> keep(action);
    Target* t = find(target);
    if (t && t->removed) {
        // The target's actions were all removed earlier in this pass; its record comes back.
        t->removed = false;
        t->paused = paused;
    }
    if (!t) {
        t = new Target;
        t->node.reset(target);
        t->order = ++targetOrder_;
        t->paused = paused;
        byTarget_.emplace(target, t);
    } else if (findEntry(t, [action](const Action& a) { return &a == action; })) {
        logWarning("an action that is already running on this node was run again; ignored");
        return;
    }
    ++t->live;
    // Actions added during a pass wait for the next one, so they end exactly one duration later.
    Entry e{std::move(keep), t, nullptr, Kind::Other, t->paused};
    if (auto* forever = dynamic_cast<RepeatForever*>(action)) {
        e.kind = Kind::Forever;
        e.inner = forever->getInnerAction();
    } else if (dynamic_cast<ActionInterval*>(action)) {
        e.kind = Kind::Interval;
    }
    if (holds_ > 0)
        pending_.push_back(std::move(e));
    else
        insertEntry(std::move(e));
    action->startWithTarget(target);
}

void ActionManager::removeEntry(Entry& e) {
    if (!e.action) return;
    // Everything about the entry is settled before stop(), which may run code that adds actions.
    RefPtr<Action> a = std::move(e.action);
    e.action = nullptr;
    --e.target->live;
    dirty_ = true;
    a->stop();
    // Freed after the pass: its callback may hold the last reference to a node whose destructor
    // runs code of its own.
    deadActions_.push_back(std::move(a));
}

void ActionManager::removeAllActions() {
    ++holds_;
    for (auto& [node, t] : byTarget_)
        t->removed = true;
    for (std::size_t i = 0; i < entries_.size(); ++i)
        removeEntry(entries_[i]);
    for (std::size_t i = 0; i < pending_.size(); ++i)
        removeEntry(pending_[i]);
    --holds_;
    compact();
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    Target* t = find(target);
    if (!t || t->removed) return;
    t->removed = true;
    ++holds_;
    auto [lo, hi] = rangeOf(t);
    for (std::size_t i = lo; i < hi; ++i)
        removeEntry(entries_[i]);
    for (std::size_t i = 0; i < pending_.size(); ++i)
        if (pending_[i].target == t) removeEntry(pending_[i]);
    --holds_;
    dirty_ = true;
    compact();
}

void ActionManager::removeAction(Action* action) {
    if (!action) return;
    Target* t = find(action->getOriginalTarget());
    if (!t) return;
    if (Entry* e = findEntry(t, [action](const Action& a) { return &a == action; })) {
        removeEntry(*e);
        compact();
    }
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    Target* t = find(target);
    if (!t) return;
    if (Entry* e = findEntry(t, [tag](const Action& a) { return a.getTag() == tag; })) {
        removeEntry(*e);
        compact();
    }
}

Action* ActionManager::getActionByTag(int tag, Node* target) const {
    Target* t = find(target);
    if (!t) return nullptr;
    auto* self = const_cast<ActionManager*>(this);
    Entry* e = self->findEntry(t, [tag](const Action& a) { return a.getTag() == tag; });
    return e ? e->action.get() : nullptr;
}

std::size_t ActionManager::numberOfRunningActionsInTarget(Node* target) const {
    Target* t = find(target);
    return t ? t->live : 0;
}

void ActionManager::setPaused(Node* target, bool paused) {
    Target* t = find(target);
    if (!t) return;
    t->paused = paused;
    auto [lo, hi] = rangeOf(t);
    for (std::size_t i = lo; i < hi; ++i)
        entries_[i].paused = paused;
    for (Entry& e : pending_)
        if (e.target == t) e.paused = paused;
}

void ActionManager::pauseTarget(Node* target) {
    setPaused(target, true);
}

void ActionManager::resumeTarget(Node* target) {
    setPaused(target, false);
}

std::size_t ActionManager::targetCount() const {
    return static_cast<std::size_t>(std::count_if(byTarget_.begin(), byTarget_.end(), [](const auto& kv) {
        return !kv.second->removed && kv.second->live > 0;
    }));
}

void ActionManager::update(float dt) {
    if (inPass_) return; // a nested frame from inside a callback would step actions twice
    inPass_ = true;
    ++holds_;
    // entries_ neither grows nor moves during the pass (additions wait in pending_), so the loop
    // may keep a pointer into it; removals only leave tombstones.
    Entry* const entries = entries_.data();
    const std::size_t count = entries_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Entry& e = entries[i];
        if (e.paused || !e.action) continue;
        // A callback may stop this very action: removal parks it in deadActions_ until the pass
        // is over, so the raw pointer stays valid.
        Action* current = e.action.get();
        switch (e.kind) {
        case Kind::Forever: {
            // RepeatForever::step without reading the RepeatForever; never done. Stopping
            // or restarting the RepeatForever during the step stops or restarts the inner
            // action too, which changes the inner run id: then there is nothing to restart.
            ActionInterval* inner = e.inner;
            const uint32_t innerRun = inner->runId();
            inner->step(dt);
            if (inner->isDone() && e.action.get() == current && inner->runId() == innerRun) {
                auto* forever = static_cast<RepeatForever*>(current);
                forever->restart(forever->runId());
            }
            break;
        }
        case Kind::Interval: {
            auto* interval = static_cast<ActionInterval*>(current);
            interval->step(dt);
            if (e.action.get() == current && interval->isDone()) removeEntry(e);
            break;
        }
        case Kind::Other:
            current->step(dt);
            if (e.action.get() == current && current->isDone()) removeEntry(e);
            break;
        }
    }
    --holds_;
    inPass_ = false;
    compact();
}

void ActionManager::retireIfIdle(Target* t) {
    if (t->live > 0 || t->dropped) return;
    t->dropped = true;
    byTarget_.erase(t->node.get());
    deadTargets_.push_back(t);
}

void ActionManager::compact() {
    if (holds_ > 0) return;
    for (;;) {
        if (!pending_.empty()) {
            for (Entry& e : pending_) {
                if (e.action)
                    insertEntry(std::move(e));
                else
                    retireIfIdle(e.target);
            }
            pending_.clear();
        }
        if (dirty_) {
            dirty_ = false;
            for (const Entry& e : entries_)
                if (!e.action) retireIfIdle(e.target);
            entries_.erase(
                std::remove_if(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.action; }),
                entries_.end());
        }
        if (deadActions_.empty() && deadTargets_.empty()) break;
        // Free what was removed only now that the lists are consistent: the destructors may run
        // game code that stops or starts actions again. Swapping keeps the buffers' capacity.
        std::vector<RefPtr<Action>> actions;
        std::vector<Target*> targets;
        actions.swap(deadActions_);
        targets.swap(deadTargets_);
        for (Target* t : targets)
            delete t;
        actions.clear();
        if (deadActions_.empty()) deadActions_.swap(actions);
        if (deadTargets_.empty()) {
            targets.clear();
            deadTargets_.swap(targets);
        }
    }
}

} // namespace engine
