#include "engine/scene/ActionManager.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/scene/Action.h"
#include "engine/scene/Node.h"

namespace engine {

ActionManager::ActionManager() {
    elements_.reserve(256);
    deadActions_.reserve(64);
}

ActionManager::~ActionManager() {
    removeAllActions();
    compact();
}

ActionManager::Element* ActionManager::find(Node* target) const {
    auto it = byTarget_.find(target);
    return it == byTarget_.end() ? nullptr : it->second;
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) {
        logWarning("ActionManager::addAction without an action or a target");
        return;
    }
    RefPtr<Action> keep(action);
    Element* e = find(target);
    if (e && e->removed) {
        // The target's actions were all removed earlier in this pass; its element comes back.
        e->removed = false;
        e->paused = paused;
    }
    if (!e) {
        e = new Element;
        e->target.reset(target);
        e->paused = paused;
        e->slots.reserve(4);
        elements_.push_back(e);
        byTarget_.emplace(target, e);
    }
    for (const Slot& s : e->slots)
        if (s.action.get() == action) {
            logWarning("an action that is already running on this node was run again; ignored");
            return;
        }
    // Actions added during a pass wait for the next one, so they end exactly one duration later.
    e->slots.push_back(Slot{keep, inPass_ ? pass_ : 0u});
    action->startWithTarget(target);
}

void ActionManager::removeSlot(Element& e, std::size_t index) {
    Slot& s = e.slots[index];
    if (!s.action) return;
    RefPtr<Action> a = std::move(s.action);
    s.action = nullptr;
    e.hasHoles = true;
    dirty_ = true;
    a->stop();
    // Freed after the pass: its callback may hold the last reference to a node whose destructor
    // runs code of its own.
    deadActions_.push_back(std::move(a));
    if (!inPass_) compact();
}

void ActionManager::removeElement(Element& e) {
    for (std::size_t i = 0; i < e.slots.size(); ++i) {
        if (!e.slots[i].action) continue;
        RefPtr<Action> a = std::move(e.slots[i].action);
        e.slots[i].action = nullptr;
        a->stop();
        deadActions_.push_back(std::move(a));
    }
    e.hasHoles = true;
    e.removed = true;
    dirty_ = true;
}

void ActionManager::removeAllActions() {
    for (std::size_t i = 0; i < elements_.size(); ++i)
        if (!elements_[i]->removed) removeElement(*elements_[i]);
    if (!inPass_) compact();
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    Element* e = find(target);
    if (!e || e->removed) return;
    removeElement(*e);
    if (!inPass_) compact();
}

void ActionManager::removeAction(Action* action) {
    if (!action) return;
    Node* target = action->getOriginalTarget();
    Element* e = find(target);
    if (!e) return;
    for (std::size_t i = 0; i < e->slots.size(); ++i)
        if (e->slots[i].action.get() == action) {
            removeSlot(*e, i);
            return;
        }
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    Element* e = find(target);
    if (!e) return;
    for (std::size_t i = 0; i < e->slots.size(); ++i)
        if (e->slots[i].action && e->slots[i].action->getTag() == tag) {
            removeSlot(*e, i);
            return;
        }
}

Action* ActionManager::getActionByTag(int tag, Node* target) const {
    Element* e = find(target);
    if (!e) return nullptr;
    for (const Slot& s : e->slots)
        if (s.action && s.action->getTag() == tag) return s.action.get();
    return nullptr;
}

std::size_t ActionManager::numberOfRunningActionsInTarget(Node* target) const {
    Element* e = find(target);
    if (!e) return 0;
    return static_cast<std::size_t>(
        std::count_if(e->slots.begin(), e->slots.end(), [](const Slot& s) { return s.action != nullptr; }));
}

void ActionManager::pauseTarget(Node* target) {
    if (Element* e = find(target)) e->paused = true;
}

void ActionManager::resumeTarget(Node* target) {
    if (Element* e = find(target)) e->paused = false;
}

std::size_t ActionManager::targetCount() const {
    return static_cast<std::size_t>(std::count_if(elements_.begin(), elements_.end(), [](const Element* e) {
        return !e->removed && std::any_of(e->slots.begin(), e->slots.end(), [](const Slot& s) { return s.action != nullptr; });
    }));
}

void ActionManager::update(float dt) {
    if (inPass_) return; // a nested frame from inside a callback would step actions twice
    inPass_ = true;
    ++pass_;
    if (pass_ == 0) pass_ = 1; // 0 marks "added outside a pass"
    const std::size_t count = elements_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Element* e = elements_[i];
        if (e->removed || e->paused) continue;
        const std::size_t slotCount = e->slots.size();
        for (std::size_t j = 0; j < slotCount && j < e->slots.size(); ++j) {
            if (e->removed || e->paused) break;
            Slot& s = e->slots[j];
            if (!s.action || s.addedInPass == pass_) continue;
            // A callback may stop this very action: removal parks it in deadActions_ until the
            // pass is over, so the raw pointer stays valid.
            Action* current = s.action.get();
            current->step(dt);
            // The slot vector may have grown meanwhile; look the slot up again.
            if (j < e->slots.size() && e->slots[j].action.get() == current && current->isDone()) removeSlot(*e, j);
        }
    }
    inPass_ = false;
    compact();
}

void ActionManager::compact() {
    if (inPass_) return;
    if (dirty_) {
        dirty_ = false;
        for (Element* e : elements_) {
            if (e->hasHoles) {
                e->slots.erase(std::remove_if(e->slots.begin(), e->slots.end(), [](const Slot& s) { return !s.action; }),
                               e->slots.end());
                e->hasHoles = false;
            }
            if (e->slots.empty()) e->removed = true;
        }
        auto mid = std::stable_partition(elements_.begin(), elements_.end(), [](const Element* e) { return !e->removed; });
        for (auto it = mid; it != elements_.end(); ++it) {
            byTarget_.erase((*it)->target.get());
            deadElements_.push_back(*it);
        }
        elements_.erase(mid, elements_.end());
    }
    // Free what was removed only now that the lists are consistent: the destructors may run
    // game code that stops or starts actions again. Swapping keeps the buffers' capacity.
    while (!deadActions_.empty() || !deadElements_.empty()) {
        std::vector<RefPtr<Action>> actions;
        std::vector<Element*> elements;
        actions.swap(deadActions_);
        elements.swap(deadElements_);
        for (Element* e : elements) delete e;
        actions.clear();
        if (deadActions_.empty()) deadActions_.swap(actions);
        if (deadElements_.empty()) {
            elements.clear();
            deadElements_.swap(elements);
        }
        if (dirty_) compact();
    }
}

} // namespace engine
