/*
 * Runs a callback from a polling thread after a delay, measured on a replaceable clock. start()
 * fills the fields before the thread exists, and stop() joins it before they can change again.
 */
#include "ad/Timer.h"

namespace Tools {

std::atomic<const Clock::Source*> Clock::source{nullptr};

uint64_t Clock::nowNanos() {
    const Source* s = source.load(std::memory_order_acquire);
    if (s != nullptr) {
        return s->nowNanos();
    }
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                     std::chrono::steady_clock::now().time_since_epoch())
                                     .count());
}

void Clock::setSource(const Source* s) {
    source.store(s, std::memory_order_release);
}

Timer::~Timer() {
    // Joins the thread first, because it still uses the callback cleared next.
    stop();
    callback = nullptr;
}

bool Timer::start(unsigned int ms, Callback cb, void* data, bool repeating) {
    if (started.load() || ms == 0) {
        return false;
    }
    expires = ms;
    callback = std::move(cb);
    userData = data;
    repeat = repeating;
    startedAt = Clock::nowNanos();
    // A request left from an earlier stop() would end the new thread at once.
    stopRequested.store(false);
    try {
        thread.reset(new std::thread([this] { run(); }));
    } catch (...) {
        return false;
    }
    started.store(true);
    return true;
}

void Timer::stop() {
    if (!started.load()) {
        return;
    }
    stopRequested.store(true);
    if (thread && thread->joinable()) {
        thread->join();
    }
    thread.reset();
    started.store(false);
}

void Timer::run() {
    auto call = [this](bool fired) {
        if (!callback) {
            return;
        }
        try {
            callback(fired, userData);
        } catch (...) {
        }
    };
    while (!stopRequested.load()) {
        const uint64_t now = Clock::nowNanos();
        // A clock reading before the start counts as 0, since the unsigned difference would wrap
        // to a huge delay.
        const uint64_t elapsedMs = now >= startedAt ? (now - startedAt) / 1000000u : 0;
        if (elapsedMs >= expires) {
            call(true);
            if (!repeat) {
                // Skips the call(false) below. `started` stays true, so stop() is needed before
                // another start().
                return;
            }
            // Taken after the callback returns, so its running time lengthens the interval.
            startedAt = Clock::nowNanos();
        }
        std::this_thread::sleep_for(kPoll);
    }
    call(false);
}

}  // namespace Tools
