// The action kinds. Each `create` returns an autoreleased action; `clone()` copies the configuration.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "korrin2d/actions/Action.h"
#include "korrin2d/base/Vector.h"

namespace korrin2d {

// Builds concrete actions on the bases in Action.h. Simple intervals read the node's values in
// startWithTarget and apply a progress t in update, while instants do their work in a single
// update. Composites take over step as well, because they must hand real time, including
// leftovers, to inner actions they own through raw pointers. Eases keep the inherited step and
// only reshape t before passing it inward. Since an action may be run again, state gathered during
// one run must be set anew by startWithTarget. Kinds that neither declare nor inherit an override
// of reverse() return nullptr from it.
class SpriteFrame;

class MoveBy : public ActionInterval {
public:
    static MoveBy* create(float duration, const Vec2& delta);
    MoveBy* clone() const override;
    MoveBy* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    Vec2 _delta, _startPosition, _previousPosition;
};

// Has no update of its own, so MoveBy::update moves the node and knows only a delta. The delta has
// to be worked out from _endPosition at each start, when the node's position is known: from (10,
// 0) to an end of (50, 0) it is (40, 0).
class MoveTo : public MoveBy {
public:
    static MoveTo* create(float duration, const Vec2& position);
    MoveTo* clone() const override;
    void startWithTarget(Node* target) override;

protected:
    Vec2 _endPosition;
};

class ScaleTo : public ActionInterval {
public:
    static ScaleTo* create(float duration, float scale);
    static ScaleTo* create(float duration, float scaleX, float scaleY);
    ScaleTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    // The end values are configuration; the start and delta values belong to one run and depend on
    // the node's scale when that run begins.
    float _startX = 1, _startY = 1, _endX = 1, _endY = 1, _deltaX = 0, _deltaY = 0;
};

// Shares ScaleTo::update, which works towards an absolute end scale, so startWithTarget must turn
// the factor into one. A node at scale 2 with a factor of 1.5 ends at 3.
class ScaleBy : public ScaleTo {
public:
    static ScaleBy* create(float duration, float scale);
    static ScaleBy* create(float duration, float scaleX, float scaleY);
    ScaleBy* clone() const override;
    ScaleBy* reverse() const override;
    void startWithTarget(Node* target) override;
};

class RotateTo : public ActionInterval {
public:
    static RotateTo* create(float duration, float degrees);
    RotateTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    // _dst is the configured angle; _start and _diff can only be known once there is a target, so
    // they are per-run values.
    float _dst = 0, _start = 0, _diff = 0;
};

class RotateBy : public ActionInterval {
public:
    static RotateBy* create(float duration, float deltaDegrees);
    RotateBy* clone() const override;
    RotateBy* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    float _delta = 0, _start = 0;
};

class FadeTo : public ActionInterval {
public:
    static FadeTo* create(float duration, unsigned char opacity);
    FadeTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    unsigned char _toOpacity = 0, _fromOpacity = 0;
};

// Adds neither fields nor an update: it is a FadeTo with a preset opacity. clone is overridden so
// that a copy keeps this type.
class FadeIn : public FadeTo {
public:
    static FadeIn* create(float duration);
    FadeIn* clone() const override;
};

class FadeOut : public FadeTo {
public:
    static FadeOut* create(float duration);
    FadeOut* clone() const override;
};

class JumpBy : public ActionInterval {
public:
    static JumpBy* create(float duration, const Vec2& position, float height, int jumps);
    JumpBy* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    Vec2 _startPosition, _delta, _previousPosition;
    float _height = 0;
    int _jumps = 1;
};

// Relates to JumpBy as MoveTo does to MoveBy: the inherited update needs a delta, which depends on
// where the node stands when the jump starts.
class JumpTo : public JumpBy {
public:
    static JumpTo* create(float duration, const Vec2& position, float height, int jumps);
    JumpTo* clone() const override;
    void startWithTarget(Node* target) override;

protected:
    Vec2 _endPosition;
};

class DelayTime : public ActionInterval {
public:
    static DelayTime* create(float duration);
    DelayTime* clone() const override;
    // Nothing to apply; the inherited interval clock alone makes the time pass. Between a 0.5 s
    // move and a 0.5 s fade, a delay of 1 s makes a Sequence of 2 s.
    void update(float) override {}
};

// Runs its actions one after the other; its duration is their sum.
class Sequence : public ActionInterval {
public:
    // The list ends with nullptr.
    static Sequence* create(FiniteTimeAction* action, ...);
    static Sequence* create(const Vector<FiniteTimeAction*>& actions);
    static Sequence* createWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second);
    Sequence* clone() const override;
    ~Sequence() override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    bool isDone() const override;
    // Seeks to t (used when an ease drives the sequence); stepping uses step().
    void update(float t) override;

protected:
    // Spends dt on the current action and passes what is left to the next. With actions of 0.3 s
    // and 0.5 s, a first step of 0.4 s finishes the first and puts 0.1 s into the second.
    void advance(double dt);
    void rewind();
    // A std::vector of raw pointers does not touch reference counts, so the retain on each action
    // and the matching release in the destructor must be done by hand.
    std::vector<FiniteTimeAction*> _actions;
    size_t _current = 0;
    // An inner action is started when it is reached, not with the sequence, so that it reads the
    // node as the earlier actions left it.
    bool _childStarted = false;
    double _childTime = 0;
    double _played = 0;
    bool _finished = false;
};

