/*
 * Steps a Scheduler by hand, with one update call standing for one frame, and checks when and in
 * what order its callbacks run. Update functions are ordered by priority, while timers are found
 * again by target plus a string key or selector. The int locals passed as targets are never read:
 * their address alone is the identity. Functions posted for the main thread take a separate path,
 * waiting in a queue until the test drains it explicitly.
 */
#include "korrin2d/scheduler/Scheduler.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

using korrin2d::Scheduler;

namespace {
// Sixty of these steps must count as one full second: the cases below expect a 1 s timer to fire
// at frame 60 and not at frame 59.
constexpr float kDt = 1.0f / 60;

void run(Scheduler& s, int frames, float dt = kDt) {
    for (int i = 0; i < frames; ++i)
        s.update(dt);
}
}  // namespace

// Lower priorities run first and equal ones keep their scheduling order: b and e at -1, c and d at
// 0, then a at 5. Timers come after the update functions, even those of a high priority, so T ends
// the string.
TEST(Scheduler, UpdatesRunByPriorityThenSchedulingOrder) {
    Scheduler s;
    std::string order;
    int a, b, c, d, e;
    s.scheduleUpdateFunc([&](float) { order += 'a'; }, &a, 5, false);
    s.scheduleUpdateFunc([&](float) { order += 'b'; }, &b, -1, false);
    s.scheduleUpdateFunc([&](float) { order += 'c'; }, &c, 0, false);
    s.scheduleUpdateFunc([&](float) { order += 'd'; }, &d, 0, false);
    s.scheduleUpdateFunc([&](float) { order += 'e'; }, &e, -1, false);
    int timer;
    s.schedule([&](float) { order += 'T'; }, &timer, 0, false, "t");
    s.update(kDt);
    EXPECT_EQ(order, "becdaT");
}

TEST(Scheduler, TimersFireByIntervalRepeatAndDelay) {
    struct Case {
        float interval;
        unsigned int repeat;
        // A delay above zero replaces the first interval instead of adding to it: interval 5 with
        // delay 5 fires at frame 300 and again at frame 600, not first at 10 s.
        float delay;
        int frames;
        // For the 0.005 s case this is 1 s / 0.005 s = 200 calls in 60 updates, so a single update
        // has to call back several times.
        int fires;
    };
    const unsigned int forever = Scheduler::REPEAT_FOREVER;
    const Case cases[] = {
        {0, forever, 0, 10, 10},    // every frame
        {1.0f, forever, 0, 59, 0},  // 1 s: not yet after 59 frames
        {1.0f, forever, 0, 60, 1},  // exactly one second
        {1.0f, forever, 0, 600, 10},
        {0.5f, 2, 0, 600, 3},           // repeat counts the runs after the first
        {0, 0, 1.0f, 59, 0},            // once after 1 s
        {0, 0, 1.0f, 60, 1},            //
        {0, 0, 1.0f, 600, 1},           //
        {5.0f, forever, 5.0f, 300, 1},  // first after the delay, then every interval
        {5.0f, forever, 5.0f, 600, 2},
        {0.005f, forever, 0, 60, 200},  // shorter than a frame: catches up
        {0, 0, 0, 5, 1},                // once, no delay: the next frame
    };
    // A new Scheduler for each case keeps timers and elapsed time of one case out of the next,
    // which also lets the same key be used throughout.
    for (const Case& c : cases) {
        Scheduler s;
        int target;
        int fires = 0;
        s.schedule([&](float) { ++fires; }, &target, c.interval, c.repeat, c.delay, false, "k");
        run(s, c.frames);
        EXPECT_EQ(fires, c.fires) << "interval " << c.interval << " repeat " << c.repeat << " delay "
                                  << c.delay << " frames " << c.frames;
    }
}

// A timer with interval 0 is handed the frame's own dt, while one with an interval is handed that
// interval. After updates of 0.25 and 1.0 the one-second timer has seen 1.25 s, yet it fires once
// and receives 1.0.
TEST(Scheduler, CallbacksReceiveFrameTimeOrInterval) {
    Scheduler s;
    int a, b;
    std::vector<float> everyFrame, everySecond;
    s.schedule([&](float dt) { everyFrame.push_back(dt); }, &a, 0, false, "f");
    s.schedule([&](float dt) { everySecond.push_back(dt); }, &b, 1.0f, false, "s");
    s.update(0.25f);
    s.update(1.0f);
    EXPECT_EQ(everyFrame, (std::vector<float>{0.25f, 1.0f}));
    EXPECT_EQ(everySecond, (std::vector<float>{1.0f}));
}

// Pausing belongs to the target, not to a single callback: one resume or pause call acts on the
// update function and the timer together.
TEST(Scheduler, PausedTargetsWaitAndResume) {
    Scheduler s;
    int target;
    int updates = 0, fires = 0;
    s.scheduleUpdateFunc([&](float) { ++updates; }, &target, 0, true);
    s.schedule([&](float) { ++fires; }, &target, 0, true, "t");
    run(s, 3);
    EXPECT_EQ(updates + fires, 0);
    EXPECT_TRUE(s.isTargetPaused(&target));

    s.resumeTarget(&target);
    run(s, 2);
    EXPECT_EQ(updates, 2);
    EXPECT_EQ(fires, 2);

    s.pauseTarget(&target);
    run(s, 2);
    EXPECT_EQ(updates, 2);
    // Scheduling with paused = false runs the whole target at once.
    s.schedule([&](float) {}, &target, 0, false, "other");
    // Nobody called resumeTarget after the pause, so the third update can only come from the
    // unpaused scheduling of the other key.
    run(s, 1);
    EXPECT_EQ(updates, 3);
}

