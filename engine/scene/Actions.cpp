/*
 * Changes a node's position, scale, opacity, rotation or visibility over time, and combines such
 * changes in order, side by side or repeatedly. A factory stores the end or delta values,
 * startWithTarget reads the node's current values, and update turns a fraction from 0 to 1 into a
 * write on the node, so a start must come before the updates and a stop after them. The composites
 * convert their own fraction back to seconds and hand each child its own fraction. Because a
 * child's update can stop the composite that is running it, they note runId_ on entry and return
 * as soon as it differs.
 */
#include "engine/scene/Actions.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/scene/Node.h"

namespace engine {

namespace {
// Shared by the end tests of Sequence, Spawn and Repeat, so that the same moment counts as the end
// in all three.
constexpr double kEps = Action::kTimeEpsilon;

// NaN, infinite, zero and negative durations all become 0. The composites complete such an action
// in a single update(1), so its zero duration is never divided by.
template <class T> RefPtr<T> makeInterval(float duration) {
    auto a = makeRef<T>();
    a->setDuration((std::isfinite(duration) && duration > 0.f) ? duration : 0.f);
    return a;
}

float lerp(float a, float b, float t) {
    return a + (b - a) * t;
}
} // namespace

// --- MoveTo / MoveBy ------------------------------------------------------------------------------

RefPtr<MoveTo> MoveTo::create(float duration, const Vec2& position) {
    auto a = makeInterval<MoveTo>(duration);
    a->end_ = position;
    return a;
}

// The start is read on every run, so a reused action leaves from wherever the node is then. The
// base call comes first in these overrides, and target must not be null.
void MoveTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getPosition();
    delta_ = end_ - start_;
}

void MoveTo::update(float t) {
    if (!target_) return;
    // Writing end_ itself at the end avoids the rounding of start_ + delta_, so the node lands
    // exactly on the requested position.
    target_->setPosition(t >= 1.f ? end_ : start_ + delta_ * t);
}

RefPtr<MoveBy> MoveBy::create(float duration, const Vec2& delta) {
    auto a = makeInterval<MoveBy>(duration);
    a->delta_ = delta;
    return a;
}

// Reading the start anew makes repeats add up: a delta of 10 from x = 5 ends at 15, and the next
// run ends at 25. Within a run, update works from this start, so position changes made elsewhere
// meanwhile are overwritten.
void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getPosition();
}

void MoveBy::update(float t) {
    if (target_) target_->setPosition(start_ + delta_ * t);
}

// --- ScaleTo / ScaleBy ----------------------------------------------------------------------------

RefPtr<ScaleTo> ScaleTo::create(float duration, float scale) {
    return create(duration, scale, scale);
}

RefPtr<ScaleTo> ScaleTo::create(float duration, float scaleX, float scaleY) {
    auto a = makeInterval<ScaleTo>(duration);
    a->endX_ = scaleX;
    a->endY_ = scaleY;
    return a;
}

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    startX_ = target->getScaleX();
    startY_ = target->getScaleY();
}

void ScaleTo::update(float t) {
    if (!target_) return;
    if (t >= 1.f)
        target_->setScale(endX_, endY_);
    else
        target_->setScale(lerp(startX_, endX_, t), lerp(startY_, endY_, t));
}

RefPtr<ScaleBy> ScaleBy::create(float duration, float scale) {
    return create(duration, scale, scale);
}

RefPtr<ScaleBy> ScaleBy::create(float duration, float scaleX, float scaleY) {
    auto a = makeInterval<ScaleBy>(duration);
    a->byX_ = scaleX;
    a->byY_ = scaleY;
    return a;
}

// The base call must come first, as it fills startX_ and startY_. The factors then become absolute
// ends for the inherited update: from scale 2, a factor of 1.5 ends at 3, and a second run at 4.5.
void ScaleBy::startWithTarget(Node* target) {
    ScaleTo::startWithTarget(target);
    endX_ = startX_ * byX_;
    endY_ = startY_ * byY_;
}

// --- fades ----------------------------------------------------------------------------------------

RefPtr<FadeTo> FadeTo::create(float duration, uint8_t opacity) {
    auto a = makeInterval<FadeTo>(duration);
    a->to_ = opacity;
    return a;
}

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    from_ = target->getOpacity();
}

