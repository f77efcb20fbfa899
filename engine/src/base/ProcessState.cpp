/*
 * Keeps a process-wide list of named teardown callbacks and runs them on reset, so that singletons
 * can return to their starting state. Callbacks register under the registry's mutex; reset takes
 * them out in batches, runs them newest first and then raises the generation counter. A callback
 * is used up by the reset that runs it and must be registered again for the next one.
 */
#include "korrin2d/base/ProcessState.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <utility>

#include "korrin2d/base/Log.h"

namespace korrin2d {

namespace {

struct Entry {
    std::string name;
    std::function<void()> teardown;
};

// Built once and never destroyed: threads still running at process exit may register late.
struct Registry {
    std::mutex mutex;
    std::vector<Entry> entries;
    std::atomic<unsigned int> generation{0};
};

Registry& registry() {
    static Registry* r = new Registry();
    return *r;
}

}  // namespace

void ProcessState::registerTeardown(const std::string& name, std::function<void()> teardown) {
    if (!teardown)
        return;
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.entries.push_back({name, std::move(teardown)});
}

// The first callback under a name wins and later ones are dropped, until reset empties the list.
void ProcessState::registerTeardownOnce(const std::string& name, std::function<void()> teardown) {
    if (!teardown)
        return;
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    for (const Entry& e : r.entries)
        if (e.name == name)
            return;
    r.entries.push_back({name, std::move(teardown)});
}

void ProcessState::reset() {
    Registry& r = registry();
    constexpr int kMaxRounds = 8;
    for (int round = 0; round < kMaxRounds; ++round) {
        std::vector<Entry> batch;
        {
            std::lock_guard<std::mutex> lock(r.mutex);
            // Swapping the list out lets the callbacks run without the lock, so they may register
            // teardowns themselves. Those land in the next round: with A and B registered, B runs,
            // then A, and a C added by B runs in round two.
            batch.swap(r.entries);
        }
        if (batch.empty())
            break;
        for (auto it = batch.rbegin(); it != batch.rend(); ++it)
            it->teardown();
        // The round limit stops callbacks that keep registering each other from looping forever;
        // what is left stays registered.
        if (round == kMaxRounds - 1) {
            std::lock_guard<std::mutex> lock(r.mutex);
            if (!r.entries.empty())
                log("ProcessState::reset %zu teardowns still registered after %d rounds", r.entries.size(),
                    kMaxRounds);
        }
    }
    // Raised after the callbacks have run, so they still see the old generation.
    r.generation.fetch_add(1);
}

std::vector<std::string> ProcessState::registered() {
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    std::vector<std::string> names;
    names.reserve(r.entries.size());
    for (const Entry& e : r.entries)
        names.push_back(e.name);
    return names;
}

bool ProcessState::isRegistered(const std::string& name) {
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    return std::any_of(r.entries.begin(), r.entries.end(), [&](const Entry& e) { return e.name == name; });
}

unsigned int ProcessState::generation() {
    return registry().generation.load();
}

}  // namespace korrin2d
