/*
 * Implements tweens, composites that run other actions, easing wrappers and one-shot instant
 * actions. Starting a tween captures the node's state, and update(t) then writes the state for
 * progress t, computed from that start rather than added up step by step. Composites retain their
 * children and hand them time in seconds; Sequence, Spawn and Repeat also accept progress from an
 * ease and turn it back into seconds. A child may run user code that stops or restarts its
 * composite, so the stepping loops compare _runId before they go on.
 */
#include "korrin2d/actions/Actions.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>

#include "korrin2d/base/Log.h"
#include "korrin2d/scene/Node.h"

namespace korrin2d {

namespace {

// Two-phase creation for actions whose constructors are implicit.
template <class T, class F>
T* make(F init) {
    // The init callback fills the new object. On success the object goes to the autorelease pool,
    // so a caller that wants to keep it must retain it. On failure it is deleted and the caller
    // gets null, as when an ease is given no action.
    T* action = new T();
    if (init(action)) {
        action->autorelease();
        return action;
    }
    delete action;
    return nullptr;
}

// Time given to an ease-driven composite at t = 1: enough to finish whatever rounding left over.
constexpr double kSeekSlack = 1.0;

// The argument list must end with a null pointer. Reading stops at the first null, so a null in
// the middle drops the actions after it.
Vector<FiniteTimeAction*> collect(FiniteTimeAction* first, va_list args) {
    Vector<FiniteTimeAction*> out;
    for (FiniteTimeAction* a = first; a; a = va_arg(args, FiniteTimeAction*))
        out.pushBack(a);
    return out;
}

// The shared pieces of the two composites (Sequence, Spawn).
template <class Group>
Group* groupOfTwo(FiniteTimeAction* first, FiniteTimeAction* second) {
    // A null argument is left out, so the group may hold one child or none.
    Vector<FiniteTimeAction*> actions;
    if (first)
        actions.pushBack(first);
    if (second)
        actions.pushBack(second);
    return Group::create(actions);
}

template <class Group>
Group* cloneGroup(const std::vector<FiniteTimeAction*>& actions) {
    // Children are cloned as well, because an action carries its own run state and cannot serve
    // two groups at once.
    Vector<FiniteTimeAction*> copies;
    for (FiniteTimeAction* a : actions)
        copies.pushBack(a->clone());
    return Group::create(copies);
}

void releaseAll(const std::vector<FiniteTimeAction*>& actions) {
    for (FiniteTimeAction* a : actions)
        a->release();
}

}  // namespace

// --- MoveBy / MoveTo ---------------------------------------------------------------------------------------

MoveBy* MoveBy::create(float duration, const Vec2& delta) {
    return make<MoveBy>([&](MoveBy* a) {
        a->_delta = delta;
        return a->initWithDuration(duration);
    });
}

MoveBy* MoveBy::clone() const {
    return MoveBy::create(_duration, _delta);
}

MoveBy* MoveBy::reverse() const {
    return MoveBy::create(_duration, -_delta);
}

void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Both positions begin equal, so the first update() sees no outside move.
    _previousPosition = _startPosition = target->getPosition();
}

// Stackable: a move made by someone else meanwhile (another action) shifts the path instead of being undone.
void MoveBy::update(float t) {
    if (!_target)
        return;
    Vec2 current = _target->getPosition();
    // Starting at 0 with a delta of 100, t 0.5 puts the node at 50. If another action then moves
    // it to 60, the start shifts by 10 and t 1 ends at 110.
    _startPosition += current - _previousPosition;
    Vec2 next = _startPosition + _delta * t;
    _target->setPosition(next);
    _previousPosition = next;
}

MoveTo* MoveTo::create(float duration, const Vec2& position) {
    return make<MoveTo>([&](MoveTo* a) {
        a->_endPosition = position;
        return a->initWithDuration(duration);
    });
}

MoveTo* MoveTo::clone() const {
    return MoveTo::create(_duration, _endPosition);
}

// The distance is worked out at the start, from where the node then stands, and MoveBy::update()
// does the rest. An outside move during the run therefore shifts the end point too.
void MoveTo::startWithTarget(Node* target) {
    MoveBy::startWithTarget(target);
    _delta = _endPosition - target->getPosition();
}

