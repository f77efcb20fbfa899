/*
 * Checks how NotificationCenter delivers posts: order, repeated registration, removal, sender
 * filters, freed observers and changes to the list during a post. Each test registers Observers
 * through observe(), posts an event, and compares the shared log, to which an observer adds its
 * name when heard() runs. The centre is one instance for the whole process, so every test opens
 * with a CentreGuard that empties it at the end.
 */
#include "korrin2d/events/NotificationCenter.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "harness/Harness.h"

namespace {

using korrin2d::NotificationCenter;
using korrin2d::Ref;

struct Observer : Ref {
    // Must be set before the first post that reaches this observer: heard() writes through it
    // without a check.
    std::vector<std::string>* log = nullptr;
    std::string name;
    std::thread::id heardOn;
    // This and addOnHear edit the observer list from inside heard(), while the centre is still
    // delivering the post. Null leaves the list alone.
    Observer* removeOnHear = nullptr;
    Observer* addOnHear = nullptr;
    void heard(Ref*) {
        log->push_back(name);
        heardOn = std::this_thread::get_id();
        if (removeOnHear)
            NotificationCenter::getInstance()->removeObserver(removeOnHear, "EVENT_WINDOW_FOREGROUND");
        if (addOnHear)
            NotificationCenter::getInstance()->addObserver(addOnHear, callfuncO_selector(Observer::heard),
                                                           "EVENT_WINDOW_FOREGROUND", nullptr);
    }
};

class CentreGuard {
public:
    // Locals are destroyed in reverse order, so a guard declared first runs after the test's
    // observers are gone and drops whatever registrations they left behind.
    ~CentreGuard() { NotificationCenter::getInstance()->removeEverything(); }
};

void observe(Observer& o, const std::string& name, Ref* sender = nullptr) {
    NotificationCenter::getInstance()->addObserver(&o, callfuncO_selector(Observer::heard), name, sender);
}

TEST(NotificationCenter, ObserversRunAtOnceInTheOrderAdded) {
    CentreGuard guard;
    std::vector<std::string> log;
    Observer a, b, other;
    a.log = b.log = other.log = &log;
    a.name = "a";
    b.name = "b";
    other.name = "other";
    // b goes in before a, against the order of their names, so the expected log can only come from
    // the order of registration.
    observe(b, "EVENT_WINDOW_FOREGROUND");
    observe(a, "EVENT_WINDOW_FOREGROUND");
    observe(a, "EVENT_WINDOW_FOREGROUND");  // once only
    observe(other, "EVENT_KEY_BACK");
    NotificationCenter::getInstance()->postNotification("EVENT_WINDOW_FOREGROUND");
    EXPECT_EQ(log, (std::vector<std::string>{"b", "a"}));
    EXPECT_EQ(NotificationCenter::getInstance()->getObserverCount("EVENT_WINDOW_FOREGROUND"), 2);

    NotificationCenter::getInstance()->removeObserver(&b, "EVENT_WINDOW_FOREGROUND");
    log.clear();
    NotificationCenter::getInstance()->postNotification("EVENT_WINDOW_FOREGROUND");
    NotificationCenter::getInstance()->postNotification("EVENT_KEY_BACK");
    EXPECT_EQ(log, (std::vector<std::string>{"a", "other"}));
    // The return value is the number of registrations dropped: a was added twice but holds one.
    EXPECT_EQ(NotificationCenter::getInstance()->removeAllObservers(&a), 1);
    EXPECT_EQ(NotificationCenter::getInstance()->getObserverCount("EVENT_WINDOW_FOREGROUND"), 0);
}

// An observer freed without removing itself (a screen torn down while a notification is on its way) is
// skipped and forgotten with a log line; the others still hear the post.
TEST(NotificationCenter, AnObserverFreedWithoutRemovingItselfIsSkipped) {
    CentreGuard guard;
    testing_support::LogCapture capture;
    std::vector<std::string> log;
    Observer kept;
    kept.log = &log;
    kept.name = "kept";
    auto* freed = new Observer();
    freed->log = &log;
    freed->name = "freed";
    observe(*freed, "EVENT_WINDOW_FOREGROUND");
    // Registered after the observer that will be freed, so the post has to carry on past the dead
    // entry to reach it.
    observe(kept, "EVENT_WINDOW_FOREGROUND");
    // Drops the only reference, so the object is deleted while its registration is still in the
    // centre.
    freed->release();
    NotificationCenter::getInstance()->postNotification("EVENT_WINDOW_FOREGROUND");
    EXPECT_EQ(log, std::vector<std::string>{"kept"});
    EXPECT_TRUE(
        capture.contains("NotificationCenter::postNotification dropped EVENT_WINDOW_FOREGROUND: its "
                         "observer was freed"));
    EXPECT_EQ(NotificationCenter::getInstance()->getObserverCount("EVENT_WINDOW_FOREGROUND"), 1);
}

TEST(NotificationCenter, ObserversMayChangeTheListWhileAPostRuns) {
    CentreGuard guard;
    std::vector<std::string> log;
    Observer first, second, late;
    first.log = second.log = late.log = &log;
    first.name = "first";
    second.name = "second";
    late.name = "late";
    first.removeOnHear = &second;  // removed before its turn: not called
    first.addOnHear = &late;       // added during the post: hears the next one
    observe(first, "EVENT_WINDOW_FOREGROUND");
    observe(second, "EVENT_WINDOW_FOREGROUND");
    NotificationCenter::getInstance()->postNotification("EVENT_WINDOW_FOREGROUND");
    EXPECT_EQ(log, std::vector<std::string>{"first"});
    first.addOnHear = nullptr;
    // The earlier post removed second and added late, so this one adds "first" and "late" to the
    // "first" already logged.
    NotificationCenter::getInstance()->postNotification("EVENT_WINDOW_FOREGROUND");
    EXPECT_EQ(log, (std::vector<std::string>{"first", "first", "late"}));
}

TEST(NotificationCenter, SenderFiltersAndPostsRunOnThePostingThread) {
    CentreGuard guard;
    std::vector<std::string> log;
    Observer any, picky, sender;
    any.log = picky.log = &log;
    any.name = "any";
    picky.name = "picky";
    observe(any, "n");
    observe(picky, "n", &sender);
    // A post without a sender does not reach picky, which asked for one particular sender; any
    // hears both kinds.
    NotificationCenter::getInstance()->postNotification("n");
    EXPECT_EQ(log, std::vector<std::string>{"any"});
    NotificationCenter::getInstance()->postNotification("n", &sender);
    EXPECT_EQ(log, (std::vector<std::string>{"any", "any", "picky"}));

    std::thread::id poster;
    std::thread t([&] {
        poster = std::this_thread::get_id();
        NotificationCenter::getInstance()->postNotification("n");
    });
    // The join has to come before poster and heardOn are read, since the other thread writes both.
    t.join();
    EXPECT_EQ(any.heardOn, poster);
}

}  // namespace