void FadeTo::update(float t) {
    if (!target_) return;
    float v = static_cast<float>(from_) + (static_cast<float>(to_) - static_cast<float>(from_)) * t;
    // The cast drops the fraction (0 to 255 at t = 0.5 gives 127.5, stored as 127), so the end
    // value is written directly. The clamp keeps the float within what uint8_t can hold.
    target_->setOpacity(t >= 1.f ? to_ : static_cast<uint8_t>(std::clamp(v, 0.f, 255.f)));
}

RefPtr<FadeIn> FadeIn::create(float duration) {
    return makeInterval<FadeIn>(duration);
}

// Runs from 0 to 255 whatever the node's opacity was, so a node at 100 jumps down when the fade
// begins. FadeOut likewise begins at 255.
void FadeIn::update(float t) {
    if (target_) target_->setOpacity(static_cast<uint8_t>(std::clamp(255.f * t, 0.f, 255.f)));
}

RefPtr<FadeOut> FadeOut::create(float duration) {
    return makeInterval<FadeOut>(duration);
}

void FadeOut::update(float t) {
    if (target_) target_->setOpacity(static_cast<uint8_t>(std::clamp(255.f * (1.f - t), 0.f, 255.f)));
}

// --- rotations ------------------------------------------------------------------------------------

RefPtr<RotateBy> RotateBy::create(float duration, float deltaAngle) {
    auto a = makeInterval<RotateBy>(duration);
    a->delta_ = deltaAngle;
    return a;
}

void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getRotation();
}

void RotateBy::update(float t) {
    if (target_) target_->setRotation(start_ + delta_ * t);
}

RefPtr<RotateTo> RotateTo::create(float duration, float angle) {
    auto a = makeInterval<RotateTo>(duration);
    a->to_ = angle;
    return a;
}

// Picks the shorter way round. From 350 to 10 the difference is -340, below -180, so it becomes
// +20 and the node ends at 370: the same direction as 10, but not the same number. Whole turns in
// the starting rotation are dropped, so 725 starts as 5. A difference of exactly 180 either way is
// kept.
void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = std::fmod(target->getRotation(), 360.f);
    delta_ = std::fmod(to_ - start_, 360.f);
    if (delta_ > 180.f) delta_ -= 360.f;
    if (delta_ < -180.f) delta_ += 360.f;
}

void RotateTo::update(float t) {
    if (target_) target_->setRotation(start_ + delta_ * t);
}

RefPtr<DelayTime> DelayTime::create(float duration) {
    return makeInterval<DelayTime>(duration);
}

// --- Sequence -------------------------------------------------------------------------------------

RefPtr<Sequence> Sequence::create(std::initializer_list<Child> actions) {
    return create(std::vector<Child>(actions));
}

RefPtr<Sequence> Sequence::create(std::vector<Child> actions) {
    auto s = makeRef<Sequence>();
    double total = 0.0;
    for (auto& a : actions) {
        if (!a) continue;
        total += a->getDuration();
        // Read before the push below, which moves the pointer out of a.
        const float d = a->getDuration();
        s->parts_.push_back(Part{std::move(a), total, d > 0.f ? 1.0 / d : 0.0});
    }
    s->setDuration(static_cast<float>(total));
    return s;
}

RefPtr<Sequence> Sequence::createWithTwoActions(Child one, Child two) {
    return create({std::move(one), std::move(two)});
}

// No child is started here. Each starts in update when its turn comes, so it reads the values its
// predecessor left on the node.
void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    current_ = 0;
    currentStarted_ = false;
}

void Sequence::stop() {
    // Only the current child can be running: earlier ones were stopped by update, and later ones
    // have not started.
    if (current_ < parts_.size() && currentStarted_) parts_[current_].action->stop();
    currentStarted_ = false;
    ActionInterval::stop();
}

