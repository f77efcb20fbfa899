// The registry of process-wide state. Every singleton and process flag of the engine and of the system
// registers its teardown once, when it is first created; reset() runs the teardowns in the reverse order of
// registration, so a simulated process restart (the test harness, the simulator's second device) starts
// with every singleton at its first-use state. Nothing else resets singletons.
//
//   Foo* Foo::getInstance() {
//       if (!s_instance) {
//           s_instance = new Foo();
//           korrin2d::ProcessState::registerTeardown("Foo", [] { delete s_instance; s_instance = nullptr; });
//       }
//       return s_instance;
//   }
//
// Registration is thread-safe; reset() runs on the main thread while no other thread touches the registered
// state. A teardown that re-creates state registered earlier registers again and is torn down in the same
// reset (up to a few rounds, then a log line).
#pragma once

#include <atomic>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace korrin2d {

class ProcessState {
public:
    // Adds a teardown, run by the next reset(). `name` identifies the state in logs and tests.
    static void registerTeardown(const std::string& name, std::function<void()> teardown);
    // As registerTeardown, unless a teardown of that name is registered already: for state that can be
    // destroyed directly and made again within one process, so that it never gathers duplicates.
    static void registerTeardownOnce(const std::string& name, std::function<void()> teardown);
    // Runs every registered teardown, newest first, and forgets them.
    static void reset();
    // The names registered since the last reset, oldest first.
    static std::vector<std::string> registered();
    static bool isRegistered(const std::string& name);
    // How many resets have run in this process (a generation number for caches keyed on the process).
    static unsigned int generation();
};

// For state reached often that lives for the whole process (a function-local static): registers its
// teardown on the first use of each process generation, with one atomic read on the later uses.
//
//   static ProcessStateOnce once;
//   once.ensure("NotificationCenter", [] { instance->removeEverything(); });
class ProcessStateOnce {
public:
    template <class F>
    void ensure(const char* name, F&& teardown) {
        const unsigned int generation = ProcessState::generation();
        if (_generation.load(std::memory_order_acquire) == generation)
            return;
        ProcessState::registerTeardownOnce(name, std::forward<F>(teardown));
        _generation.store(generation, std::memory_order_release);
    }

private:
    std::atomic<unsigned int> _generation{~0u};
};

}  // namespace korrin2d
