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

#include <functional>
#include <string>
#include <vector>

namespace korrin2d {

class ProcessState {
public:
    // Adds a teardown, run by the next reset(). `name` identifies the state in logs and tests.
    static void registerTeardown(const std::string& name, std::function<void()> teardown);
    // Runs every registered teardown, newest first, and forgets them.
    static void reset();
    // The names registered since the last reset, oldest first.
    static std::vector<std::string> registered();
    static bool isRegistered(const std::string& name);
    // How many resets have run in this process (a generation number for caches keyed on the process).
    static unsigned int generation();
};

}  // namespace korrin2d
