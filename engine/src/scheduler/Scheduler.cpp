// The scheduler. Per-frame updates live in one vector sorted by (priority, order of scheduling); timers in
// another in order of scheduling. Entries are never freed while the scheduler is updating: an unscheduled
// entry is flagged and swept after the pass, so callbacks may (un)schedule anything, themselves included.
// Entries scheduled during a pass start on the next frame.
//
// Timer rule: time accumulates in double precision (so 60 frames of 1/60 s reach exactly one second). A
// timer with interval 0 fires once per frame with the frame's dt. Otherwise the timer catches up: it fires
// as many times as whole intervals have elapsed (several times in one frame only when interval < dt), each
// call receiving the interval; the remainder carries over, so a 1 s timer never drifts. A delay comes
// before the first fire (which receives the delay).
#include "korrin2d/scheduler/Scheduler.h"

#include <algorithm>
#include <unordered_map>

#include "korrin2d/base/Log.h"
#include "korrin2d/director/Director.h"
#include "korrin2d/director/Transition.h"
#include "korrin2d/scene/Node.h"
#include "korrin2d/scene/Scene.h"

namespace korrin2d {

namespace {

// A per-frame callback. `order` breaks ties between equal priorities, so those run in the order
// they were scheduled. `paused` repeats the flag of the target's record, which spares the update
// loop a map lookup.
struct UpdateEntry {
    Scheduler::SchedulerFunc callback;
    void* target = nullptr;
    int priority = 0;
    unsigned long long order = 0;
    bool paused = false;
    bool removed = false;
};

// A timer is bound either to a selector or to a callback with a key; `fire` and `findTimer` tell
// the two kinds apart by whether `selector` is null.
struct Timer {
    Scheduler::SchedulerFunc callback;
    SEL_SCHEDULE selector = nullptr;
    void* target = nullptr;
    std::string key;
    float interval = 0;
    unsigned int repeat = 0;
    float delay = 0;
    double elapsed = 0;
    bool useDelay = false;
    unsigned int timesExecuted = 0;
    bool paused = false;
    bool removed = false;

    bool forever() const { return repeat == Scheduler::REPEAT_FOREVER; }
    // `repeat` counts the runs after the first: with repeat 0 the timer is exhausted at
    // timesExecuted 1, with repeat 2 at 3.
    bool exhausted() const { return !forever() && timesExecuted > repeat; }
};

// What one target has scheduled. The pointers are borrowed from the vectors in Impl, and entries
// flagged as removed are no longer listed here. The record is dropped with its last entry, and the
// pause state goes with it.
struct TargetRecord {
    bool paused = false;
    UpdateEntry* update = nullptr;
    std::vector<Timer*> timers;
};

bool updateBefore(const UpdateEntry* a, const UpdateEntry* b) {
    if (a->priority != b->priority)
        return a->priority < b->priority;
    return a->order < b->order;
}

}  // namespace

// Owns the entries through its four vectors; `targets` only points into them. The pending vectors
// fill up during a pass and are emptied by `sweep`.
struct Scheduler::Impl {
    std::vector<UpdateEntry*> updates;  // sorted; may hold removed entries until swept
    std::vector<Timer*> timers;         // in scheduling order; may hold removed timers until swept
    std::vector<UpdateEntry*> pendingUpdates;
    std::vector<Timer*> pendingTimers;
    std::unordered_map<void*, TargetRecord> targets;
    unsigned long long nextOrder = 0;
    bool updating = false;
    bool dirty = false;

    ~Impl() {
        for (auto* e : updates)
            delete e;
        for (auto* e : pendingUpdates)
            delete e;
        for (auto* t : timers)
            delete t;
        for (auto* t : pendingTimers)
            delete t;
    }

