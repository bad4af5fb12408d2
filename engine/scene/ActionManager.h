#pragma once
// Runs every node's actions once per frame (scheduled by the Director before all node updates).
//
// Removal-safe: an action's callback may stop any action, including the one calling back, and
// remove or free any node, including its own target and the whole screen. The manager retains
// each target while it has actions, and the action being stepped for the duration of its step.
// An action started during the pass is first stepped on the next frame, so it ends exactly its
// duration after it was started. Stopped actions are never stepped or called back again.
// No allocation per frame in steady state.

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/base/Ref.h"

namespace engine {

class Action;
class ActionInterval;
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
    // A running action. Null `action` is a tombstone left by a removal during a pass.
    // What the frame loop knows of an action's class: the two kinds whose step is final get a
    // direct call, with the end test inlined.
    enum class Kind : uint8_t { Other, Interval, Forever };
    struct Entry {
        RefPtr<Action> action;
        Target* target = nullptr;
        // A RepeatForever's inner action: the frame steps it directly and reads the
        // RepeatForever only when the inner one ends.
        ActionInterval* inner = nullptr;
        Kind kind = Kind::Other;
        bool paused = false; // a copy of the target's flag, so the frame loop reads one array
    };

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

    // Every running action in one array, in frame order: targets in the order they got their
    // first action, each target's actions in the order they were run. Never reallocated or
    // reordered during a pass, so the frame loop walks it by index.
    std::vector<Entry> entries_;
    // Actions run during a pass; they join entries_ after it and are first stepped next frame.
    std::vector<Entry> pending_;
    std::unordered_map<Node*, Target*> byTarget_;
    std::vector<RefPtr<Action>> deadActions_; // released once the lists are consistent
    std::vector<Target*> deadTargets_;
    uint64_t targetOrder_ = 0;
    // While non-zero (a pass, a loop over a target's actions) entries_ keeps its shape: additions
    // wait in pending_ and tombstones stay.
    int holds_ = 0;
    bool inPass_ = false;
    bool dirty_ = false;
};

} // namespace engine
