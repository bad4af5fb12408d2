#pragma once
// The action base classes. An action runs on one node through the ActionManager; an interval
// action maps elapsed time to a progress t in [0, 1] and calls update(t). Durations end exactly:
// an action finishes in the frame where its duration has passed (within a tenth of a millisecond,
// which absorbs the rounding of 1/60 s steps), and its final update(1) is called exactly once.
//
// A stopped action is never stepped again: composites check after each child call whether they
// were stopped meanwhile (a callback that stops its own sequence ends the sequence there).

#include <cstdint>

#include "engine/base/Ref.h"

namespace engine {

class Node;

class Action : public Ref {
public:
    static constexpr int kInvalidTag = -1;
    // Slack for "the duration has passed" (seconds).
    static constexpr double kTimeEpsilon = 1e-4;

    ~Action() override;

    // Called by the ActionManager when the action starts on `target`.
    virtual void startWithTarget(Node* target);
    // Called when the action ends or is removed; the target is forgotten.
    virtual void stop();
    virtual bool isDone() const;
    // One frame of `dt` seconds.
    virtual void step(float dt) = 0;
    // Progress in [0, 1].
    virtual void update(float t);

    Node* getTarget() const { return target_; }
    Node* getOriginalTarget() const { return originalTarget_; }
    int getTag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }
    // Bumped by every start and stop; composites compare it around child calls.
    uint32_t runId() const { return runId_; }

protected:
    Action() = default;

    // Ordered so that what a frame reads (the run id, the target, then the subclasses' times)
    // sits next to the virtual table pointer.
    uint32_t runId_ = 0;
    Node* target_ = nullptr; // non-owning: the ActionManager retains the target
    Node* originalTarget_ = nullptr;
    int tag_ = kInvalidTag;
};

class FiniteTimeAction : public Action {
public:
    float getDuration() const { return duration_; }
    void setDuration(float d) {
        duration_ = d;
        invDuration_ = d > 0.f ? 1.0 / static_cast<double>(d) : 0.0;
    }

protected:
    float duration_ = 0.f;
    double invDuration_ = 0.0; // steps multiply rather than divide
};

// Base of every timed action (and of the widgets' frame animation). Subclasses implement
// update(t) and, when they read the target's state, startWithTarget(). Stepping and the end test
// are the same for all of them and final: a sequence drives its children through update(t) alone,
// and so does the action manager, which keeps the time of every running action itself.
class ActionInterval : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    bool isDone() const final { return elapsed_ + kTimeEpsilon >= duration_; }
    void step(float dt) final {
        if (dt > 0.f) elapsed_ += dt;
        float t = 1.f;
        if (!ActionInterval::isDone()) {
            const double p = elapsed_ * invDuration_;
            t = static_cast<float>(1.0 < p ? 1.0 : p); // std::min(p, 1.0)
        }
        update(t);
    }
    double getElapsed() const { return elapsed_; }

protected:
    // Durations below zero or not finite count as zero.
    void initWithDuration(float d);

    double elapsed_ = 0.0;
};

// Actions that happen at once (callbacks, show, hide, place): done after their first step.
class ActionInstant : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    bool isDone() const override { return done_; }
    void step(float dt) override;

protected:
    bool done_ = false;
};

} // namespace engine
