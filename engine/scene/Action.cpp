/*
 * Keeps the target, run id and progress state that starting, stopping and stepping an action
 * change.
 */
#include "engine/scene/Action.h"

#include <algorithm>
#include <cmath>

namespace engine {

Action::~Action() = default;

void Action::startWithTarget(Node* target) {
    target_ = target;
    originalTarget_ = target;
    ++runId_;
}

void Action::stop() {
    // The original target stays, because ActionManager::removeAction() looks the action up by it.
    target_ = nullptr;
    ++runId_;
}

bool Action::isDone() const {
    return true;
}

void Action::update(float) {}

void ActionInterval::initWithDuration(float d) {
    setDuration((std::isfinite(d) && d > 0.f) ? d : 0.f);
}

void ActionInterval::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    elapsed_ = 0.0;
}

void ActionInstant::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    done_ = false;
}

void ActionInstant::step(float) {
    // Set before update(), so a restart from inside it can clear the flag again.
    done_ = true;
    update(1.f);
}

} // namespace engine