// --- ScaleTo / ScaleBy -------------------------------------------------------------------------------------

ScaleTo* ScaleTo::create(float duration, float scale) {
    return create(duration, scale, scale);
}

ScaleTo* ScaleTo::create(float duration, float scaleX, float scaleY) {
    return make<ScaleTo>([&](ScaleTo* a) {
        a->_endX = scaleX;
        a->_endY = scaleY;
        return a->initWithDuration(duration);
    });
}

ScaleTo* ScaleTo::clone() const {
    return ScaleTo::create(_duration, _endX, _endY);
}

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _startX = target->getScaleX();
    _startY = target->getScaleY();
    _deltaX = _endX - _startX;
    _deltaY = _endY - _startY;
}

// Writes absolute values from the captured start, so a scale set by someone else meanwhile is
// overwritten, unlike a position under MoveBy.
void ScaleTo::update(float t) {
    if (_target)
        _target->setScale(_startX + _deltaX * t, _startY + _deltaY * t);
}

ScaleBy* ScaleBy::create(float duration, float scale) {
    return create(duration, scale, scale);
}

ScaleBy* ScaleBy::create(float duration, float scaleX, float scaleY) {
    return make<ScaleBy>([&](ScaleBy* a) {
        a->_endX = scaleX;
        a->_endY = scaleY;
        return a->initWithDuration(duration);
    });
}

ScaleBy* ScaleBy::clone() const {
    return ScaleBy::create(_duration, _endX, _endY);
}

ScaleBy* ScaleBy::reverse() const {
    // The inverse factor undoes the scaling: 2 becomes 0.5. Both factors must be non-zero.
    return ScaleBy::create(_duration, 1 / _endX, 1 / _endY);
}

void ScaleBy::startWithTarget(Node* target) {
    ScaleTo::startWithTarget(target);
    // The end values are factors here, so the deltas computed by ScaleTo are replaced. Start 2
    // with factor 3 gives 2 * 3 - 2 = 4 and ends at 6.
    _deltaX = _startX * _endX - _startX;
    _deltaY = _startY * _endY - _startY;
}

// --- RotateTo / RotateBy -----------------------------------------------------------------------------------

RotateTo* RotateTo::create(float duration, float degrees) {
    return make<RotateTo>([&](RotateTo* a) {
        a->_dst = degrees;
        return a->initWithDuration(duration);
    });
}

RotateTo* RotateTo::clone() const {
    return RotateTo::create(_duration, _dst);
}

// Turns the short way round.
void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _start = target->getRotation();
    // Brings the angle within one turn and keeps its sign: 370 becomes 10, and -370 becomes -10.
    _start = _start > 0 ? std::fmod(_start, 360.0f) : std::fmod(_start, -360.0f);
    _diff = _dst - _start;
    // From 350 to 10 the difference is -340, which becomes +20. The node then ends at 370, the
    // same direction as 10.
    if (_diff > 180)
        _diff -= 360;
    if (_diff < -180)
        _diff += 360;
}

void RotateTo::update(float t) {
    if (_target)
        _target->setRotation(_start + _diff * t);
}

RotateBy* RotateBy::create(float duration, float deltaDegrees) {
    return make<RotateBy>([&](RotateBy* a) {
        a->_delta = deltaDegrees;
        return a->initWithDuration(duration);
    });
}

RotateBy* RotateBy::clone() const {
    return RotateBy::create(_duration, _delta);
}

RotateBy* RotateBy::reverse() const {
    return RotateBy::create(_duration, -_delta);
}

// Neither the angle nor the delta is reduced to one turn, so a delta of 720 makes two full turns.
void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _start = target->getRotation();
}

void RotateBy::update(float t) {
    if (_target)
        _target->setRotation(_start + _delta * t);
}

// --- FadeTo / FadeIn / FadeOut
// -------------------------------------------------------------------------------

FadeTo* FadeTo::create(float duration, unsigned char opacity) {
    return make<FadeTo>([&](FadeTo* a) {
        a->_toOpacity = opacity;
        return a->initWithDuration(duration);
    });
}

