// Registers the teardown of a class's static members with the process reset, once per process
// generation: call it wherever the state may first be touched (any thread).
#pragma once

#include <atomic>
#include <functional>

#include "korrin2d/base/ProcessState.h"

inline void registerStaticState(std::atomic<unsigned int>& mark, const char* name,
                                const std::function<void()>& teardown) {
    const unsigned int generation = korrin2d::ProcessState::generation() + 1;
    if (mark.exchange(generation) != generation) {
        korrin2d::ProcessState::registerTeardown(name, teardown);
    }
}