// Runs its actions together; its duration is the longest.
class Spawn : public ActionInterval {
public:
    // Like Sequence::create, a variadic call carries no count, so the list must end with nullptr.
    static Spawn* create(FiniteTimeAction* action, ...);
    static Spawn* create(const Vector<FiniteTimeAction*>& actions);
    static Spawn* createWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second);
    Spawn* clone() const override;
    ~Spawn() override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    bool isDone() const override;
    void update(float t) override;

protected:
    void advance(double dt);
    void rewind();
    std::vector<FiniteTimeAction*> _actions;
    // One flag serves the whole list, since the actions start together; Sequence tracks only its
    // current one.
    bool _childrenStarted = false;
    double _played = 0;
    bool _finished = false;
};

class Repeat : public ActionInterval {
public:
    // Accepts instants too, unlike RepeatForever::create, whose parameter type admits only
    // intervals.
    static Repeat* create(FiniteTimeAction* action, unsigned int times);
    Repeat* clone() const override;
    ~Repeat() override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    bool isDone() const override;
    void update(float t) override;

protected:
    void advance(double dt);
    void rewind();
    FiniteTimeAction* _inner = nullptr;
    unsigned int _times = 1, _total = 0;
    bool _childStarted = false;
    double _childTime = 0;
    double _played = 0;
};

// Never done; restarts its inner action each time it ends (carrying over the extra time). An inner action
// of zero duration runs once per frame.
class RepeatForever : public ActionInterval {
public:
    static RepeatForever* create(ActionInterval* action);
    RepeatForever* clone() const override;
    ~RepeatForever() override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    // The action manager releases actions when they finish, so this one stays until it is removed
    // or its node is destroyed.
    bool isDone() const override { return false; }
    // Empty, so wrapping this in an ease animates nothing: an ease reaches its inner action
    // through update, and the inner action here is driven by step alone.
    void update(float t) override {}
    ActionInterval* getInnerAction() const { return _inner; }

protected:
    ActionInterval* _inner = nullptr;
    bool _childStarted = false;
    double _childTime = 0;
};

// Easing: drives the inner action through update(f(t)). Meant for the simple interval actions (move,
// scale, rotate, fade, jump); a composite inside seeks forward to the eased time.
class ActionEase : public ActionInterval {
public:
    ~ActionEase() override;
    void startWithTarget(Node* target) override;
    void stop() override;
    ActionInterval* getInnerAction() const { return _inner; }

protected:
    // Shared set-up for the create methods of the eases; this class has no clone and so cannot be
    // instantiated itself.
    bool initWithAction(ActionInterval* action);
    ActionInterval* _inner = nullptr;
};

// t' = t^(1/rate)
class EaseOut : public ActionEase {
public:
    // The rate must be above 0 because the exponent is 1/rate. At rate 2, t = 0.25 becomes 0.5, so
    // the inner action is halfway after a quarter of the time; 0 and 1 map to themselves.
    static EaseOut* create(ActionInterval* action, float rate);
    EaseOut* clone() const override;
    void update(float t) override;

protected:
    float _rate = 1;
};