FadeTo* FadeTo::clone() const {
    return FadeTo::create(_duration, _toOpacity);
}

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _fromOpacity = target->getOpacity();
}

// Halfway from 0 to 255 gives 127.5, which is stored as 128. The cast to unsigned char relies on t
// staying between 0 and 1.
void FadeTo::update(float t) {
    // Rounded, so a fade that has barely started (or is about to end) shows its start (end) opacity.
    if (_target)
        _target->setOpacity(
            static_cast<unsigned char>(std::lround(_fromOpacity + (_toOpacity - _fromOpacity) * t)));
}

FadeIn* FadeIn::create(float duration) {
    return make<FadeIn>([&](FadeIn* a) {
        a->_toOpacity = 255;
        return a->initWithDuration(duration);
    });
}

FadeIn* FadeIn::clone() const {
    return FadeIn::create(_duration);
}

FadeOut* FadeOut::create(float duration) {
    return make<FadeOut>([&](FadeOut* a) {
        a->_toOpacity = 0;
        return a->initWithDuration(duration);
    });
}

FadeOut* FadeOut::clone() const {
    return FadeOut::create(_duration);
}

// --- JumpBy / JumpTo ---------------------------------------------------------------------------------------

JumpBy* JumpBy::create(float duration, const Vec2& position, float height, int jumps) {
    return make<JumpBy>([&](JumpBy* a) {
        a->_delta = position;
        a->_height = height;
        a->_jumps = jumps;
        return a->initWithDuration(duration);
    });
}

JumpBy* JumpBy::clone() const {
    return JumpBy::create(_duration, _delta, _height, _jumps);
}

void JumpBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _previousPosition = _startPosition = target->getPosition();
}

// Each jump is a parabola of the given height; stackable like MoveBy.
void JumpBy::update(float t) {
    if (!_target)
        return;
    // frac is the progress within the current jump, and 4 * frac * (1 - frac) peaks at 1 when frac
    // is 0.5. Two jumps of height 50 reach their tops at t 0.25 and 0.75, each 50 above the
    // straight line to the end. At t 1 frac is 0, so the node lands on the end point.
    float frac = std::fmod(t * static_cast<float>(_jumps), 1.0f);
    float y = _height * 4 * frac * (1 - frac) + _delta.y * t;
    float x = _delta.x * t;
    Vec2 current = _target->getPosition();
    _startPosition += current - _previousPosition;
    Vec2 next = _startPosition + Vec2(x, y);
    _target->setPosition(next);
    _previousPosition = next;
}

JumpTo* JumpTo::create(float duration, const Vec2& position, float height, int jumps) {
    return make<JumpTo>([&](JumpTo* a) {
        a->_endPosition = position;
        a->_height = height;
        a->_jumps = jumps;
        return a->initWithDuration(duration);
    });
}

JumpTo* JumpTo::clone() const {
    return JumpTo::create(_duration, _endPosition, _height, _jumps);
}

// The delta depends on where the node stands now, so one JumpTo can be started again from another
// place and still head for the same point.
void JumpTo::startWithTarget(Node* target) {
    JumpBy::startWithTarget(target);
    _delta = _endPosition - target->getPosition();
}

// --- DelayTime
// -----------------------------------------------------------------------------------------------

DelayTime* DelayTime::create(float duration) {
    // Has no update() of its own here, so only time passes. In a Sequence it holds back the next
    // child.
    return make<DelayTime>([&](DelayTime* a) { return a->initWithDuration(duration); });
}

DelayTime* DelayTime::clone() const {
    return DelayTime::create(_duration);
}

// --- Sequence
// --------------------------------------------------------------------------------------------------

Sequence* Sequence::create(FiniteTimeAction* action, ...) {
    va_list args;
    va_start(args, action);
    Vector<FiniteTimeAction*> actions = collect(action, args);
    va_end(args);
    return create(actions);
}

Sequence* Sequence::create(const Vector<FiniteTimeAction*>& actions) {
    return make<Sequence>([&](Sequence* s) {
        // Children run one after another, so their durations add up: 1 and 3 seconds make 4. The
        // reference taken on each child is given back in the destructor.
        float total = 0;
        for (FiniteTimeAction* a : actions) {
            a->retain();
            s->_actions.push_back(a);
            total += a->getDuration();
        }
        return s->initWithDuration(total);
    });
}

