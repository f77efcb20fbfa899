// The scheduler: per-frame updates ordered by priority, timed callbacks (interval, repeat, delay), one-shots,
// and the perform-on-main-thread queue. Everything but performFunctionInMainThread is main-thread only.
//
// A target's callbacks run only while the target is not paused. Nodes schedule themselves paused while they
// are not running and resume on enter (see Node); callers that schedule directly with paused = false run at
// once. Callbacks may schedule and unschedule (themselves included) while the scheduler is updating.
#pragma once

#include <climits>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "korrin2d/base/Ref.h"
#include "korrin2d/base/WeakRef.h"

namespace korrin2d {

class Ref;
typedef void (Ref::*SEL_SCHEDULE)(float);
#define schedule_selector(_SELECTOR) static_cast<::korrin2d::SEL_SCHEDULE>(&_SELECTOR)

class Scheduler : public Ref {
public:
    static constexpr unsigned int REPEAT_FOREVER = UINT_MAX - 1;
    using SchedulerFunc = std::function<void(float)>;

    Scheduler();
    ~Scheduler() override;

    // One frame: per-frame updates (lower priority value first, then in order of scheduling), then timers.
    void update(float dt);

    // Timers. `repeat` counts the runs after the first (REPEAT_FOREVER for no end); `delay` comes before the
    // first run; interval 0 runs every frame. Scheduling an existing key/selector again updates its interval.
    void schedule(const SchedulerFunc& callback, void* target, float interval, unsigned int repeat,
                  float delay, bool paused, const std::string& key);
    void schedule(const SchedulerFunc& callback, void* target, float interval, bool paused,
                  const std::string& key);
    void schedule(SEL_SCHEDULE selector, Ref* target, float interval, unsigned int repeat, float delay,
                  bool paused);
    void schedule(SEL_SCHEDULE selector, Ref* target, float interval, bool paused);
    void unschedule(const std::string& key, void* target);
    void unschedule(SEL_SCHEDULE selector, Ref* target);
    bool isScheduled(const std::string& key, void* target) const;
    bool isScheduled(SEL_SCHEDULE selector, Ref* target) const;

    // Per-frame update calling target->update(dt).
    template <class T>
    void scheduleUpdate(T* target, int priority, bool paused) {
        scheduleUpdateFunc([target](float dt) { target->update(dt); }, target, priority, paused);
    }
    void scheduleUpdateFunc(const SchedulerFunc& callback, void* target, int priority, bool paused);
    void unscheduleUpdate(void* target);
    bool hasUpdate(void* target) const;

    void unscheduleAllForTarget(void* target);
    void unscheduleAll();

    void pauseTarget(void* target);
    void resumeTarget(void* target);
    bool isTargetPaused(void* target) const;

    // Thread-safe: queues `function` for the main thread. The queue is drained once at the start of each
    // frame; functions posted while draining run on the next frame.
    void performFunctionInMainThread(std::function<void()> function);
    // The guarded form, for work posted for an object: at the drain `function` runs only while `owner`
    // lives and, when the owner is a node, only while it is running and, on a scene (a screen or a popup),
    // while that scene is the running one (during a transition, the incoming one): work never acts on a
    // freed, removed or replaced screen. A manager node marked running on no scene only has to live. Dropped
    // work leaves a log line naming `what`. Make the weak reference on the main thread, where the owner is
    // made, and post from any thread.
    void performFunctionInMainThread(WeakRef<Ref> owner, std::function<void()> function,
                                     const char* what = "");
    // Whether `owner` would still receive guarded work now (main thread).
    static bool isGuardedTargetLive(const WeakRef<Ref>& owner);
    void runFunctionsToBePerformedInMainThread();
    size_t pendingMainThreadFunctions() const;

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
    mutable std::mutex _performMutex;
    std::vector<std::function<void()>> _functionsToPerform;
};

}  // namespace korrin2d