    // The returned reference survives the adding of other targets, since an unordered_map does not
    // move its elements, but it dangles once the record is dropped.
    TargetRecord& record(void* target, bool paused) {
        auto it = targets.find(target);
        if (it == targets.end()) {
            TargetRecord& rec = targets[target];
            rec.paused = paused;
            return rec;
        }
        // The latest call decides: scheduling with paused = false runs at once, as the header promises.
        setPaused(it->second, paused);
        return it->second;
    }

    static void setPaused(TargetRecord& rec, bool paused) {
        rec.paused = paused;
        if (rec.update)
            rec.update->paused = paused;
        for (Timer* t : rec.timers)
            t->paused = paused;
    }

    void dropRecordIfEmpty(void* target) {
        auto it = targets.find(target);
        if (it != targets.end() && !it->second.update && it->second.timers.empty())
            targets.erase(it);
    }

    // An insert into `updates` during a pass would shift elements under the running index, and an
    // entry could run twice in one frame.
    void insertUpdate(UpdateEntry* entry) {
        if (updating) {
            pendingUpdates.push_back(entry);
            return;
        }
        // The entry lands behind those of its own priority: among -1, 0 and 5, a new 0 goes
        // between 0 and 5. Removed entries keep their priority and order, so the vector stays
        // sorted with them in it.
        auto pos = std::upper_bound(updates.begin(), updates.end(), entry, updateBefore);
        updates.insert(pos, entry);
    }

    void insertTimer(Timer* timer) {
        if (updating)
            pendingTimers.push_back(timer);
        else
            timers.push_back(timer);
    }

    // Flags the timer and takes it out of its target's record; `sweep` frees it later. findTimer
    // no longer sees it, so the same key can be scheduled again at once as a new Timer. This may
    // erase the record, so a caller must not use a reference to it afterwards.
    void removeTimer(Timer* timer) {
        timer->removed = true;
        dirty = true;
        auto it = targets.find(timer->target);
        if (it != targets.end()) {
            auto& list = it->second.timers;
            list.erase(std::remove(list.begin(), list.end(), timer), list.end());
            dropRecordIfEmpty(timer->target);
        }
    }

    void removeUpdate(UpdateEntry* entry) {
        entry->removed = true;
        dirty = true;
        auto it = targets.find(entry->target);
        if (it != targets.end() && it->second.update == entry) {
            it->second.update = nullptr;
            dropRecordIfEmpty(entry->target);
        }
    }

    // Searches by key when `key` is given, otherwise by selector. The null test keeps selector
    // timers, whose key is empty, out of a search by key.
    Timer* findTimer(void* target, const std::string* key, SEL_SCHEDULE selector) const {
        auto it = targets.find(target);
        if (it == targets.end())
            return nullptr;
        for (Timer* t : it->second.timers) {
            if (key ? (!t->selector && t->key == *key) : (t->selector == selector))
                return t;
        }
        return nullptr;
    }

    // Moves entries scheduled during the pass into place and frees the removed ones.
    void sweep() {
        if (dirty) {
            auto deadUpdate = [](UpdateEntry* e) {
                if (!e->removed)
                    return false;
                delete e;
                return true;
            };
            // Dead entries go before the pending ones are merged, so one that was scheduled and
            // unscheduled in the same pass never reaches the main vectors. The predicate deletes
            // as it tests, which works because remove_if applies it exactly once to each element.
            updates.erase(std::remove_if(updates.begin(), updates.end(), deadUpdate), updates.end());
            pendingUpdates.erase(std::remove_if(pendingUpdates.begin(), pendingUpdates.end(), deadUpdate),
                                 pendingUpdates.end());
            auto deadTimer = [](Timer* t) {
                if (!t->removed)
                    return false;
                delete t;
                return true;
            };
            timers.erase(std::remove_if(timers.begin(), timers.end(), deadTimer), timers.end());
            pendingTimers.erase(std::remove_if(pendingTimers.begin(), pendingTimers.end(), deadTimer),
                                pendingTimers.end());
            dirty = false;
        }
        // The pending list is in scheduling order, not sorted by priority, so each entry has to
        // find its own place.
        for (UpdateEntry* e : pendingUpdates) {
            auto pos = std::upper_bound(updates.begin(), updates.end(), e, updateBefore);
            updates.insert(pos, e);
        }
        pendingUpdates.clear();
        timers.insert(timers.end(), pendingTimers.begin(), pendingTimers.end());
        pendingTimers.clear();
    }