class EaseIn : public ActionEase {
public:
    static EaseIn* create(ActionInterval* action, float rate);
    EaseIn* clone() const override;
    void update(float t) override;

protected:
    float _rate = 1;
};

class EaseBounceOut : public ActionEase {
public:
    static EaseBounceOut* create(ActionInterval* action);
    EaseBounceOut* clone() const override;
    void update(float t) override;
    // Static and dependent on t alone, so the curve can be used without an action.
    static float bounceTime(float t);
};

class CallFunc : public ActionInstant {
public:
    static CallFunc* create(const std::function<void()>& func);
    CallFunc* clone() const override;
    void update(float t) override;

protected:
    // Whatever the function captures by value lives as long as this action does; anything captured
    // by reference or raw pointer must outlive the action's last run.
    std::function<void()> _function;
};

// The function is handed a node when it runs, so clones on different nodes can share one function
// without capturing any of them.
class CallFuncN : public ActionInstant {
public:
    static CallFuncN* create(const std::function<void(Node*)>& func);
    CallFuncN* clone() const override;
    void update(float t) override;

protected:
    std::function<void(Node*)> _function;
};

class Show : public ActionInstant {
public:
    static Show* create();
    Show* clone() const override;
    void update(float t) override;
};

class Hide : public ActionInstant {
public:
    static Hide* create();
    Hide* clone() const override;
    void update(float t) override;
};

class Place : public ActionInstant {
public:
    static Place* create(const Vec2& position);
    Place* clone() const override;
    void update(float t) override;

protected:
    Vec2 _position;
};

// The node may be freed while this runs, so later code must not touch the target unless something
// else retains it.
class RemoveSelf : public ActionInstant {
public:
    static RemoveSelf* create(bool cleanup = true);
    RemoveSelf* clone() const override;
    void update(float t) override;

protected:
    bool _cleanup = true;
};

// Frames of a sprite animation. restoreOriginalFrame puts the sprite's frame from before the animation back
// when the animation ends (each loop end when repeated).
class Animation : public Ref {
public:
    static Animation* create();
    static Animation* createWithSpriteFrames(const Vector<SpriteFrame*>& frames, float delayPerUnit = 0,
                                             unsigned int loops = 1);
    void addSpriteFrame(SpriteFrame* frame);
    // Adds the whole picture as a frame; a missing file adds nothing and logs.
    void addSpriteFrameWithFile(const std::string& filename);
    void setDelayPerUnit(float delay) { _delayPerUnit = delay; }
    float getDelayPerUnit() const { return _delayPerUnit; }
    void setLoops(unsigned int loops) { _loops = loops; }
    unsigned int getLoops() const { return _loops; }
    void setRestoreOriginalFrame(bool restore) { _restoreOriginalFrame = restore; }
    bool getRestoreOriginalFrame() const { return _restoreOriginalFrame; }
    const Vector<SpriteFrame*>& getFrames() const { return _frames; }
    // Covers one pass and ignores _loops: 8 frames at 0.1 s give 0.8 s even with 3 loops. With the
    // default delay of 0 the result is 0 however many frames there are.
    float getDuration() const { return _delayPerUnit * static_cast<float>(_frames.size()); }

private:
    Vector<SpriteFrame*> _frames;
    float _delayPerUnit = 0;
    unsigned int _loops = 1;
    bool _restoreOriginalFrame = false;
};

// Plays an Animation on a Sprite target.
class Animate : public ActionInterval {
public:
    static Animate* create(Animation* animation);
    Animate* clone() const override;
    ~Animate() override;
    // The parameter is a plain Node, so the compiler does not enforce that the target is a Sprite;
    // the caller must.
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    Animation* getAnimation() const { return _animation; }

protected:
    Animation* _animation = nullptr;
    // The frame shown before the run, needed for restoreOriginalFrame; it must be taken before the
    // first animation frame replaces it.
    SpriteFrame* _originalFrame = nullptr;
    // Progress through the frames and loops of the current run, which a restart has to begin again
    // from zero.
    int _nextFrame = 0;
    unsigned int _executedLoops = 0;
};

}  // namespace korrin2d
