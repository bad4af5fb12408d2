#include "engine/scene/ActionManager.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <typeinfo>

#include "engine/base/Log.h"
#include "engine/scene/Action.h"
#include "engine/scene/Actions.h"
#include "engine/scene/Node.h"

namespace engine {

namespace {

constexpr double kEps = Action::kTimeEpsilon;
constexpr double kSlowPath = -std::numeric_limits<double>::infinity();
// Sequences and repeats nested deeper than this, or unrolling into more steps, run as objects.
constexpr int kMaxDepth = 8;
constexpr std::size_t kMaxSteps = 256;
// Restarts of a RepeatForever within one frame, as RepeatForever::restart allows.
constexpr int kMaxWraps = 1000;

template <class T> bool is(const Action& a) {
    return typeid(a) == typeid(T);
}

// How many steps `a` unrolls into, up to `cap` (beyond it the count is only known to be more).
std::size_t flatSize(const FiniteTimeAction* a, int depth, std::size_t cap) {
    if (depth < kMaxDepth && is<Sequence>(*a)) {
        const auto* s = static_cast<const Sequence*>(a);
        std::size_t n = 0;
        for (std::size_t i = 0; i < s->getActionCount() && n <= cap; ++i)
            n += flatSize(s->getActionAt(i), depth + 1, cap - n);
        return n;
    }
    if (depth < kMaxDepth && is<Repeat>(*a)) {
        const auto* r = static_cast<const Repeat*>(a);
        if (!r->getInnerAction() || r->getTimes() == 0) return 1;
        const std::size_t inner = flatSize(r->getInnerAction(), depth + 1, cap);
        return inner > cap / r->getTimes() ? cap + 1 : inner * r->getTimes();
    }
    return 1;
}

float clampUnit(double p) {
    return static_cast<float>(p < 0.0 ? 0.0 : (p > 1.0 ? 1.0 : p));
}

uint8_t opacityAt(float v) {
    return static_cast<uint8_t>(std::clamp(v, 0.f, 255.f));
}

} // namespace

ActionManager::ActionManager() {
    entries_.reserve(512);
    pending_.reserve(64);
    deadActions_.reserve(64);
    deadTargets_.reserve(64);
    freeTargets_.reserve(2 * kSpareTargets);
    freePrograms_.reserve(2 * kSpareTargets);
    freeSlots_.reserve(2 * kSpareTargets);
    byTarget_.reserve(2 * kSpareTargets);
    // Records, map slots and programs for the first nodes with actions, made now rather than in
    // a frame.
    for (std::size_t i = 0; i < kSpareTargets; ++i) {
        programs_.push_back(std::make_unique<Program>());
        programs_.back()->steps.reserve(8);
        freePrograms_.push_back(programs_.back().get());
    }
    for (std::size_t i = 0; i < kSpareTargets; ++i) {
        freeTargets_.push_back(std::make_unique<Target>());
        auto placed = byTarget_.emplace(reinterpret_cast<Node*>(i + 1), nullptr);
        freeSlots_.push_back(byTarget_.extract(placed.first));
    }
    deadPrograms_.reserve(64);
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
                               [](const Entry& e, uint64_t o) { return e.program->target->order < o; });
    auto hi = std::upper_bound(lo, entries_.end(), order,
                               [](uint64_t o, const Entry& e) { return o < e.program->target->order; });
    return {static_cast<std::size_t>(lo - entries_.begin()), static_cast<std::size_t>(hi - entries_.begin())};
}

template <class Match> ActionManager::Entry* ActionManager::findEntry(Target* t, Match match) {
    auto [lo, hi] = rangeOf(t);
    for (std::size_t i = lo; i < hi; ++i)
        if (live(entries_[i]) && match(*entries_[i].program->action)) return &entries_[i];
    // Actions run during this pass come after the ones already running.
    for (Entry& e : pending_)
        if (e.program->target == t && live(e) && match(*e.program->action)) return &e;
    return nullptr;
}

void ActionManager::insertEntry(Entry&& e) {
    // After every entry of the same or an earlier target: usually the end.
    const uint64_t order = e.program->target->order;
    auto it = entries_.end();
    if (!entries_.empty() && entries_.back().program->target->order > order)
        it = std::upper_bound(entries_.begin(), entries_.end(), order,
                              [](uint64_t o, const Entry& x) { return o < x.program->target->order; });
    entries_.insert(it, std::move(e));
}