    // Runs the timer once and retires it after its last run. If the callback unschedules its own
    // timer, the object still exists until `sweep`, and the `removed` test keeps it from being
    // removed twice.
    void fire(Timer* t, float dt) {
        ++t->timesExecuted;
        if (t->selector)
            (static_cast<Ref*>(t->target)->*(t->selector))(dt);
        else
            t->callback(dt);
        if (!t->removed && t->exhausted())
            removeTimer(t);
    }

    // Advances one timer by a frame. With delay 0.5, interval 0.25 and frames of 0.375 s, the
    // first frame leaves `elapsed` at 0.375 and does not fire. The second reaches 0.75, fires with
    // 0.5 and keeps 0.25, which is enough for the loop to fire once more with 0.25 and end at 0.
    void tick(Timer* t, float dt) {
        if (t->useDelay) {
            t->elapsed += dt;
            if (t->elapsed < t->delay)
                return;
            // What is left of this frame's time counts toward the next fire.
            t->elapsed -= t->delay;
            t->useDelay = false;
            fire(t, t->delay);
            if (t->interval <= 0) {
                t->elapsed = 0;
                return;
            }
        } else if (t->interval <= 0) {
            fire(t, dt);
            return;
        } else {
            t->elapsed += dt;
        }
        // The flags are read again before each fire, because the previous callback may have paused
        // or unscheduled the timer, or its run may have been the last.
        while (!t->removed && !t->paused && t->elapsed >= t->interval) {
            t->elapsed -= t->interval;
            fire(t, t->interval);
        }
    }
};

Scheduler::Scheduler() : _impl(new Impl) {}

Scheduler::~Scheduler() = default;

// Updates run first, by priority, and timers after them. An entry unscheduled by an earlier
// callback of the same pass is skipped through its flag. Paused timers are not ticked, so they
// gather no time.
void Scheduler::update(float dt) {
    Impl& im = *_impl;
    im.updating = true;
    // New entries go to the pending lists while updating, so these sizes stay fixed during the pass.
    for (size_t i = 0; i < im.updates.size(); ++i) {
        UpdateEntry* e = im.updates[i];
        if (!e->removed && !e->paused)
            e->callback(dt);
    }
    for (size_t i = 0; i < im.timers.size(); ++i) {
        Timer* t = im.timers[i];
        if (!t->removed && !t->paused)
            im.tick(t, dt);
    }
    im.updating = false;
    im.sweep();
}

// Scheduling a key that the target already has changes only the interval and the pause state; the
// callback, repeat count, delay and gathered time of the existing timer stay. `target` serves
// purely as an identity here and is not dereferenced.
void Scheduler::schedule(const SchedulerFunc& callback, void* target, float interval, unsigned int repeat,
                         float delay, bool paused, const std::string& key) {
    if (!callback || !target || key.empty()) {
        log("Scheduler::schedule needs a callback, a target and a key (key \"%s\")", key.c_str());
        return;
    }
    Impl& im = *_impl;
    TargetRecord& rec = im.record(target, paused);
    if (Timer* existing = im.findTimer(target, &key, nullptr)) {
        existing->interval = interval;
        return;
    }
    auto* t = new Timer;
    t->callback = callback;
    t->target = target;
    t->key = key;
    t->interval = interval;
    t->repeat = repeat;
    t->delay = delay;
    // Without a delay the first fire comes after one whole interval, or on the first tick when the
    // interval is 0.
    t->useDelay = delay > 0;
    t->paused = rec.paused;
    rec.timers.push_back(t);
    im.insertTimer(t);
}

void Scheduler::schedule(const SchedulerFunc& callback, void* target, float interval, bool paused,
                         const std::string& key) {
    schedule(callback, target, interval, REPEAT_FOREVER, 0.0f, paused, key);
}

// Follows the same rules with the selector as the identity. The scheduler takes no reference to
// the target, so the target has to be unscheduled before it is destroyed.
void Scheduler::schedule(SEL_SCHEDULE selector, Ref* target, float interval, unsigned int repeat, float delay,
                         bool paused) {
    if (!selector || !target) {
        log("Scheduler::schedule needs a selector and a target");
        return;
    }
    Impl& im = *_impl;
    TargetRecord& rec = im.record(target, paused);
    if (Timer* existing = im.findTimer(target, nullptr, selector)) {
        existing->interval = interval;
        return;
    }
    auto* t = new Timer;
    t->selector = selector;
    t->target = target;
    t->interval = interval;
    t->repeat = repeat;
    t->delay = delay;
    t->useDelay = delay > 0;
    t->paused = rec.paused;
    rec.timers.push_back(t);
    im.insertTimer(t);
}

void Scheduler::schedule(SEL_SCHEDULE selector, Ref* target, float interval, bool paused) {
    schedule(selector, target, interval, REPEAT_FOREVER, 0.0f, paused);
}

void Scheduler::unschedule(const std::string& key, void* target) {
    if (Timer* t = _impl->findTimer(target, &key, nullptr))
        _impl->removeTimer(t);
}

void Scheduler::unschedule(SEL_SCHEDULE selector, Ref* target) {
    if (Timer* t = _impl->findTimer(target, nullptr, selector))
        _impl->removeTimer(t);
}

bool Scheduler::isScheduled(const std::string& key, void* target) const {
    return _impl->findTimer(target, &key, nullptr) != nullptr;
}

bool Scheduler::isScheduled(SEL_SCHEDULE selector, Ref* target) const {
    return _impl->findTimer(target, nullptr, selector) != nullptr;
}

// A target has at most one update. Scheduling it again with the same priority keeps the existing
// entry and its callback; only the pause state, already applied by `record`, can change.
void Scheduler::scheduleUpdateFunc(const SchedulerFunc& callback, void* target, int priority, bool paused) {
    if (!callback || !target) {
        log("Scheduler::scheduleUpdate needs a callback and a target");
        return;
    }
    Impl& im = *_impl;
    TargetRecord& rec = im.record(target, paused);
    if (rec.update) {
        if (rec.update->priority == priority)
            return;
        // A new priority moves the entry: it runs among its new peers from the next frame.
        im.removeUpdate(rec.update);
        // removeUpdate may have erased the record, so `rec` must not be used any more. The second
        // call looks the record up afresh, finds no update in it and creates the new entry.
        return scheduleUpdateFunc(callback, target, priority, paused);
    }
    auto* e = new UpdateEntry;
    e->callback = callback;
    e->target = target;
    e->priority = priority;
    e->order = im.nextOrder++;
    e->paused = rec.paused;
    rec.update = e;
    im.insertUpdate(e);
}

void Scheduler::unscheduleUpdate(void* target) {
    auto it = _impl->targets.find(target);
    if (it != _impl->targets.end() && it->second.update)
        _impl->removeUpdate(it->second.update);
}

bool Scheduler::hasUpdate(void* target) const {
    auto it = _impl->targets.find(target);
    return it != _impl->targets.end() && it->second.update;
}

void Scheduler::unscheduleAllForTarget(void* target) {
    Impl& im = *_impl;
    auto it = im.targets.find(target);
    if (it == im.targets.end())
        return;
    // Works on copies, since removeTimer edits the record's list and the record itself disappears
    // with its last entry.
    std::vector<Timer*> timers = it->second.timers;
    UpdateEntry* update = it->second.update;
    for (Timer* t : timers)
        im.removeTimer(t);
    if (update)
        im.removeUpdate(update);
}

// Flags the entries directly and drops all records at once. During a pass the freeing is left to
// the `sweep` at the end of `update`, because the loops there still walk the vectors.
void Scheduler::unscheduleAll() {
    Impl& im = *_impl;
    for (UpdateEntry* e : im.updates)
        e->removed = true;
    for (UpdateEntry* e : im.pendingUpdates)
        e->removed = true;
    for (Timer* t : im.timers)
        t->removed = true;
    for (Timer* t : im.pendingTimers)
        t->removed = true;
    im.targets.clear();
    im.dirty = true;
    if (!im.updating)
        im.sweep();
}

// Has no effect on a target with nothing scheduled: no record is made, so a later schedule call
// decides with its own `paused` argument.
void Scheduler::pauseTarget(void* target) {
    auto it = _impl->targets.find(target);
    if (it != _impl->targets.end())
        Impl::setPaused(it->second, true);
}

void Scheduler::resumeTarget(void* target) {
    auto it = _impl->targets.find(target);
    if (it != _impl->targets.end())
        Impl::setPaused(it->second, false);
}

bool Scheduler::isTargetPaused(void* target) const {
    auto it = _impl->targets.find(target);
    return it != _impl->targets.end() && it->second.paused;
}

void Scheduler::performFunctionInMainThread(std::function<void()> function) {
    if (!function)
        return;
    std::lock_guard<std::mutex> lock(_performMutex);
    _functionsToPerform.push_back(std::move(function));
}

// Decides whether guarded work may still run. A target that is not a node passes as long as it
// exists. A node has to be running and, when its root is a scene, that scene must be the one shown
// or the one a running transition brings in. A node of the outgoing scene is refused.
bool Scheduler::isGuardedTargetLive(const WeakRef<Ref>& owner) {
    Ref* object = owner.get();
    if (!object)
        return false;
    auto* node = dynamic_cast<Node*>(object);
    if (!node)
        return true;
    if (!node->isRunning())  // taken off its scene, or never shown
        return false;
    Node* root = node;
    while (root->getParent())
        root = root->getParent();
    auto* scene = dynamic_cast<Scene*>(root);
    if (!scene)
        return true;
    Scene* running = Director::getInstance()->getRunningScene();
    if (scene == running)
        return true;
    if (auto* transition = dynamic_cast<TransitionScene*>(running))
        return scene == transition->getInScene();
    return false;
}

// The target is checked when the function's turn comes, not when it is posted, so a change in
// between is noticed. `what` is copied into `label` because the caller's buffer may be gone by
// then.
void Scheduler::performFunctionInMainThread(WeakRef<Ref> owner, std::function<void()> function,
                                            const char* what) {
    if (!function)
        return;
    std::string label = what ? what : "";
    performFunctionInMainThread([owner = std::move(owner), function = std::move(function), label]() {
        if (isGuardedTargetLive(owner)) {
            function();
            return;
        }
        log("Scheduler::performFunctionInMainThread dropped %s: its %s",
            label.empty() ? "work" : label.c_str(),
            owner.get() ? "screen is no longer shown" : "target was freed");
    });
}

// The batch is swapped out under the lock and run without it. A function may therefore post
// another, which takes the same mutex and would deadlock if it were still held.
void Scheduler::runFunctionsToBePerformedInMainThread() {
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard<std::mutex> lock(_performMutex);
        batch.swap(_functionsToPerform);
    }
    // Functions posted from here on land in the fresh queue and wait for the next frame.
    for (auto& fn : batch)
        fn();
}

// Counts the queue only; functions of a batch that is already running are not included.
size_t Scheduler::pendingMainThreadFunctions() const {
    std::lock_guard<std::mutex> lock(_performMutex);
    return _functionsToPerform.size();
}

}  // namespace korrin2d
