// A thread of the simulated Java part: runs posted tasks one at a time, each after its delay (real time),
// in the order of their due times (posting order among equal ones). The thread is attached to the Java VM
// for its whole life, as a Java thread is, so the natives it calls get an environment.
// Started on the first post; stop() drops the tasks not yet run and joins. Thread-safe.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

namespace javahost {

class JavaThread {
public:
    explicit JavaThread(std::string name);
    ~JavaThread();
    JavaThread(const JavaThread&) = delete;
    JavaThread& operator=(const JavaThread&) = delete;

    void post(std::chrono::milliseconds delay, std::function<void()> task);
    // Drops waiting tasks and joins; a later post starts the thread again.
    void stop();
    // Waits until no task is waiting or running; false when `timeout` passed first.
    bool waitIdle(std::chrono::milliseconds timeout);
    size_t pending() const;
    const std::string& name() const { return _name; }

private:
    using Clock = std::chrono::steady_clock;
    using Key = std::pair<Clock::time_point, uint64_t>;

    void run();

    const std::string _name;
    mutable std::mutex _mutex;
    std::condition_variable _wake;
    std::condition_variable _idle;
    std::map<Key, std::function<void()>> _tasks;
    uint64_t _sequence = 0;
    bool _running = false;  // a task is being run
    bool _stopping = false;
    std::thread _thread;
};

}  // namespace javahost