// --- programs -----------------------------------------------------------------------------------

ActionManager::Program* ActionManager::newProgram() {
    if (!freePrograms_.empty()) {
        Program* p = freePrograms_.back();
        freePrograms_.pop_back();
        return p;
    }
    programs_.push_back(std::make_unique<Program>());
    // Room for a sequence of a few steps, so a recycled program seldom grows.
    programs_.back()->steps.reserve(8);
    return programs_.back().get();
}

void ActionManager::recycle(Program* p) {
    p->steps.clear(); // keeps its capacity for the next action
    p->action = nullptr;
    p->target = nullptr;
    p->cycle = 0.0;
    p->cycles = 1;
    p->forever = p->eager = p->rootIsStep = p->begun = p->generic = false;
    freePrograms_.push_back(p);
}

void ActionManager::appendSteps(FiniteTimeAction* a, Program& p, double& at, int depth) {
    if (depth < kMaxDepth && is<Sequence>(*a)) {
        auto* s = static_cast<Sequence*>(a);
        for (std::size_t i = 0; i < s->getActionCount(); ++i)
            appendSteps(s->getActionAt(i), p, at, depth + 1);
        return;
    }
    if (depth < kMaxDepth && is<Repeat>(*a)) {
        auto* r = static_cast<Repeat*>(a);
        const std::size_t room = kMaxSteps - std::min(kMaxSteps, p.steps.size());
        if (r->getInnerAction() && r->getTimes() > 0 && flatSize(r, depth, room) <= room) {
            for (unsigned i = 0; i < r->getTimes(); ++i)
                appendSteps(r->getInnerAction(), p, at, depth + 1);
            return;
        }
    }
    Step s;
    s.object = a;
    // Exact types only: a subclass may do something else in its update().
    if (is<MoveTo>(*a)) {
        const Vec2& v = static_cast<MoveTo*>(a)->getEndPosition();
        s.op = Op::MoveTo, s.to[0] = v.x, s.to[1] = v.y;
    } else if (is<MoveBy>(*a)) {
        const Vec2& v = static_cast<MoveBy*>(a)->getDelta();
        s.op = Op::MoveBy, s.to[0] = v.x, s.to[1] = v.y;
    } else if (is<ScaleTo>(*a)) {
        auto* x = static_cast<ScaleTo*>(a);
        s.op = Op::ScaleTo, s.to[0] = x->getEndScaleX(), s.to[1] = x->getEndScaleY();
    } else if (is<ScaleBy>(*a)) {
        auto* x = static_cast<ScaleBy*>(a);
        s.op = Op::ScaleBy, s.to[0] = x->getFactorX(), s.to[1] = x->getFactorY();
    } else if (is<FadeTo>(*a)) {
        s.op = Op::FadeTo, s.to[0] = static_cast<FadeTo*>(a)->getTargetOpacity();
    } else if (is<FadeIn>(*a)) {
        s.op = Op::FadeIn;
    } else if (is<FadeOut>(*a)) {
        s.op = Op::FadeOut;
    } else if (is<RotateBy>(*a)) {
        s.op = Op::RotateBy, s.to[0] = static_cast<RotateBy*>(a)->getDeltaAngle();
    } else if (is<RotateTo>(*a)) {
        s.op = Op::RotateTo, s.to[0] = static_cast<RotateTo*>(a)->getTargetAngle();
    } else if (is<DelayTime>(*a)) {
        s.op = Op::Delay;
    } else {
        s.op = Op::Object;
    }
    // The same time line as Sequence keeps: cumulative ends of the children's durations.
    const float d = a->getDuration();
    s.start = at;
    at += d;
    s.end = at;
    s.inv = d > 0.f ? 1.f / d : 0.f;
    p.steps.push_back(s);
}

