#pragma once
// Runs every node's actions once per frame (scheduled by the Director before all node updates).
//
// The common actions do not run as objects. When an action starts, the manager turns it into a
// flat program: the timed steps it is made of, sequences and repeats unrolled, with the moves,
// scales, fades, rotations and delays as plain records and anything else (callbacks, spawns,
// frame animations, actions of the game's own) as an object the program calls. The running state
// of every action (the step, the time into it, the values it interpolates between) sits in one
// array of records owned by the manager, so a frame reads one record per action and the node it
// writes, and touches the program only when a step ends. The action objects keep their own
// implementation for composites that run them as objects (a Spawn of sequences); a running
// action's object is not stepped and its elapsed time stays at zero.
//
// Removal-safe: an action's callback may stop any action, including the one calling back, and
// remove or free any node, including its own target and the whole screen. The manager retains
// each target while it has actions, and the action being stepped for the duration of its step.
// An action started during the pass is first stepped on the next frame, so it ends exactly its
// duration after it was started. Stopped actions are never stepped or called back again.
// No allocation per frame in steady state (programs are recycled).

#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/base/Ref.h"

namespace engine {

class Action;
class FiniteTimeAction;
class Node;

class ActionManager : public Ref {
public:
    ActionManager();
    ~ActionManager() override;

    // Starts `action` on `target` (a paused target's actions wait until it is resumed).
    void addAction(Action* action, Node* target, bool paused);
    void removeAllActions();
    void removeAllActionsFromTarget(Node* target);
    void removeAction(Action* action);
    void removeActionByTag(int tag, Node* target);
    Action* getActionByTag(int tag, Node* target) const;
    std::size_t numberOfRunningActionsInTarget(Node* target) const;

    void pauseTarget(Node* target);
    void resumeTarget(Node* target);

    void update(float dt);

    // Targets with live actions (for tests).
    std::size_t targetCount() const;

private:
    // What a step of a program does each frame.
    // The order matters: the frame tests ranges of it.
    enum class Op : uint8_t {
        MoveTo,
        MoveBy,
        ScaleTo,
        ScaleBy,
        RotateBy,
        RotateTo,
        FadeTo,
        FadeIn,
        FadeOut,
        Delay,
        Object, // an action the program starts, updates and stops through its virtual calls
    };

    // One node with actions. Lives from its first action until the pass after its last one ends;
    // records are freed only once the running list no longer names them.
    struct Target {
        RefPtr<Node> node;
        uint64_t order = 0; // arrival of the record: the running list is sorted by it
        uint32_t live = 0;  // actions running or waiting to join
        bool paused = false;
        bool removed = false; // all its actions were stopped at once (stopAllActions)
        bool dropped = false; // out of byTarget_, freed by the compaction under way
    };

    // One step of a program, with its place on the cycle's time line.
    struct Step {
        Op op = Op::Delay;
        float to[2]{};  // the step's end or delta values, as its action was made
        double start{}; // cycle time at which it begins and ends
        double end{};
        double inv{};                       // 1 / duration, 0 for none
        FiniteTimeAction* object = nullptr; // the action itself (the root action holds it)
    };
    // A running action turned into steps, with what the frame does not read. Owned by the
    // manager and recycled when the action ends (after the pass, so a step in progress can still
    // look at it).
    struct Program {
        std::vector<Step> steps;
        RefPtr<Action> action; // null once the action was stopped
        Target* target = nullptr;
        double cycle = 0.0;   // one pass through the steps (the repeated action's duration)
        uint32_t cycles = 1;  // passes left; kForever for a RepeatForever
        bool forever = false; // leftover time at a restart is never negative, as RepeatForever's
        // The first step starts with the action, not on its first frame: the action is a single
        // step (or a RepeatForever of one), which starts with its target as any action does.
        bool eager = false;
        bool rootIsStep = false; // the action is its own only step (an Object step of itself)
        bool begun = false;      // the current step has started
        bool generic = false;    // not a timed action: run as an object (step/isDone)
    };
    static constexpr uint32_t kForever = UINT32_MAX;