Sequence* Sequence::createWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second) {
    return groupOfTwo<Sequence>(first, second);
}

Sequence* Sequence::clone() const {
    return cloneGroup<Sequence>(_actions);
}

Sequence::~Sequence() {
    releaseAll(_actions);
}

void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    rewind();
}

// Clears the progress through the children but leaves _elapsed alone. _childTime is the time given
// to the current child, and _played the time handed out so far by update(). A sequence without
// children counts as finished at once.
void Sequence::rewind() {
    _current = 0;
    _childStarted = false;
    _childTime = 0;
    _played = 0;
    _finished = _actions.empty();
}

// Only the current child can be running; earlier ones were stopped by advance() when they
// finished.
void Sequence::stop() {
    if (_childStarted && _current < _actions.size())
        _actions[_current]->stop();
    _childStarted = false;
    ActionInterval::stop();
}

// Passes seconds on instead of a progress value, so the children keep their own clocks and
// update() is not involved.
void Sequence::step(float dt) {
    _firstTick = false;
    _elapsed += dt;
    advance(dt);
}

// Gives dt to the current child and carries what it did not use into the next, within the same
// call. With children of 0.3 and 0.5 seconds, a dt of 0.4 finishes the first and gives 0.1 to the
// second. A frame can thus pass several short children without the sequence losing time.
void Sequence::advance(double dt) {
    const unsigned int run = _runId;
    double remaining = dt;
    while (_current < _actions.size()) {
        FiniteTimeAction* a = _actions[_current];
        if (!_childStarted) {
            // Set before the start, so if the child's start stops this sequence, stop() stops the
            // child too.
            _childStarted = true;
            _childTime = 0;
            a->startWithTarget(_target);
            // Another run number means the sequence was stopped or restarted from inside the
            // child. The fields then belong to the new run and must not be touched.
            if (run != _runId || !_target)
                return;
        }
        _childTime += remaining;
        a->step(static_cast<float>(remaining));
        if (run != _runId || !_target)
            return;
        if (!a->isDone())
            return;
        // The total given to the child is compared with its duration, not just this frame's share.
        // The max keeps a child that ends early from passing on negative time.
        remaining = std::max(0.0, _childTime - a->getDuration());
        // Moves on before stop() is called, so a callback that stops the sequence does not stop
        // this child a second time.
        _childStarted = false;
        ++_current;
        a->stop();
        if (run != _runId || !_target)
            return;
    }
    _finished = true;
}

bool Sequence::isDone() const {
    return _finished;
}

// Turns progress into seconds and plays only the part not yet played: with a duration of 2, going
// from t 0.25 to 0.5 plays 0.5 seconds. At t 1 the slack is added so the last child surely
// finishes.
void Sequence::update(float t) {
    double to = t >= 1 ? _duration + kSeekSlack : t * static_cast<double>(_duration);
    // An ease such as EaseBounceOut can move backwards, but children only run forwards. The
    // sequence is rewound and replayed from zero up to the new time, so instant children on the
    // way run again.
    if (to < _played) {
        if (_childStarted && _current < _actions.size())
            _actions[_current]->stop();
        rewind();
    }
    double delta = to - _played;
    _played = to;
    advance(delta);
}

// --- Spawn
// -----------------------------------------------------------------------------------------------------

Spawn* Spawn::create(FiniteTimeAction* action, ...) {
    va_list args;
    va_start(args, action);
    Vector<FiniteTimeAction*> actions = collect(action, args);
    va_end(args);
    return create(actions);
}

Spawn* Spawn::create(const Vector<FiniteTimeAction*>& actions) {
    return make<Spawn>([&](Spawn* s) {
        // Children run side by side, so the longest sets the duration: 1 and 3 seconds make 3.
        float longest = 0;
        for (FiniteTimeAction* a : actions) {
            a->retain();
            s->_actions.push_back(a);
            longest = std::max(longest, a->getDuration());
        }
        return s->initWithDuration(longest);
    });
}