bool ActionManager::compile(Action* action, Program& p) {
    FiniteTimeAction* body = nullptr;
    if (is<RepeatForever>(*action)) {
        body = static_cast<RepeatForever*>(action)->getInnerAction();
        p.forever = true;
        p.cycles = kForever;
    } else if (is<Repeat>(*action)) {
        auto* r = static_cast<Repeat*>(action);
        if (!r->getInnerAction() || r->getTimes() == 0) return false;
        body = r->getInnerAction();
        p.cycles = r->getTimes();
    } else if (auto* finite = dynamic_cast<FiniteTimeAction*>(action)) {
        body = finite;
    } else {
        return false;
    }
    double at = 0.0;
    appendSteps(body, p, at, 1);
    if (p.steps.empty()) {
        // An empty sequence: one step of nothing, so cycles still pass.
        Step s;
        p.steps.push_back(s);
    }
    p.cycle = body->getDuration();
    // The whole ends where its own duration says, as the composite's end test would.
    p.steps.back().end = std::min(p.steps.back().end, p.cycle);
    const bool single = !is<Sequence>(*body) && !is<Repeat>(*body);
    p.eager = single && !is<Repeat>(*action);
    p.rootIsStep = single && body == action;
    return true;
}

// --- steps --------------------------------------------------------------------------------------

void ActionManager::refreshEnd(Entry& e) const {
    e.limit = (e.program->begun && e.op != Op::Object) ? e.program->steps[e.step].end - kEps : kSlowPath;
}

bool ActionManager::beginStep(Entry& e) {
    const Step& s = e.program->steps[e.step];
    Node* n = e.node;
    e.op = s.op;
    e.start = s.start;
    e.inv = s.inv;
    e.program->begun = true;
    switch (s.op) {
    case Op::MoveTo:
        e.from[0] = n->getPositionX(), e.from[1] = n->getPositionY();
        e.delta[0] = s.to[0] - e.from[0], e.delta[1] = s.to[1] - e.from[1];
        break;
    case Op::MoveBy:
        e.from[0] = n->getPositionX(), e.from[1] = n->getPositionY();
        e.delta[0] = s.to[0], e.delta[1] = s.to[1];
        break;
    case Op::ScaleTo:
    case Op::ScaleBy: {
        e.from[0] = n->getScaleX(), e.from[1] = n->getScaleY();
        const float endX = s.op == Op::ScaleTo ? s.to[0] : e.from[0] * s.to[0];
        const float endY = s.op == Op::ScaleTo ? s.to[1] : e.from[1] * s.to[1];
        e.delta[0] = endX - e.from[0], e.delta[1] = endY - e.from[1];
        break;
    }
    case Op::FadeTo:
        e.from[0] = static_cast<float>(n->getOpacity());
        e.delta[0] = s.to[0] - e.from[0];
        break;
    case Op::RotateBy:
        e.from[0] = n->getRotation();
        e.delta[0] = s.to[0];
        break;
    case Op::RotateTo: {
        // The shorter way round, as RotateTo::startWithTarget.
        const float start = std::fmod(n->getRotation(), 360.f);
        float delta = std::fmod(s.to[0] - start, 360.f);
        if (delta > 180.f) delta -= 360.f;
        if (delta < -180.f) delta += 360.f;
        e.from[0] = start, e.delta[0] = delta;
        break;
    }
    case Op::FadeIn:
    case Op::FadeOut:
    case Op::Delay:
        break;
    case Op::Object: {
        Program* p = e.program;
        s.object->startWithTarget(n);
        if (!p->action) return false;
        break;
    }
    }
    refreshEnd(e);
    return true;
}

bool ActionManager::finishStep(Entry& e) {
    const Step& s = e.program->steps[e.step];
    Node* n = e.node;
    Program* p = e.program;
    p->begun = false;
    e.limit = kSlowPath;
    switch (s.op) {
    case Op::MoveTo:
        n->setPosition(Vec2{s.to[0], s.to[1]});
        break;
    case Op::MoveBy:
        n->setPosition(Vec2{e.from[0] + e.delta[0], e.from[1] + e.delta[1]});
        break;
    case Op::ScaleTo:
        n->setScale(s.to[0], s.to[1]);
        break;
    case Op::ScaleBy:
        n->setScale(e.from[0] * s.to[0], e.from[1] * s.to[1]);
        break;
    case Op::FadeTo:
        n->setOpacity(static_cast<uint8_t>(s.to[0]));
        break;
    case Op::FadeIn:
        n->setOpacity(255);
        break;
    case Op::FadeOut:
        n->setOpacity(0);
        break;
    case Op::RotateBy:
    case Op::RotateTo:
        n->setRotation(e.from[0] + e.delta[0]);
        break;
    case Op::Delay:
        break;
    case Op::Object: {
        // The final update and the stop, as a sequence gives each child.
        s.object->update(1.f);
        if (!p->action) return false;
        s.object->stop();
        if (!p->action) return false;
        break;
    }
    }
    return true;
}

