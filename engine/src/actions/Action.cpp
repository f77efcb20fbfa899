/*
 * Turns frame time into progress: a timed action adds up dt in step(), passes a value from 0 to 1
 * to update() and is done once its duration has passed, while an instant action calls update()
 * once per step with 1.
 */
#include "korrin2d/actions/Action.h"

#include <algorithm>

namespace korrin2d {

bool Action::isDone() const {
    return true;
}

void Action::startWithTarget(Node* target) {
    // The changed number tells a step() still on the stack that update() restarted or stopped the
    // action.
    ++_runId;
    _originalTarget = target;
    _target = target;
}

void Action::stop() {
    ++_runId;
    _target = nullptr;
}

void Action::step(float) {}

void Action::update(float) {}

bool ActionInterval::initWithDuration(float duration) {
    _duration = duration > 0 ? duration : 0;
    _elapsed = 0;
    _firstTick = true;
    _done = false;
    return true;
}

bool ActionInterval::isDone() const {
    return _done;
}

void ActionInterval::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    _elapsed = 0;
    _firstTick = true;
    _done = false;
}

void ActionInterval::step(float dt) {
    _firstTick = false;
    _elapsed += dt;
    // Zero duration skips the division and goes straight to full progress, so such an action ends
    // on its first step.
    float t = 1.0f;
    if (_duration > 0)
        t = static_cast<float>(std::min(1.0, std::max(0.0, _elapsed / _duration)));
    const unsigned int run = _runId;
    update(t);
    // A restart or stop from inside update() owns the state now.
    if (run == _runId)
        _done = _elapsed >= _duration;
}

void ActionInstant::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    _done = false;
}

void ActionInstant::step(float) {
    const unsigned int run = _runId;
    update(1.0f);
    if (run == _runId)
        _done = true;
}

}  // namespace korrin2d
