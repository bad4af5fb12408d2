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
#include <vector>

#include "engine/base/Ref.h"

namespace engine {

class Action;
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
    struct Slot {
        RefPtr<Action> action;
        uint32_t addedInPass = 0;
    };
    struct Element {
        RefPtr<Node> target;
        std::vector<Slot> slots; // null slots are actions removed during a pass
        bool paused = false;
        bool removed = false;
        bool hasHoles = false;
    };

    Element* find(Node* target) const;
    void removeSlot(Element& e, std::size_t index);
    void removeElement(Element& e);
    void compact();

    std::vector<Element*> elements_; // arrival order
    std::unordered_map<Node*, Element*> byTarget_;
    std::vector<RefPtr<Action>> deadActions_; // released once the lists are consistent
    std::vector<Element*> deadElements_;
    uint32_t pass_ = 0;       // counts passes; actions added during pass N wait for N+1
    bool inPass_ = false;
    bool dirty_ = false;
};

} // namespace engine