#if defined(__GNUC__)
__attribute__((always_inline))
#endif
inline void
ActionManager::interpolate(Entry& e) {
    // Only reached inside a step, so t stays below 1; just after a step began it may lie a hair
    // below 0 (the end test's slack).
    const float t = std::max(0.f, static_cast<float>(e.time - e.start) * e.inv);
    Node* n = e.node;
    // Tests rather than a jump table: neighbouring records usually alternate between a few kinds,
    // which the branch history follows and a single indirect jump does not.
    const Op op = e.op;
    if (op <= Op::ScaleBy) {
        const float x = e.from[0] + e.delta[0] * t, y = e.from[1] + e.delta[1] * t;
        if (op <= Op::MoveBy)
            n->setPosition(Vec2{x, y});
        else
            n->setScale(x, y);
    } else if (op <= Op::RotateTo) {
        n->setRotation(e.from[0] + e.delta[0] * t);
    } else if (op == Op::FadeTo) {
        n->setOpacity(opacityAt(e.from[0] + e.delta[0] * t));
    } else if (op == Op::FadeIn) {
        n->setOpacity(opacityAt(255.f * t));
    } else if (op == Op::FadeOut) {
        n->setOpacity(opacityAt(255.f * (1.f - t)));
    }
}

bool ActionManager::applyStep(Entry& e) {
    if (e.op != Op::Object) {
        interpolate(e);
        return true;
    }
    Program* p = e.program;
    p->steps[e.step].object->update(clampUnit((e.time - e.start) * static_cast<double>(e.inv)));
    return p->action != nullptr;
}

void ActionManager::slowStep(Entry& e, float dt) {
    Program& p = *e.program;
    if (p.generic) {
        // A callback may stop this very action: removal parks it in deadActions_ until the pass
        // is over, so the raw pointer stays valid.
        Action* current = p.action.get();
        current->step(dt);
        if (p.action && current->isDone()) removeEntry(e);
        return;
    }
    for (int wraps = 0;;) {
        if (!p.begun && !beginStep(e)) return;
        if (e.time + kEps < p.steps[e.step].end) {
            applyStep(e);
            return;
        }
        if (!finishStep(e)) return;
        if (++e.step < p.steps.size()) continue;
        // The end of a pass through the steps.
        if (p.cycles != kForever && --p.cycles == 0) {
            removeEntry(e);
            return;
        }
        e.step = 0;
        e.time -= p.cycle;
        if (p.forever && e.time < 0.0) e.time = 0.0;
        // A RepeatForever of nothing but instants runs them once a frame; a long frame restarts
        // a short one as often as it spans, up to a limit that leaves the rest for later frames.
        if ((p.forever && p.cycle <= 0.0) || ++wraps >= kMaxWraps) {
            if (p.eager) beginStep(e);
            return;
        }
    }
}

// --- running ------------------------------------------------------------------------------------

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) {
        logWarning("ActionManager::addAction without an action or a target");
        return;
    }
    Target* t = find(target);
    if (t && t->removed) {
        // The target's actions were all removed earlier in this pass; its record comes back.
        t->removed = false;
        t->paused = paused;
    }
    if (!t) {
        if (freeTargets_.empty()) {
            t = new Target;
        } else {
            t = freeTargets_.back().release();
            freeTargets_.pop_back();
        }
        t->node.reset(target);
        t->order = ++targetOrder_;
        t->paused = paused;
        if (freeSlots_.empty()) {
            byTarget_.emplace(target, t);
        } else {
            TargetMap::node_type slot = std::move(freeSlots_.back());
            freeSlots_.pop_back();
            slot.key() = target;
            slot.mapped() = t;
            byTarget_.insert(std::move(slot));
        }
    } else if (findEntry(t, [action](const Action& a) { return &a == action; })) {
        logWarning("an action that is already running on this node was run again; ignored");
        return;
    }
    ++t->live;
    Program* p = newProgram();
    p->generic = !compile(action, *p);
    if (p->generic) {
        p->steps.clear();
        p->cycles = 1;
    }
    p->action.reset(action);
    p->target = t;
    Entry e;
    e.node = target;
    e.program = p;
    e.paused = t->paused;
    e.limit = kSlowPath;
    // A program's first step starts now when the action is a single step, which reads the node
    // as it is now, as that action's own start would; a sequence starts its first step on its
    // first frame. An Object step starts once the entry is in place (its code may stop it).
    FiniteTimeAction* firstObject = nullptr;
    if (p->eager) {
        const Step& s = p->steps[0];
        if (s.op == Op::Object) {
            firstObject = s.object;
            e.op = s.op, e.start = s.start, e.inv = s.inv;
            p->begun = true;
        } else {
            beginStep(e);
        }
    }
    // Actions added during a pass wait for the next one, so they end exactly one duration later.
    if (holds_ > 0)
        pending_.push_back(e);
    else
        insertEntry(std::move(e));
    // The action knows its target from now on, as every started action does.
    if (p->generic)
        action->startWithTarget(target);
    else if (!p->rootIsStep)
        action->Action::startWithTarget(target);
    if (firstObject) firstObject->startWithTarget(target);
}

