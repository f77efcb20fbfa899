// The one-shot or repeating timer of the ad retries, one thread per running timer.
//
// The thread polls every 10 ms: when at least `expires` whole milliseconds have passed on `Tools::Clock`
// since the start (or the last firing), it calls callback(true, userData); a one-shot timer then ends, a
// repeating one starts counting again. A stop that ends the polling calls callback(false, userData) once;
// a one-shot timer that has fired never does. An empty callback, and any exception from the callback,
// are swallowed. Deleting a timer stops it, so no callback runs after the timer is gone.
//
// start() and stop() belong to the owning thread; `started` and `stopRequested` are atomic because the
// timer thread reads them.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>

namespace Tools {

// The clock the timers measure with: a monotonic clock in nanoseconds, replaceable by a test's clock.
class Clock {
public:
    class Source {
    public:
        virtual ~Source() = default;
        virtual uint64_t nowNanos() const = 0;
    };

    static uint64_t nowNanos();
    // Null restores the steady clock. The source must outlive every timer that runs while it is set.
    static void setSource(const Source* source);

private:
    static std::atomic<const Source*> source;
};

class Timer {
public:
    using Callback = std::function<void(bool fired, void* userData)>;

    static constexpr std::chrono::milliseconds kPoll{10};

    Timer() = default;
    virtual ~Timer();
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    // False when already started ("already started.") or when `expires` is 0 ("invalid expires."), or
    // when no thread can be made; the running timer is then untouched.
    virtual bool start(unsigned int expires, Callback callback, void* userData, bool repeat);
    // Ends the thread at its next poll and joins it; nothing when not started ("already stopped.").
    // The timer can be started again afterwards.
    virtual void stop();

    bool isStarted() const { return started.load(); }

protected:
    virtual void run();

private:
    std::unique_ptr<std::thread> thread;
    std::atomic<bool> started{false};
    std::atomic<bool> stopRequested{false};
    unsigned int expires = 0;
    Callback callback;
    void* userData = nullptr;
    bool repeat = false;
    // Taken by start() on the calling thread, so the delay counts from the start call and not from the
    // moment the new thread first runs.
    uint64_t startedAt = 0;
};

}  // namespace Tools