// The callback edits the list that is being walked. A removal counts at once, so b is skipped in
// the same frame; an addition waits, so c stays out of the first frame although its priority of
// -10 would sort it ahead of a.
TEST(Scheduler, CallbacksMayScheduleAndUnscheduleDuringTheFrame) {
    Scheduler s;
    int a, b, c;
    std::string order;
    s.scheduleUpdateFunc(
        [&](float) {
            order += 'a';
            s.unscheduleUpdate(&a);  // itself
            s.unscheduleUpdate(&b);  // a later one: does not run this frame
            s.scheduleUpdateFunc([&](float) { order += 'c'; }, &c, -10, false);  // runs from the next frame
        },
        &a, 0, false);
    s.scheduleUpdateFunc([&](float) { order += 'b'; }, &b, 1, false);
    s.update(kDt);
    EXPECT_EQ(order, "a");
    s.update(kDt);
    EXPECT_EQ(order, "ac");
    EXPECT_FALSE(s.hasUpdate(&a));
    EXPECT_TRUE(s.hasUpdate(&c));

    int t;
    int fires = 0;
    s.schedule(
        [&](float) {
            ++fires;
            s.unschedule("self", &t);
        },
        &t, 0.001f, false, "self");
    // At 0.001 s the interval fits 1000 times into this one update, so the catch-up loop must
    // notice between two calls that its timer is gone.
    s.update(1.0f);  // would catch up 1000 times; stops at its own unschedule
    EXPECT_EQ(fires, 1);
    EXPECT_FALSE(s.isScheduled("self", &t));
}

// A second schedule call with the same target and key updates the existing timer and ignores the
// new callback. Adding 100 there makes a mix-up visible: had the second callback run twice, fires
// would be 200 instead of 2.
TEST(Scheduler, SchedulingAKeyAgainChangesItsInterval) {
    Scheduler s;
    int target;
    int fires = 0;
    s.schedule([&](float) { ++fires; }, &target, 1.0f, false, "k");
    s.schedule([&](float) { fires += 100; }, &target, 0.5f, false, "k");
    run(s, 60);
    EXPECT_EQ(fires, 2);  // the first callback, every half second

    s.unscheduleAllForTarget(&target);
    run(s, 60);
    EXPECT_EQ(fires, 2);
    EXPECT_FALSE(s.isScheduled("k", &target));
}

// Here the member function takes the place of the string key: the same selector and target find
// the timer for isScheduled and unschedule.
TEST(Scheduler, SelectorTimersCallTheTarget) {
    struct Counter : korrin2d::Ref {
        int ticks = 0;
        void tick(float) { ++ticks; }
    };
    Scheduler s;
    Counter counter;
    s.schedule(schedule_selector(Counter::tick), &counter, 0.5f, false);
    EXPECT_TRUE(s.isScheduled(schedule_selector(Counter::tick), &counter));
    run(s, 60);
    EXPECT_EQ(counter.ticks, 2);
    s.unschedule(schedule_selector(Counter::tick), &counter);
    run(s, 60);
    EXPECT_EQ(counter.ticks, 2);
}

// A drain runs what was queued when it began. If it also took functions added meanwhile, one that
// keeps posting itself would never let the drain return.
TEST(Scheduler, FunctionsPostedWhileDrainingWaitForTheNextDrain) {
    Scheduler s;
    std::vector<int> ran;
    s.performFunctionInMainThread([&] {
        ran.push_back(1);
        s.performFunctionInMainThread([&] { ran.push_back(2); });
    });
    EXPECT_EQ(s.pendingMainThreadFunctions(), 1u);
    s.runFunctionsToBePerformedInMainThread();
    EXPECT_EQ(ran, std::vector<int>{1});
    EXPECT_EQ(s.pendingMainThreadFunctions(), 1u);
    s.runFunctionsToBePerformedInMainThread();
    EXPECT_EQ(ran, (std::vector<int>{1, 2}));
}

TEST(Scheduler, FunctionsPostedFromManyThreadsEachRunOnceOnTheDrainingThread) {
    Scheduler s;
    constexpr int kThreads = 8, kEach = 500;
    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    // A plain int is enough because the posted functions run inside the drain call, on the thread
    // that also reads the counter in the loop below.
    int ran = 0;  // touched only by the draining thread
    const std::thread::id main = std::this_thread::get_id();
    bool allOnMain = true;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&] {
            // Holding the threads back until all are created makes their posts overlap, instead of
            // the first finishing before the last starts.
            while (!go)
                std::this_thread::yield();
            for (int i = 0; i < kEach; ++i)
                s.performFunctionInMainThread([&] {
                    ++ran;
                    allOnMain = allOnMain && std::this_thread::get_id() == main;
                });
        });
    }
    go = true;
    // Draining while the threads are still posting exercises both sides of the queue at once. The
    // loop ends at 8 * 500 = 4000 runs, so a lost function shows up as a test that does not
    // finish.
    while (ran < kThreads * kEach) {
        s.runFunctionsToBePerformedInMainThread();
        std::this_thread::yield();
    }
    for (auto& th : threads)
        th.join();
    // With the threads joined nothing more can be posted, so this last drain would expose a
    // function that was queued twice by pushing the count past 4000.
    s.runFunctionsToBePerformedInMainThread();
    EXPECT_EQ(ran, kThreads * kEach);
    EXPECT_TRUE(allOnMain);
}
