/*
 * Runs per-frame updates and keyed timers for targets whose references it holds. Each frame,
 * update() walks the updates in priority order, then the timers through fire(), and callbacks may
 * freely schedule or unschedule while it does. Additions during a pass wait in the pending lists,
 * and removals only set a flag and dirty_. Once passDepth_ is back to zero, the pending entries
 * join the main lists and compact() destroys the flagged ones, so no entry moves or dies under a
 * running callback.
 */
#include "engine/scene/Scheduler.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"

namespace engine {

namespace {
// Slack for "the interval has passed": 1/60 s steps are rounded binary fractions.
constexpr double kEps = 1e-4;
// A frame never fires one timer more often than this (a stalled desktop frame of minutes).
constexpr int kMaxFiringsPerFrame = 10000;

// Zero, negative, NaN and infinite values become 0, which schedule() treats as "every frame" for
// an interval and "no delay" for a delay.
double sanitizeSeconds(float s) {
    return (std::isfinite(s) && s > 0.f) ? static_cast<double>(s) : 0.0;
}
} // namespace

Scheduler::Scheduler() {
    // Every armature ticks: a battle of 11 against 5 with its prepared effects holds about a
    // hundred. Room for what a screen schedules during a frame too, so a battle grows nothing.
    updates_.reserve(256);
    timers_.reserve(64);
    pendingUpdates_.reserve(256);
    pendingTimers_.reserve(64);
    // compact() collects removed entries here and hands the buffers back afterwards, so this
    // capacity is reused.
    deadUpdates_.reserve(256);
    deadTimers_.reserve(64);
}

// Goes through compact() so that callbacks and targets are released while the lists are still
// usable: their destructors may call back into this scheduler. The depth is zeroed because
// compact() does nothing during a pass.
Scheduler::~Scheduler() {
    passDepth_ = 0;
    for (auto& u : updates_)
        u.removed = true;
    for (auto& t : timers_)
        t.removed = true;
    pendingUpdates_.clear();
    pendingTimers_.clear();
    dirty_ = true;
    compact();
}

// Finds only live entries, so a key unscheduled earlier in the same pass counts as free. The
// pointer holds until the list next grows or is compacted.
Scheduler::Timer* Scheduler::findTimer(std::string_view key, Ref* target) {
    for (auto& t : timers_)
        if (!t.removed && t.target.get() == target && t.key == key) return &t;
    for (auto& t : pendingTimers_)
        if (!t.removed && t.target.get() == target && t.key == key) return &t;
    return nullptr;
}

const Scheduler::Timer* Scheduler::findTimer(std::string_view key, Ref* target) const {
    return const_cast<Scheduler*>(this)->findTimer(key, target);
}

// `repeat` counts the calls after the first: 2 gives three calls. A delay replaces the first
// interval, so delay 2, interval 0.5 and repeat 1 fire at about 2 s and 2.5 s.
void Scheduler::schedule(Callback fn, Ref* target, float interval, unsigned repeat, float delay, bool paused,
                         std::string_view key) {
    if (!fn || !target) {
        logWarning("Scheduler::schedule without a callback or a target");
        return;
    }
    Timer t;
    t.target.reset(target);
    t.key = std::string(key);
    t.fn = std::move(fn);
    t.interval = sanitizeSeconds(interval);
    t.delay = sanitizeSeconds(delay);
    t.useDelay = t.delay > 0.0;
    t.repeat = repeat;
    t.paused = paused;
    // Scheduling a key again replaces it. The old entry is only marked: it may be the one
    // whose callback is running right now.
    if (Timer* old = findTimer(key, target)) {
        // The replaced timer's pause state wins over the `paused` argument, so rescheduling a key
        // does not wake a paused timer.
        t.paused = old->paused;
        old->removed = true;
        dirty_ = true;
    }
    if (passDepth_ > 0)
        pendingTimers_.push_back(std::move(t));
    else {
        timers_.push_back(std::move(t));
        compact();
    }
}

void Scheduler::unschedule(std::string_view key, Ref* target) {
    if (Timer* t = findTimer(key, target)) {
        t->removed = true;
        dirty_ = true;
        compact();
    }
}

bool Scheduler::isScheduled(std::string_view key, Ref* target) const {
    return findTimer(key, target) != nullptr;
}

// upper_bound puts an entry behind those of equal priority: with priorities 0, 0, 5 in the list, a
// new 0 goes to index 2. Lower numbers run first.
void Scheduler::insertUpdate(Update&& u) {
    auto it = std::upper_bound(updates_.begin(), updates_.end(), u.priority,
                               [](int p, const Update& e) { return p < e.priority; });
    updates_.insert(it, std::move(u));
}

void Scheduler::scheduleUpdate(Ref* target, int priority, bool paused, Callback fn) {
    if (!fn || !target) return;
    // A target has at most one live update, so the old one goes first. Unlike schedule(), nothing
    // carries over from it: the pause state comes from the argument.
    unscheduleUpdate(target);
    Update u;
    u.target.reset(target);
    u.fn = std::move(fn);
    u.priority = priority;
    u.paused = paused;
    if (passDepth_ > 0)
        pendingUpdates_.push_back(std::move(u));
    else
        insertUpdate(std::move(u));
}

void Scheduler::unscheduleUpdate(Ref* target) {
    bool any = false;
    for (auto& u : updates_)
        if (!u.removed && u.target.get() == target) u.removed = any = true;
    for (auto& u : pendingUpdates_)
        if (!u.removed && u.target.get() == target) u.removed = any = true;
    if (any) {
        dirty_ = true;
        compact();
    }
}

bool Scheduler::hasUpdate(Ref* target) const {
    auto live = [target](const Update& u) { return !u.removed && u.target.get() == target; };
    return std::any_of(updates_.begin(), updates_.end(), live) ||
           std::any_of(pendingUpdates_.begin(), pendingUpdates_.end(), live);
}

// An idle update keeps its place in the list but is skipped. The flag is separate from `paused`,
// so resumeTarget() does not clear it. The first match is enough, as a target has one live update.
void Scheduler::setUpdateIdle(Ref* target, bool idle) {
    for (auto* list : {&updates_, &pendingUpdates_})
        for (auto& u : *list)
            if (!u.removed && u.target.get() == target) {
                u.idle = idle;
                return;
            }
}

void Scheduler::unscheduleAllForTarget(Ref* target) {
    if (!target) return;
    for (auto* list : {&timers_, &pendingTimers_})
        for (auto& t : *list)
            if (!t.removed && t.target.get() == target) t.removed = dirty_ = true;
    for (auto* list : {&updates_, &pendingUpdates_})
        for (auto& u : *list)
            if (!u.removed && u.target.get() == target) u.removed = dirty_ = true;
    compact();
}

// Drops every timer, but spares updates at kPrioritySystem, which keep running.
void Scheduler::unscheduleAll() {
    for (auto* list : {&timers_, &pendingTimers_})
        for (auto& t : *list)
            t.removed = dirty_ = true;
    for (auto* list : {&updates_, &pendingUpdates_})
        for (auto& u : *list)
            if (u.priority != kPrioritySystem) u.removed = dirty_ = true;
    compact();
}

// The pause is stored in each entry, not per target, so an entry scheduled later follows its own
// `paused` argument.
void Scheduler::pauseTarget(Ref* target) {
    for (auto* list : {&timers_, &pendingTimers_})
        for (auto& t : *list)
            if (t.target.get() == target) t.paused = true;
    for (auto* list : {&updates_, &pendingUpdates_})
        for (auto& u : *list)
            if (u.target.get() == target) u.paused = true;
}

void Scheduler::resumeTarget(Ref* target) {
    for (auto* list : {&timers_, &pendingTimers_})
        for (auto& t : *list)
            if (t.target.get() == target) t.paused = false;
    for (auto* list : {&updates_, &pendingUpdates_})
        for (auto& u : *list)
            if (u.target.get() == target) u.paused = false;
}

// The first live entry answers for the target, timers before updates. A target with nothing
// scheduled counts as not paused.
bool Scheduler::isTargetPaused(Ref* target) const {
    for (auto* list : {&timers_, &pendingTimers_})
        for (auto& t : *list)
            if (!t.removed && t.target.get() == target) return t.paused;
    for (auto* list : {&updates_, &pendingUpdates_})
        for (auto& u : *list)
            if (!u.removed && u.target.get() == target) return u.paused;
    return false;
}

// Paused timers count too, as do those still waiting to join.
std::size_t Scheduler::timerCount() const {
    auto live = [](const Timer& t) { return !t.removed; };
    return static_cast<std::size_t>(std::count_if(timers_.begin(), timers_.end(), live) +
                                    std::count_if(pendingTimers_.begin(), pendingTimers_.end(), live));
}

std::size_t Scheduler::updateCount() const {
    auto live = [](const Update& u) { return !u.removed; };
    return static_cast<std::size_t>(std::count_if(updates_.begin(), updates_.end(), live) +
                                    std::count_if(pendingUpdates_.begin(), pendingUpdates_.end(), live));
}

void Scheduler::fire(std::size_t index, float dt) {
    // timers_ does not grow or move during a pass (additions wait in pendingTimers_), so the
    // entry stays where it is while its callback runs; only its flags may change.
    Timer& t = timers_[index];
    t.elapsed += dt;
    // The flags are read again before each call, so a callback that unschedules or pauses its
    // timer also stops the catch-up. Time left when the cap is reached stays in `elapsed` for the
    // next frame.
    for (int n = 0; n < kMaxFiringsPerFrame && !t.removed && !t.paused; ++n) {
        const double due = t.useDelay ? t.delay : t.interval;
        if (t.interval <= 0.0 && !t.useDelay) {
            // An every-frame timer gets the frame's time, once.
            t.elapsed = 0.0;
            if (t.repeat == 0)
                t.removed = dirty_ = true;
            else if (t.repeat != kRepeatForever)
                --t.repeat;
            t.fn(dt);
            return;
        }
        // With interval 0.1 and nothing carried over, a frame of 0.25 fires twice and leaves 0.05
        // for the next frame. Subtracting instead of zeroing keeps the average rate from drifting.
        if (t.elapsed + kEps < due) return;
        t.elapsed -= due;
        // The slack can fire slightly early: 0.09995 passes for 0.1 and would leave -0.00005.
        if (t.elapsed < 0.0) t.elapsed = 0.0;
        t.useDelay = false;
        // Counted before the call, so a callback that reschedules its own key is not undone.
        if (t.repeat == 0)
            t.removed = dirty_ = true;
        else if (t.repeat != kRepeatForever)
            --t.repeat;
        // The callback gets the nominal period, not the frame's time.
        t.fn(static_cast<float>(due));
    }
}

void Scheduler::update(float dt) {
    // Written as a negated comparison so that NaN is caught as well as negative time; either makes
    // this a frame of zero length.
    if (!(dt >= 0.f) || !std::isfinite(dt)) dt = 0.f;
    dt *= timeScale_;
    ++passDepth_;
    // Updates, in priority order (the action manager first).
    const std::size_t updateCount = updates_.size();
    for (std::size_t i = 0; i < updateCount; ++i) {
        Update& u = updates_[i];
        // Checked at each entry's turn, so a callback that removes or pauses a later entry takes
        // effect in this same pass.
        if (u.removed || u.paused || u.idle) continue;
        u.fn(dt);
    }
    // Timers, in the order they were scheduled.
    const std::size_t timerCount = timers_.size();
    for (std::size_t i = 0; i < timerCount; ++i) {
        Timer& t = timers_[i];
        if (t.removed || t.paused) continue;
        fire(i, dt);
    }
    --passDepth_;
    // Only the outermost pass merges, since a nested update() call still has an outer loop walking
    // these lists.
    if (passDepth_ == 0) {
        // What was scheduled during the pass joins now and starts counting next frame.
        for (auto& u : pendingUpdates_)
            if (!u.removed) insertUpdate(std::move(u));
        pendingUpdates_.clear();
        for (auto& t : pendingTimers_)
            if (!t.removed) timers_.push_back(std::move(t));
        pendingTimers_.clear();
        compact();
    }
}

void Scheduler::compact() {
    // During a pass the flags stay set and dirty_ stays true, so the compact() at the end of the
    // pass does the work.
    if (passDepth_ > 0 || !dirty_) return;
    dirty_ = false;
    auto deadUpdate = [](const Update& u) { return u.removed; };
    auto deadTimer = [](const Timer& t) { return t.removed; };
    // Dead entries are moved out before the erase, so no callback or target is destroyed while the
    // live list is being shifted. The erase still reads `removed` from the moved-from entries.
    for (auto& u : updates_)
        if (u.removed) deadUpdates_.push_back(std::move(u));
    updates_.erase(std::remove_if(updates_.begin(), updates_.end(), deadUpdate), updates_.end());
    for (auto& t : timers_)
        if (t.removed) deadTimers_.push_back(std::move(t));
    timers_.erase(std::remove_if(timers_.begin(), timers_.end(), deadTimer), timers_.end());
    // Destroying callbacks and releasing targets may run destructors that unschedule again.
    std::vector<Update> updates;
    std::vector<Timer> timers;
    // Swapped into locals so that a nested compact(), started by one of these destructors, works
    // on other vectors than the ones being cleared.
    updates.swap(deadUpdates_);
    timers.swap(deadTimers_);
    updates.clear();
    timers.clear();
    // Returns the emptied buffer with its capacity, unless new dead entries have gathered there
    // meanwhile.
    if (deadUpdates_.empty()) deadUpdates_.swap(updates);
    if (deadTimers_.empty()) deadTimers_.swap(timers);
    if (dirty_) compact();
}

} // namespace engine