    // A running action: what a frame reads, one cache line per action, in frame order.
    struct Entry {
        Node* node = nullptr; // the target's (retained by its Target record)
        Program* program = nullptr;
        double time = 0.0; // seconds into the current cycle
        // While time stays below `limit` (the step's end less the slack of the end test), the
        // frame only interpolates; a step that ends, an Object step or a step not begun yet take
        // the slow path (the limit is -inf then).
        double limit = 0.0;
        double start = 0.0;
        float from[2]{}, delta[2]{}; // what the current step interpolates between
        float inv = 0.f;             // 1 / the step's duration
        uint16_t step = 0;
        Op op = Op::Delay;
        // A copy of the target's flag, so the frame loop reads one array; a stopped action's
        // entry (a tombstone until the pass ends) stays paused.
        bool paused = false;
    };
    // (On 32-bit targets such as WebAssembly the two pointers are smaller and it fits in less.)
    static_assert(sizeof(Entry) == 64 || (sizeof(void*) < 8 && sizeof(Entry) <= 64),
                  "a running action's record fills one cache line");

    Target* find(Node* target) const;
    // The target's run of entries in entries_ (sorted by target arrival, then action arrival).
    std::pair<std::size_t, std::size_t> rangeOf(const Target* t) const;
    // The target's first running action that `match` accepts, in frame order, or null.
    template <class Match> Entry* findEntry(Target* t, Match match);
    void removeEntry(Entry& e);
    void setPaused(Node* target, bool paused);
    void insertEntry(Entry&& e);
    void retireIfIdle(Target* t);
    void compact();

    // Builds the program of `action`; false when it is not a timed action (run as an object).
    bool compile(Action* action, Program& p);
    // Appends the steps of `a` (sequences and short repeats unrolled) at cycle time `at`.
    void appendSteps(FiniteTimeAction* a, Program& p, double& at, int depth);
    Program* newProgram();
    void recycle(Program* p);

    // Starts step `e.step` at the node's current values. False when a callback stopped the action.
    bool beginStep(Entry& e);
    // Ends the current step exactly. False when a callback stopped the action.
    bool finishStep(Entry& e);
    // Interpolates the current step at cycle time e.time. False when a callback stopped it.
    bool applyStep(Entry& e);
    // The same for the steps that are no Object (the frame's fast path).
    static void interpolate(Entry& e);
    // Everything the frame's fast test leaves: step ends, cycles, Object steps, generic actions.
    void slowStep(Entry& e, float dt);
    void refreshEnd(Entry& e) const;
    static bool live(const Entry& e) { return e.program->action != nullptr; }

    // Every running action in one array, in frame order: targets in the order they got their
    // first action, each target's actions in the order they were run. Never reallocated or
    // reordered during a pass, so the frame loop walks it by index.
    std::vector<Entry> entries_;
    // Actions run during a pass; they join entries_ after it and are first stepped next frame.
    std::vector<Entry> pending_;
    using TargetMap = std::unordered_map<Node*, Target*>;
    TargetMap byTarget_;
    std::vector<RefPtr<Action>> deadActions_; // released once the lists are consistent
    std::vector<Target*> deadTargets_;
    // Records and map slots of targets whose actions all ended, kept for the next node that gets
    // one, so a node running an action again (a slide, a rising label) allocates nothing once as
    // many nodes as now have had actions at the same time.
    static constexpr std::size_t kSpareTargets = 64;
    std::vector<std::unique_ptr<Target>> freeTargets_;
    std::vector<TargetMap::node_type> freeSlots_;
    std::vector<Program*> deadPrograms_;
    std::vector<std::unique_ptr<Program>> programs_; // every program made, running or free
    std::vector<Program*> freePrograms_;
    uint64_t targetOrder_ = 0;
    // While non-zero (a pass, a loop over a target's actions) entries_ keeps its shape: additions
    // wait in pending_ and tombstones stay.
    int holds_ = 0;
    bool inPass_ = false;
    bool dirty_ = false;
};

} // namespace engine
