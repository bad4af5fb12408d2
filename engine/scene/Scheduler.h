#pragma once
// One scheduler drives the frame: per-frame updates in priority order (the action manager first),
// then interval and one-shot timers in the order they were scheduled.
//
// Interval timers fire each time the elapsed time reaches the interval and keep the remainder, so
// a 1 s timer at 60 frames per second fires on frames 60, 120, 180... and never drifts. A long
// frame fires a timer as many times as it spans. Timers are keyed per target: scheduling a key
// that is already scheduled replaces it.
//
// Removal-safe: callbacks may schedule, unschedule, pause or free anything, including the timer
// that is running and its target. Entries added during a pass start on the next frame; entries
// removed during a pass are not called again and are freed after the pass. Every entry retains
// its target, so a target is never freed while it can still be called.

#include <climits>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Ref.h"

namespace engine {

class Scheduler : public Ref {
public:
    using Callback = std::function<void(float dt)>;
    static constexpr unsigned kRepeatForever = UINT_MAX;
    // Priority of the action manager's update: before every node update.
    static constexpr int kPrioritySystem = INT_MIN;

    Scheduler();
    ~Scheduler() override;

    // Calls `fn` every `interval` seconds (0: every frame), first after `delay` (0: after one
    // interval), `repeat` + 1 times in all (kRepeatForever: until unscheduled).
    void schedule(Callback fn, Ref* target, float interval, unsigned repeat, float delay, bool paused,
                  std::string_view key);
    void schedule(Callback fn, Ref* target, float interval, bool paused, std::string_view key) {
        schedule(std::move(fn), target, interval, kRepeatForever, 0.f, paused, key);
    }
    // Calls `fn` once, `delay` seconds from now.
    void scheduleOnce(Callback fn, Ref* target, float delay, bool paused, std::string_view key) {
        schedule(std::move(fn), target, 0.f, 0, delay, paused, key);
    }
    void unschedule(std::string_view key, Ref* target);
    bool isScheduled(std::string_view key, Ref* target) const;

    // A per-frame update for `target` (one per target; a second call replaces the first).
    void scheduleUpdate(Ref* target, int priority, bool paused, Callback fn);
    void unscheduleUpdate(Ref* target);
    bool hasUpdate(Ref* target) const;
    // An idle update keeps its place in the order but is not called until it is marked busy
    // again: a target with nothing to do for a while (an armature that plays no movement) costs
    // the frame nothing, and is called in the same order as before once it has work.
    void setUpdateIdle(Ref* target, bool idle);

    // Timers and the update of one target.
    void unscheduleAllForTarget(Ref* target);
    // Everything except system-priority updates (the action manager keeps running).
    void unscheduleAll();

    void pauseTarget(Ref* target);
    void resumeTarget(Ref* target);
    bool isTargetPaused(Ref* target) const;

    // Scales the dt every callback receives (1 = real speed).
    void setTimeScale(float scale) { timeScale_ = scale; }
    float getTimeScale() const { return timeScale_; }

    // Runs one frame of `dt` seconds.
    void update(float dt);

    // Live (not removed) timers and updates, for tests and the state dump.
    std::size_t timerCount() const;
    std::size_t updateCount() const;

private:
    struct Timer {
        RefPtr<Ref> target;
        std::string key;
        Callback fn;
        double interval = 0;
        double delay = 0;
        double elapsed = 0;
        unsigned repeat = 0;   // firings left after the next one (kRepeatForever: endless)
        bool useDelay = false; // still waiting for the first firing after a delay
        bool paused = false;
        bool removed = false;
    };
    struct Update {
        RefPtr<Ref> target;
        Callback fn;
        int priority = 0;
        bool paused = false;
        bool removed = false;
        bool idle = false;
    };

    Timer* findTimer(std::string_view key, Ref* target);
    const Timer* findTimer(std::string_view key, Ref* target) const;
    void insertUpdate(Update&& u);
    void compact();
    void fire(std::size_t index, float dt);

    std::vector<Update> updates_; // sorted by priority, ties in arrival order
    std::vector<Timer> timers_;   // arrival order
    std::vector<Update> pendingUpdates_;
    std::vector<Timer> pendingTimers_;
    // Removed entries wait here until the lists are consistent again: freeing a callback can free
    // a node whose destructor unschedules its own timers.
    std::vector<Update> deadUpdates_;
    std::vector<Timer> deadTimers_;
    int passDepth_ = 0;
    bool dirty_ = false;
    float timeScale_ = 1.f;
};

} // namespace engine