void ActionManager::removeEntry(Entry& e) {
    Program* p = e.program;
    if (!p->action) return;
    // Everything about the entry is settled before the stops, which may run code that adds or
    // removes actions. The program stays readable until the lists are compacted.
    RefPtr<Action> a = std::move(p->action);
    p->action = nullptr;
    e.paused = true;
    --p->target->live;
    dirty_ = true;
    deadPrograms_.push_back(p);
    // The step under way stops first, as a sequence stops its running child.
    FiniteTimeAction* running =
        !p->generic && p->begun && p->steps[e.step].op == Op::Object ? p->steps[e.step].object : nullptr;
    const bool stopRoot = p->generic || !p->rootIsStep;
    const bool wholeStop = p->generic;
    p->begun = false;
    ++holds_;
    if (running) running->stop();
    if (wholeStop)
        a->stop();
    else if (stopRoot)
        a->Action::stop();
    --holds_;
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
        if (pending_[i].program->target == t) removeEntry(pending_[i]);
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
    return e ? e->program->action.get() : nullptr;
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
        if (live(entries_[i])) entries_[i].paused = paused;
    for (Entry& e : pending_)
        if (e.program->target == t && live(e)) e.paused = paused;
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
    // may keep a pointer into it; removals only leave tombstones, which stay paused.
    Entry* const entries = entries_.data();
    const std::size_t count = entries_.size();
    const double step = dt;
    for (std::size_t i = 0; i < count; ++i) {
        Entry& e = entries[i];
        if (e.paused) continue;
        e.time += step;
        // Most frames of most actions: an interpolation inside the current step.
        if (e.time < e.limit) {
            interpolate(e);
            continue;
        }
        slowStep(e, dt);
    }
    --holds_;
    inPass_ = false;
    compact();
}

void ActionManager::retireIfIdle(Target* t) {
    if (t->live > 0 || t->dropped) return;
    t->dropped = true;
    freeSlots_.push_back(byTarget_.extract(t->node.get()));
    deadTargets_.push_back(t);
}

void ActionManager::compact() {
    if (holds_ > 0) return;
    for (;;) {
        if (!pending_.empty()) {
            for (Entry& e : pending_) {
                if (live(e))
                    insertEntry(std::move(e));
                else
                    retireIfIdle(e.program->target);
            }
            pending_.clear();
        }
        if (dirty_) {
            dirty_ = false;
            for (const Entry& e : entries_)
                if (!live(e)) retireIfIdle(e.program->target);
            entries_.erase(
                std::remove_if(entries_.begin(), entries_.end(), [](const Entry& e) { return !live(e); }),
                entries_.end());
        }
        for (Program* p : deadPrograms_)
            recycle(p);
        deadPrograms_.clear();
        if (deadActions_.empty() && deadTargets_.empty()) break;
        // Free what was removed only now that the lists are consistent: the destructors may run
        // game code that stops or starts actions again. Swapping keeps the buffers' capacity.
        std::vector<RefPtr<Action>> actions;
        std::vector<Target*> targets;
        actions.swap(deadActions_);
        targets.swap(deadTargets_);
        for (Target* t : targets) {
            // The node goes first: its destructor may start actions, which take records anew.
            t->node = nullptr;
            *t = Target{};
            freeTargets_.emplace_back(t);
        }
        actions.clear();
        if (deadActions_.empty()) deadActions_.swap(actions);
        if (deadTargets_.empty()) {
            targets.clear();
            deadTargets_.swap(targets);
        }
    }
}

} // namespace engine