void Sequence::update(float t) {
    // Work in seconds: the boundaries are sums of the children's durations, and comparing
    // seconds with a small slack is what makes 0.5 s + 0.2 s end on the 0.7 s frame.
    const double now = t >= 1.f ? static_cast<double>(duration_) : static_cast<double>(t) * duration_;
    const bool finishing = t >= 1.f;
    const uint32_t run = runId_;
    const std::size_t count = parts_.size();
    // One call may pass several children. With a 0.5 s move, a callback and a 0.2 s move, an
    // update at 0.6 s ends the first, runs the callback, then starts the last and gives it (0.6 -
    // 0.5) / 0.2 = 0.5.
    while (current_ < count) {
        const Part& part = parts_[current_];
        FiniteTimeAction* a = part.action.get();
        const double end = part.end;
        const double start = end - a->getDuration();
        if (!currentStarted_) {
            a->startWithTarget(target_);
            currentStarted_ = true;
        }
        // The finishing flag ends all remaining children even when the float duration_ rounds to
        // slightly less than the last double end.
        if (finishing || now + kEps >= end) {
            a->update(1.f);
            if (runId_ != run) return; // a callback stopped this sequence
            a->stop();
            ++current_;
            currentStarted_ = false;
            continue;
        }
        // The previous child may have ended up to kEps early, which puts now just before this
        // child's start; the clamp turns that negative fraction into 0.
        a->update(static_cast<float>(std::clamp((now - start) * part.invDuration, 0.0, 1.0)));
        return;
    }
}

// --- Spawn ----------------------------------------------------------------------------------------

RefPtr<Spawn> Spawn::create(std::initializer_list<Child> actions) {
    return create(std::vector<Child>(actions));
}

RefPtr<Spawn> Spawn::create(std::vector<Child> actions) {
    auto s = makeRef<Spawn>();
    float longest = 0.f;
    for (auto& a : actions) {
        if (!a) continue;
        longest = std::max(longest, a->getDuration());
        s->actions_.push_back(std::move(a));
    }
    // One flag per kept child, sized after nulls are dropped, because start, stop and update use
    // the same index for both lists.
    s->finished_.assign(s->actions_.size(), 0);
    s->setDuration(longest);
    return s;
}

RefPtr<Spawn> Spawn::createWithTwoActions(Child one, Child two) {
    return create({std::move(one), std::move(two)});
}

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    const uint32_t run = runId_;
    std::fill(finished_.begin(), finished_.end(), 0);
    for (auto& a : actions_) {
        a->startWithTarget(target);
        // Starting a child may itself end this run; the remaining children are then left
        // unstarted.
        if (runId_ != run) return;
    }
}

void Spawn::stop() {
    for (std::size_t i = 0; i < actions_.size(); ++i)
        if (!finished_[i]) {
            // Set before the call, so a nested stop() does not stop the same child twice.
            finished_[i] = 1;
            actions_[i]->stop();
        }
    ActionInterval::stop();
}

// Children share one clock but end on their own. With durations 0.2 and 0.5, t = 0.6 means 0.3 s:
// the first gets its final update and stop, the second gets 0.6.
void Spawn::update(float t) {
    const double now = t >= 1.f ? static_cast<double>(duration_) : static_cast<double>(t) * duration_;
    const uint32_t run = runId_;
    for (std::size_t i = 0; i < actions_.size(); ++i) {
        if (finished_[i]) continue;
        FiniteTimeAction* a = actions_[i].get();
        const double d = a->getDuration();
        if (t >= 1.f || now + kEps >= d) {
            // Marked before the final update, so a stop() made from inside it passes over this
            // child.
            finished_[i] = 1;
            a->update(1.f);
            if (runId_ != run) return;
            a->stop();
        } else {
            a->update(static_cast<float>(std::clamp(now / d, 0.0, 1.0)));
            if (runId_ != run) return;
        }
    }
}

// --- Repeat ---------------------------------------------------------------------------------------

RefPtr<Repeat> Repeat::create(RefPtr<FiniteTimeAction> action, unsigned times) {
    auto r = makeRef<Repeat>();
    if (!action) {
        logWarning("Repeat::create without an action");
        times = 0;
    }
    r->inner_ = std::move(action);
    r->times_ = times;
    r->setDuration(r->inner_ ? r->inner_->getDuration() * static_cast<float>(times) : 0.f);
    return r;
}

void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    done_ = 0;
    innerRunning_ = false;
}

void Repeat::stop() {
    if (innerRunning_) inner_->stop();
    innerRunning_ = false;
    ActionInterval::stop();
}