Spawn* Spawn::createWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second) {
    return groupOfTwo<Spawn>(first, second);
}

Spawn* Spawn::clone() const {
    return cloneGroup<Spawn>(_actions);
}

Spawn::~Spawn() {
    releaseAll(_actions);
}

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    rewind();
}

void Spawn::rewind() {
    _childrenStarted = false;
    _played = 0;
    _finished = _actions.empty();
}

void Spawn::stop() {
    // Children that finished were stopped by advance() and have no target any more, so they are
    // not stopped twice.
    if (_childrenStarted)
        for (FiniteTimeAction* a : _actions)
            if (a->getTarget())
                a->stop();
    _childrenStarted = false;
    ActionInterval::stop();
}

void Spawn::step(float dt) {
    _firstTick = false;
    _elapsed += dt;
    advance(dt);
}

// Starts every child before stepping any, so they all capture the node's state as it was before
// the first step. A finished child is stopped, which clears its target and makes later calls skip
// it: with children of 1 and 3 seconds, only the second is stepped after the first second.
void Spawn::advance(double dt) {
    const unsigned int run = _runId;
    if (!_childrenStarted) {
        _childrenStarted = true;
        for (FiniteTimeAction* a : _actions) {
            a->startWithTarget(_target);
            if (run != _runId || !_target)
                return;
        }
    }
    bool all = true;
    for (FiniteTimeAction* a : _actions) {
        if (!a->getTarget())
            continue;  // finished and stopped earlier
        a->step(static_cast<float>(dt));
        if (run != _runId || !_target)
            return;
        if (a->isDone()) {
            a->stop();
            if (run != _runId || !_target)
                return;
        } else {
            all = false;
        }
    }
    // Reached only if this run is still current. The spawn is done in the same call in which its
    // last child finishes.
    _finished = all;
}

bool Spawn::isDone() const {
    return _finished;
}

void Spawn::update(float t) {
    double to = t >= 1 ? _duration + kSeekSlack : t * static_cast<double>(_duration);
    // Backward progress stops the running children and replays all of them from zero, as
    // Sequence::update() does.
    if (to < _played) {
        for (FiniteTimeAction* a : _actions)
            if (a->getTarget())
                a->stop();
        rewind();
    }
    double delta = to - _played;
    _played = to;
    advance(delta);
}

// --- Repeat
// ----------------------------------------------------------------------------------------------------

Repeat* Repeat::create(FiniteTimeAction* action, unsigned int times) {
    if (!action) {
        log("Repeat::create action is null");
        return nullptr;
    }
    return make<Repeat>([&](Repeat* r) {
        action->retain();
        r->_inner = action;
        r->_times = times;
        // An inner action of 0.5 seconds repeated 4 times lasts 2. With times 0 the repeat counts
        // as done without ever starting the inner action.
        return r->initWithDuration(action->getDuration() * static_cast<float>(times));
    });
}

Repeat* Repeat::clone() const {
    return Repeat::create(_inner->clone(), _times);
}

Repeat::~Repeat() {
    K2D_SAFE_RELEASE(_inner);
}

void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    rewind();
}

// Forgets the finished rounds as well, so a restart plays the full number again.
void Repeat::rewind() {
    _total = 0;
    _childStarted = false;
    _childTime = 0;
    _played = 0;
}

void Repeat::stop() {
    if (_childStarted)
        _inner->stop();
    _childStarted = false;
    ActionInterval::stop();
}

void Repeat::step(float dt) {
    _firstTick = false;
    _elapsed += dt;
    advance(dt);
}

void Repeat::advance(double dt) {
    const unsigned int run = _runId;
    double remaining = dt;
    while (_total < _times) {
        if (!_childStarted) {
            _childStarted = true;
            _childTime = 0;
            _inner->startWithTarget(_target);
            if (run != _runId || !_target)
                return;
        }
        _childTime += remaining;
        _inner->step(static_cast<float>(remaining));
        if (run != _runId || !_target)
            return;
        if (!_inner->isDone())
            return;
        remaining = std::max(0.0, _childTime - _inner->getDuration());
        _childStarted = false;
        // Counted before stop(), so the finished round is already recorded if a callback runs.
        ++_total;
        _inner->stop();
        if (run != _runId || !_target)
            return;
        if (_inner->getDuration() <= 0)
            return;  // a zero-length cycle per frame, never a busy loop
    }
}

