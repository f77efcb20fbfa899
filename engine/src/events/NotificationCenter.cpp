/*
 * Delivers named notifications synchronously, in registration order, to target and selector pairs.
 * Removal only marks an entry; compactLocked erases marked entries once no post is running, so the
 * indexes used by a post stay valid. One recursive mutex guards the list and stays held while
 * selectors run: a selector may add, remove or post on its own thread, while other threads wait.
 */
#include "korrin2d/events/NotificationCenter.h"

#include <algorithm>

#include "korrin2d/base/Log.h"
#include "korrin2d/base/ProcessState.h"

namespace korrin2d {

namespace {
std::function<void(const std::string&)>& postObserver() {
    static std::function<void(const std::string&)> observer;
    return observer;
}
}  // namespace

void NotificationCenter::setPostObserver(std::function<void(const std::string&)> observer) {
    postObserver() = std::move(observer);
}

NotificationCenter* NotificationCenter::getInstance() {
    // Never destroyed: observers may be removed by static destructors at process end.
    static NotificationCenter* instance = new NotificationCenter();
    static ProcessStateOnce once;
    once.ensure("NotificationCenter", [] { instance->removeEverything(); });
    return instance;
}

void NotificationCenter::addObserver(Ref* target, SEL_CallFuncO selector, const std::string& name,
                                     Ref* sender) {
    if (!target || !selector) {
        log("NotificationCenter::addObserver needs a target and a selector (%s)", name.c_str());
        return;
    }
    std::lock_guard<std::recursive_mutex> lock(_mutex);
    for (const Observer& o : _observers) {
        // Only target and name identify a duplicate, so a second add with another selector or
        // sender is ignored. The alive check lets a new object register when it reuses a freed
        // target's address.
        if (!o.removed && o.target == target && o.name == name && o.alive.get() == target)
            return;
    }
    _observers.push_back(Observer{target, WeakRef<Ref>(target), selector, name, sender, false});
}

void NotificationCenter::removeObserver(Ref* target, const std::string& name) {
    std::lock_guard<std::recursive_mutex> lock(_mutex);
    for (Observer& o : _observers) {
        if (o.target == target && o.name == name)
            o.removed = true;
    }
    compactLocked();
}

int NotificationCenter::removeAllObservers(Ref* target) {
    std::lock_guard<std::recursive_mutex> lock(_mutex);
    int count = 0;
    for (Observer& o : _observers) {
        if (!o.removed && o.target == target) {
            o.removed = true;
            ++count;
        }
    }
    compactLocked();
    return count;
}

void NotificationCenter::postNotification(const std::string& name) {
    postNotification(name, nullptr);
}

void NotificationCenter::postNotification(const std::string& name, Ref* sender) {
    // Called before the lock is taken, and even when nobody observes the name.
    if (postObserver())
        postObserver()(name);
    std::lock_guard<std::recursive_mutex> lock(_mutex);
    ++_posting;
    // Index loop over the count at the start: observers added meanwhile wait for the next post, and the
    // vector is not compacted while any post is running.
    const size_t count = _observers.size();
    for (size_t i = 0; i < count; ++i) {
        // A copy, because a selector that adds an observer may reallocate the vector. Taking it at
        // each turn also picks up removals made by earlier selectors in this post.
        Observer o = _observers[i];
        if (o.removed || o.name != name)
            continue;
        // An entry without a sender hears every post of its name; one with a sender skips posts
        // from others or from null.
        if (o.sender && o.sender != sender)
            continue;
        if (o.alive.expired()) {
            log("NotificationCenter::postNotification dropped %s: its observer was freed", name.c_str());
            _observers[i].removed = true;
            continue;
        }
        (o.target->*(o.selector))(sender);
    }
    --_posting;
    compactLocked();
}

int NotificationCenter::getObserverCount(const std::string& name) const {
    std::lock_guard<std::recursive_mutex> lock(_mutex);
    int count = 0;
    for (const Observer& o : _observers) {
        if (!o.removed && o.name == name)
            ++count;
    }
    return count;
}

void NotificationCenter::removeEverything() {
    std::lock_guard<std::recursive_mutex> lock(_mutex);
    for (Observer& o : _observers)
        o.removed = true;
    compactLocked();
}

void NotificationCenter::compactLocked() {
    // In a nested post the inner one ends with _posting at 1 and erases nothing; the outer one
    // reaches 0 and compacts.
    if (_posting > 0)
        return;
    _observers.erase(
        std::remove_if(_observers.begin(), _observers.end(), [](const Observer& o) { return o.removed; }),
        _observers.end());
}

}  // namespace korrin2d
