// Actions change a node over time. An action instance runs on one target at a time; once it is done or
// stopped it can be run again (on the same or another node), so a kept action is restartable. Composite
// actions (Sequence, Spawn, Repeat, RepeatForever, easing) retain their inner actions and restart them.
//
// Time: an action's clock starts at its first step and advances by each frame's dt from that step on (the
// first step already counts its dt); elapsed time is summed in double precision, so 30 frames of 1/60 s
// finish a 0.5 s action exactly. A zero-duration interval completes on its first step. Inner actions of a
// Sequence or Repeat start when they are reached, and the time left over when one ends goes to the next.
#pragma once

#include "korrin2d/base/Ref.h"
#include "korrin2d/math/Math.h"

namespace korrin2d {

class Node;

class Action : public Ref {
public:
    static constexpr int INVALID_TAG = -1;

    virtual Action* clone() const = 0;
    virtual Action* reverse() const { return nullptr; }
    virtual bool isDone() const;
    virtual void startWithTarget(Node* target);
    virtual void stop();
    // Called every frame with the frame time.
    virtual void step(float dt);
    // `t` runs from 0 to 1 over the action's life.
    virtual void update(float t);

    Node* getTarget() const { return _target; }
    void setTarget(Node* target) { _target = target; }
    Node* getOriginalTarget() const { return _originalTarget; }
    int getTag() const { return _tag; }
    void setTag(int tag) { _tag = tag; }

protected:
    Action() = default;
    // Bumped by startWithTarget and stop, so composites notice a restart or stop from inside a child.
    unsigned int _runId = 0;
    Node* _originalTarget = nullptr;
    Node* _target = nullptr;
    int _tag = INVALID_TAG;
};

class FiniteTimeAction : public Action {
public:
    float getDuration() const { return _duration; }
    void setDuration(float duration) { _duration = duration; }
    FiniteTimeAction* clone() const override = 0;
    FiniteTimeAction* reverse() const override { return nullptr; }

protected:
    float _duration = 0;
};

// A time-based action: t = elapsed / duration, clamped to 0..1. A zero duration completes on its first step.
class ActionInterval : public FiniteTimeAction {
public:
    bool initWithDuration(float duration);
    float getElapsed() const { return static_cast<float>(_elapsed); }
    bool isDone() const override;
    void step(float dt) override;
    void startWithTarget(Node* target) override;
    ActionInterval* clone() const override = 0;

protected:
    double _elapsed = 0;
    bool _firstTick = true;
    bool _done = false;
};

// An instant action runs its update(1) on its first step.
class ActionInstant : public FiniteTimeAction {
public:
    bool isDone() const override { return _done; }
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    ActionInstant* clone() const override = 0;

protected:
    bool _done = false;
};

}  // namespace korrin2d