bool Repeat::isDone() const {
    return _total >= _times;
}

void Repeat::update(float t) {
    double to = t >= 1 ? _duration + kSeekSlack : t * static_cast<double>(_duration);
    // Rounds cannot be undone, so backward progress starts again from round zero and replays up to
    // the new time.
    if (to < _played) {
        if (_childStarted)
            _inner->stop();
        rewind();
    }
    double delta = to - _played;
    _played = to;
    advance(delta);
}

// --- RepeatForever
// ---------------------------------------------------------------------------------------------

RepeatForever* RepeatForever::create(ActionInterval* action) {
    if (!action) {
        log("RepeatForever::create action is null");
        return nullptr;
    }
    return make<RepeatForever>([&](RepeatForever* r) {
        action->retain();
        r->_inner = action;
        // The duration reported is that of one round; it does not limit the run.
        return r->initWithDuration(action->getDuration());
    });
}

RepeatForever* RepeatForever::clone() const {
    return RepeatForever::create(_inner->clone());
}

RepeatForever::~RepeatForever() {
    K2D_SAFE_RELEASE(_inner);
}

void RepeatForever::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _childStarted = false;
    _childTime = 0;
}

void RepeatForever::stop() {
    if (_childStarted)
        _inner->stop();
    _childStarted = false;
    ActionInterval::stop();
}

// Never sets _done, so ActionInterval::isDone() stays false and the action runs until it is
// removed or stopped. The loop ends when the inner action still has time to run. With rounds of
// 0.5 seconds and frames of 0.3, the second frame finishes a round and puts the extra 0.1 into the
// next, so the rhythm does not drift.
void RepeatForever::step(float dt) {
    _firstTick = false;
    _elapsed += dt;
    const unsigned int run = _runId;
    double remaining = dt;
    for (;;) {
        if (!_childStarted) {
            _childStarted = true;
            _childTime = 0;
            _inner->startWithTarget(_target);
            if (run != _runId || !_target)
                return;
        }
        _childTime += remaining;
        _inner->step(static_cast<float>(remaining));
        if (run != _runId || !_target)
            return;
        if (!_inner->isDone())
            return;
        remaining = std::max(0.0, _childTime - _inner->getDuration());
        _childStarted = false;
        _inner->stop();
        if (run != _runId || !_target)
            return;
        // A zero-length round uses up no time, so without this return the loop would never leave
        // the frame.
        if (_inner->getDuration() <= 0)
            return;
    }
}

// --- easing
// ------------------------------------------------------------------------------------------------------

ActionEase::~ActionEase() {
    K2D_SAFE_RELEASE(_inner);
}

bool ActionEase::initWithAction(ActionInterval* action) {
    if (!action) {
        log("ActionEase::initWithAction action is null");
        return false;
    }
    action->retain();
    _inner = action;
    // The ease lasts as long as the action it wraps; only the pace within that time changes.
    return initWithDuration(action->getDuration());
}

void ActionEase::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // The inner action is started but not stepped from here. The ease keeps the clock, and its
    // update() passes the reshaped progress straight to the inner update().
    _inner->startWithTarget(target);
}

void ActionEase::stop() {
    if (_inner->getTarget())
        _inner->stop();
    ActionInterval::stop();
}

EaseOut* EaseOut::create(ActionInterval* action, float rate) {
    return make<EaseOut>([&](EaseOut* e) {
        e->_rate = rate;
        return e->initWithAction(action);
    });
}

EaseOut* EaseOut::clone() const {
    return EaseOut::create(_inner->clone(), _rate);
}

// A rate above 1 starts fast and slows down: with rate 2, t 0.25 becomes 0.5. The rate must not be
// 0, as it is a divisor.
void EaseOut::update(float t) {
    _inner->update(std::pow(t, 1.0f / _rate));
}

EaseIn* EaseIn::create(ActionInterval* action, float rate) {
    return make<EaseIn>([&](EaseIn* e) {
        e->_rate = rate;
        return e->initWithAction(action);
    });
}

