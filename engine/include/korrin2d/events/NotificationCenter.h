// Named notifications. Observers run at once, on the posting thread, in the order they were added; an
// observer may remove itself (or others) while a notification is being posted; observers added during a
// post hear the next one. The centre is guarded by a recursive mutex, so a post from another thread is safe
// (its observers then run on that thread, while other threads' posts wait). An observer freed without
// removing itself is skipped and forgotten, with a log line.
#pragma once

#include <functional>

#include <mutex>
#include <string>
#include <vector>

#include "korrin2d/base/Ref.h"
#include "korrin2d/base/WeakRef.h"

namespace korrin2d {

typedef void (Ref::*SEL_CallFuncO)(Ref*);
#define callfuncO_selector(_SELECTOR) static_cast<::korrin2d::SEL_CallFuncO>(&_SELECTOR)

class NotificationCenter : public Ref {
public:
    static NotificationCenter* getInstance();

    // `sender`, when given, filters: the observer only hears posts from that sender.
    void addObserver(Ref* target, SEL_CallFuncO selector, const std::string& name, Ref* sender);
    void removeObserver(Ref* target, const std::string& name);
    int removeAllObservers(Ref* target);
    void postNotification(const std::string& name);
    void postNotification(const std::string& name, Ref* sender);
    int getObserverCount(const std::string& name) const;
    // Told the name of every notification posted, before its observers run (a host's trace); empty: none.
    // Set while nothing posts (main thread, at start-up and teardown).
    static void setPostObserver(std::function<void(const std::string&)> observer);
    void removeEverything();

private:
    struct Observer {
        Ref* target;
        WeakRef<Ref> alive;  // reads null once the target is freed without having removed itself
        SEL_CallFuncO selector;
        std::string name;
        Ref* sender;
        bool removed;
    };
    void compactLocked();

    mutable std::recursive_mutex _mutex;
    std::vector<Observer> _observers;
    int _posting = 0;
};

}  // namespace korrin2d
