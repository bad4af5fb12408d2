#pragma once
// The concrete actions. Each create() returns a ready action; run it with Node::runAction.

#include <functional>
#include <initializer_list>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/scene/Action.h"

namespace engine {

class MoveTo : public ActionInterval {
public:
    static RefPtr<MoveTo> create(float duration, const Vec2& position);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    const Vec2& getEndPosition() const { return end_; }
    // Another end for the next time the action is run (not the run under way).
    void setEndPosition(const Vec2& position) { end_ = position; }

protected:
    Vec2 start_, end_, delta_;
};

// Moves by `delta` from wherever the node is when the action starts.
class MoveBy : public ActionInterval {
public:
    static RefPtr<MoveBy> create(float duration, const Vec2& delta);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    const Vec2& getDelta() const { return delta_; }

protected:
    Vec2 start_, delta_;
};

class ScaleTo : public ActionInterval {
public:
    static RefPtr<ScaleTo> create(float duration, float scale);
    static RefPtr<ScaleTo> create(float duration, float scaleX, float scaleY);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    // The scale it ends at (a ScaleBy's is known once it has started).
    float getEndScaleX() const { return endX_; }
    float getEndScaleY() const { return endY_; }

protected:
    float startX_ = 1, startY_ = 1, endX_ = 1, endY_ = 1;
};

// Multiplies the scale the node has when the action starts.
class ScaleBy : public ScaleTo {
public:
    static RefPtr<ScaleBy> create(float duration, float scale);
    static RefPtr<ScaleBy> create(float duration, float scaleX, float scaleY);
    void startWithTarget(Node* target) override;
    float getFactorX() const { return byX_; }
    float getFactorY() const { return byY_; }

private:
    float byX_ = 1, byY_ = 1;
};

class FadeTo : public ActionInterval {
public:
    static RefPtr<FadeTo> create(float duration, uint8_t opacity);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    uint8_t getTargetOpacity() const { return to_; }

protected:
    uint8_t from_ = 255, to_ = 255;
};

// From fully transparent to opaque, whatever the opacity was.
class FadeIn : public ActionInterval {
public:
    static RefPtr<FadeIn> create(float duration);
    void update(float t) override;
};

// From opaque to fully transparent, whatever the opacity was.
class FadeOut : public ActionInterval {
public:
    static RefPtr<FadeOut> create(float duration);
    void update(float t) override;
};

// Degrees, clockwise, from the rotation the node has when the action starts.
class RotateBy : public ActionInterval {
public:
    static RefPtr<RotateBy> create(float duration, float deltaAngle);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    float getDeltaAngle() const { return delta_; }

protected:
    float start_ = 0, delta_ = 0;
};

// To an absolute angle along the shorter way round.
class RotateTo : public ActionInterval {
public:
    static RefPtr<RotateTo> create(float duration, float angle);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    float getTargetAngle() const { return to_; }

protected:
    float to_ = 0, start_ = 0, delta_ = 0;
};

class DelayTime : public ActionInterval {
public:
    static RefPtr<DelayTime> create(float duration);
    void update(float) override {}
};

// The actions one after another. Every child gets its final update(1) exactly once, in order,
// even when a long frame passes several of them.
class Sequence : public ActionInterval {
public:
    using Child = RefPtr<FiniteTimeAction>;
    // Null entries are skipped; an empty sequence finishes at once.
    static RefPtr<Sequence> create(std::initializer_list<Child> actions);
    static RefPtr<Sequence> create(std::vector<Child> actions);
    static RefPtr<Sequence> createWithTwoActions(Child one, Child two);

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    std::size_t getActionCount() const { return parts_.size(); }
    FiniteTimeAction* getActionAt(std::size_t i) const { return parts_[i].action.get(); }

private:
    // Each child with its place on the sequence's time line, side by side so that a frame reads
    // one record.
    struct Part {
        Child action;
        double end = 0.0;         // cumulative end time
        double invDuration = 0.0; // steps multiply rather than divide
    };
    std::vector<Part> parts_;
    std::size_t current_ = 0; // the child running now
    bool currentStarted_ = false;
};

// The actions side by side; lasts as long as the longest.
class Spawn : public ActionInterval {
public:
    using Child = RefPtr<FiniteTimeAction>;
    static RefPtr<Spawn> create(std::initializer_list<Child> actions);
    static RefPtr<Spawn> create(std::vector<Child> actions);
    static RefPtr<Spawn> createWithTwoActions(Child one, Child two);

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

private:
    std::vector<Child> actions_;
    std::vector<uint8_t> finished_;
};

// `times` runs of the inner action back to back.
class Repeat : public ActionInterval {
public:
    static RefPtr<Repeat> create(RefPtr<FiniteTimeAction> action, unsigned times);
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    FiniteTimeAction* getInnerAction() const { return inner_.get(); }
    unsigned getTimes() const { return times_; }

private:
    RefPtr<FiniteTimeAction> inner_;
    unsigned times_ = 1;
    unsigned done_ = 0;
    bool innerRunning_ = false;
};

// Restarts the inner action each time it finishes, carrying the leftover time into the next run.
class RepeatForever : public Action {
public:
    static RefPtr<RepeatForever> create(RefPtr<ActionInterval> action);
    void startWithTarget(Node* target) override;
    void stop() override;
    bool isDone() const final { return false; }
    void step(float dt) final {
        const uint32_t run = runId_;
        // step() and isDone() are final in ActionInterval: direct calls, inlined.
        inner_->step(dt);
        if (inner_->isDone()) restart(run);
    }
    ActionInterval* getInnerAction() const { return inner_.get(); }

private:
    // Restarts the inner action after a step that finished it, unless that step stopped this
    // action (its run id is no longer `run`).
    void restart(uint32_t run);

    RefPtr<ActionInterval> inner_;
};

class CallFunc : public ActionInstant {
public:
    static RefPtr<CallFunc> create(std::function<void()> fn);
    void update(float t) override;

private:
    std::function<void()> fn_;
};

// Calls back with the node the action runs on.
class CallFuncN : public ActionInstant {
public:
    static RefPtr<CallFuncN> create(std::function<void(Node*)> fn);
    void update(float t) override;

private:
    std::function<void(Node*)> fn_;
};

class Show : public ActionInstant {
public:
    static RefPtr<Show> create();
    void update(float t) override;
};

class Hide : public ActionInstant {
public:
    static RefPtr<Hide> create();
    void update(float t) override;
};

class Place : public ActionInstant {
public:
    static RefPtr<Place> create(const Vec2& position);
    void update(float t) override;

private:
    Vec2 position_;
};

// Removes the node from its parent with cleanup.
class RemoveSelf : public ActionInstant {
public:
    static RefPtr<RemoveSelf> create();
    void update(float t) override;
};

} // namespace engine