EaseIn* EaseIn::clone() const {
    return EaseIn::create(_inner->clone(), _rate);
}

// A rate above 1 starts slowly and speeds up: with rate 2, t 0.5 becomes 0.25.
void EaseIn::update(float t) {
    _inner->update(std::pow(t, _rate));
}

EaseBounceOut* EaseBounceOut::create(ActionInterval* action) {
    return make<EaseBounceOut>([&](EaseBounceOut* e) { return e->initWithAction(action); });
}

EaseBounceOut* EaseBounceOut::clone() const {
    return EaseBounceOut::create(_inner->clone());
}

// Four parabola pieces that meet at 1, where the bounces touch the end. Between touches the value
// dips to 0.75, then 0.9375, then 0.984375. For example, t 0.5 falls in the second piece: the
// shifted t is about -0.0455, which gives 0.0156 + 0.75, about 0.766.
float EaseBounceOut::bounceTime(float t) {
    if (t < 1 / 2.75f)
        return 7.5625f * t * t;
    if (t < 2 / 2.75f) {
        t -= 1.5f / 2.75f;
        return 7.5625f * t * t + 0.75f;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return 7.5625f * t * t + 0.9375f;
    }
    t -= 2.625f / 2.75f;
    return 7.5625f * t * t + 0.984375f;
}

void EaseBounceOut::update(float t) {
    // Passes exactly 1 at the end instead of a rounded result, since an inner Sequence, Spawn or
    // Repeat adds its finishing slack only when t reaches 1.
    _inner->update(t >= 1 ? 1.0f : bounceTime(t));
}

// --- instant actions
// -----------------------------------------------------------------------------------------

CallFunc* CallFunc::create(const std::function<void()>& func) {
    return make<CallFunc>([&](CallFunc* c) {
        c->_function = func;
        return true;
    });
}

CallFunc* CallFunc::clone() const {
    return CallFunc::create(_function);
}

void CallFunc::update(float) {
    // An empty function is allowed and does nothing.
    if (_function) {
        // A copy: the function may release the last reference to this action.
        std::function<void()> f = _function;
        f();
    }
}

CallFuncN* CallFuncN::create(const std::function<void(Node*)>& func) {
    return make<CallFuncN>([&](CallFuncN* c) {
        c->_function = func;
        return true;
    });
}

CallFuncN* CallFuncN::clone() const {
    return CallFuncN::create(_function);
}

void CallFuncN::update(float) {
    if (_function) {
        // Copied for the same reason as in CallFunc::update(): the function object must outlive
        // the call even if this action is freed during it.
        std::function<void(Node*)> f = _function;
        f(_target);
    }
}

Show* Show::create() {
    return make<Show>([](Show*) { return true; });
}

Show* Show::clone() const {
    return Show::create();
}

void Show::update(float) {
    if (_target)
        _target->setVisible(true);
}

Hide* Hide::create() {
    return make<Hide>([](Hide*) { return true; });
}

Hide* Hide::clone() const {
    return Hide::create();
}

void Hide::update(float) {
    if (_target)
        _target->setVisible(false);
}

Place* Place::create(const Vec2& position) {
    return make<Place>([&](Place* p) {
        p->_position = position;
        return true;
    });
}

Place* Place::clone() const {
    return Place::create(_position);
}

// Sets the position outright. A MoveBy or JumpBy running on the same node takes the change as an
// outside move and goes on from there.
void Place::update(float) {
    if (_target)
        _target->setPosition(_position);
}

RemoveSelf* RemoveSelf::create(bool cleanup) {
    return make<RemoveSelf>([&](RemoveSelf* r) {
        r->_cleanup = cleanup;
        return true;
    });
}

RemoveSelf* RemoveSelf::clone() const {
    return RemoveSelf::create(_cleanup);
}

// Removal may drop the parent's hold on the node. ActionManager::update() keeps a reference of its
// own during the pass, so the node outlives this call when the manager drives it.
void RemoveSelf::update(float) {
    if (_target)
        _target->removeFromParentAndCleanup(_cleanup);
}

}  // namespace korrin2d