// Catches up on every run the time has covered. For five runs of 0.2 s, t = 0.5 means 0.5 s: two
// runs end and the third gets (0.5 - 0.4) / 0.2 = 0.5. An inner action without duration completes
// all its runs in one call.
void Repeat::update(float t) {
    if (!inner_) return;
    const double innerD = inner_->getDuration();
    const double now = t >= 1.f ? static_cast<double>(times_) * innerD : static_cast<double>(t) * duration_;
    const uint32_t run = runId_;
    while (done_ < times_) {
        if (!innerRunning_) {
            inner_->startWithTarget(target_);
            innerRunning_ = true;
        }
        // Multiplied from the run count rather than summed run by run, so rounding errors do not
        // pile up over many repeats.
        const double end = (done_ + 1) * innerD;
        if (t >= 1.f || now + kEps >= end) {
            inner_->update(1.f);
            if (runId_ != run) return;
            inner_->stop();
            innerRunning_ = false;
            ++done_;
            continue;
        }
        inner_->update(static_cast<float>(std::clamp((now - done_ * innerD) / innerD, 0.0, 1.0)));
        return;
    }
}

// --- RepeatForever --------------------------------------------------------------------------------

RefPtr<RepeatForever> RepeatForever::create(RefPtr<ActionInterval> action) {
    if (!action) {
        logWarning("RepeatForever::create without an action");
        return nullptr;
    }
    auto r = makeRef<RepeatForever>();
    r->inner_ = std::move(action);
    return r;
}

// The inner action starts at once, where Sequence and Repeat wait for their first update.
void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    inner_->startWithTarget(target);
}

void RepeatForever::stop() {
    inner_->stop();
    Action::stop();
}

// Carries the leftover time into the next run: 0.5 s elapsed on a 0.2 s action leaves 0.3 s for
// the fresh run, which may finish in turn and loop again. One call makes at most 1000 restarts.
void RepeatForever::restart(uint32_t run) {
    ActionInterval* inner = inner_.get();
    // A long frame may cover several runs of a short inner action; each run ends properly. An
    // inner action without duration runs once per frame.
    for (int guard = 0; guard < 1000 && inner->isDone(); ++guard) {
        // The step at the end of the previous round may have run a callback that stopped this
        // action; restarting inner would then revive it.
        if (runId_ != run) return;
        // Must be taken before inner is stopped and started again, while its elapsed time still
        // belongs to the finished run.
        double overflow = inner->getElapsed() - inner->getDuration();
        inner->stop();
        inner->startWithTarget(target_);
        if (inner->getDuration() <= 0.f) break;
        if (overflow < 0.0) overflow = 0.0;
        inner->step(static_cast<float>(overflow));
    }
}

// --- instants -------------------------------------------------------------------------------------

RefPtr<CallFunc> CallFunc::create(std::function<void()> fn) {
    auto a = makeRef<CallFunc>();
    a->fn_ = std::move(fn);
    return a;
}

// Fires on every update whatever the fraction. It runs once per pass because the composites give a
// child without duration a single update(1) and then stop it.
void CallFunc::update(float) {
    if (fn_) fn_();
}

RefPtr<CallFuncN> CallFuncN::create(std::function<void(Node*)> fn) {
    auto a = makeRef<CallFuncN>();
    a->fn_ = std::move(fn);
    return a;
}

void CallFuncN::update(float) {
    if (fn_ && target_) fn_(target_);
}

RefPtr<Show> Show::create() {
    return makeRef<Show>();
}
void Show::update(float) {
    if (target_) target_->setVisible(true);
}

RefPtr<Hide> Hide::create() {
    return makeRef<Hide>();
}
void Hide::update(float) {
    if (target_) target_->setVisible(false);
}

RefPtr<Place> Place::create(const Vec2& position) {
    auto a = makeRef<Place>();
    a->position_ = position;
    return a;
}
void Place::update(float) {
    if (target_) target_->setPosition(position_);
}

RefPtr<RemoveSelf> RemoveSelf::create() {
    return makeRef<RemoveSelf>();
}
void RemoveSelf::update(float) {
    // Kept as the last thing done here, since the removal can affect both the node and whatever is
    // running this action.
    if (target_) target_->removeFromParentAndCleanup(true);
}

} // namespace engine
