// A worker: one thread that takes the commands of one queue, one at a time in queue order, and hands each
// to dispatch() (the subclass calls the current state's handler). After each dispatch a pending next state
// becomes current (exit of the old one, entry of the new one).
//
// The idle loop sleeps `kIdlePoll` (10 ms) between looks at the queue. Nothing escapes the loop: an
// exception from dispatch() or exit() skips that transition (a next state the handler had named is
// dropped), one from entry() is ignored, and the loop goes on with the next command.
//
// start() and stop() belong to one owning thread; the loop reads `stopRequested` and the counters are
// atomic. A worker whose thread runs is stopped by its destructor before the thread object goes.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <thread>

#include "ad/EventQueue.h"
#include "ad/State.h"

namespace Tools {

template <typename T>
class Dispatcher {
public:
    static constexpr std::chrono::milliseconds kIdlePoll{10};

    Dispatcher() = default;
    virtual ~Dispatcher() { stop(); }
    Dispatcher(const Dispatcher&) = delete;
    Dispatcher& operator=(const Dispatcher&) = delete;

    // False ("already started.") when running: the worker keeps its old state and `first` is deleted.
    // Otherwise keeps a share of the queue, owns `first` (deleting a state held from before), and starts
    // the thread, whose first act is first->entry(). False when the thread cannot be made.
    virtual bool start(const std::shared_ptr<EventQueue<T>>& q, std::unique_ptr<State> first) {
        if (started.load() || !q || !first) {
            return false;
        }
        queue = q;
        state = std::move(first);
        stopRequested.store(false);
        try {
            thread.reset(new std::thread([this] { run(); }));
        } catch (...) {
            return false;
        }
        started.store(true);
        return true;
    }

    // Ends the loop after the command under way, joins, and deletes the current state. Nothing happens
    // when not started ("already stopped.").
    virtual void stop() {
        if (!started.load()) {
            return;
        }
        stopRequested.store(true);
        if (thread && thread->joinable()) {
            thread->join();
        }
        thread.reset();
        started.store(false);
        state.reset();
    }

    bool isStarted() const { return started.load(); }
    // Commands taken from the queue and handed to dispatch() so far, whatever their outcome.
    uint64_t handledCount() const { return handled.load(std::memory_order_acquire); }

protected:
    virtual void run() {
        try {
            state->entry();
        } catch (...) {
        }
        while (!stopRequested.load()) {
            if (queue->size() == 0) {
                std::this_thread::sleep_for(kIdlePoll);
                continue;
            }
            T command;
            if (!queue->pop(command)) {
                continue;
            }
            handle(command);
            handled.fetch_add(1, std::memory_order_release);
        }
    }

    virtual void dispatch(const T& command) = 0;

    State* currentState() const { return state.get(); }

private:
    void handle(const T& command) {
        try {
            dispatch(command);
        } catch (...) {
            state->takeNextState();
            return;
        }
        std::unique_ptr<State> next = state->takeNextState();
        if (!next) {
            return;
        }
        try {
            state->exit();
        } catch (...) {
            return;
        }
        state = std::move(next);
        try {
            state->entry();
        } catch (...) {
        }
    }

    std::unique_ptr<std::thread> thread;
    std::atomic<bool> started{false};
    std::atomic<bool> stopRequested{false};
    std::shared_ptr<EventQueue<T>> queue;
    std::unique_ptr<State> state;
    std::atomic<uint64_t> handled{0};
};

}  // namespace Tools
