// The one-instance base of the ad core's services (`Ad::Provider`, `Ad::Status`).
//
// shared() creates the instance with `new` on its first call; the creation is safe against concurrent
// first calls: the workers publish their first statuses at nearly the same moment, and exactly one
// instance must come out of that. The instance lives until the process ends or restarts: its teardown
// (registered with the process state under T::kProcessStateName) deletes it while it is still the
// published instance, so that threads the destructor stops and joins (the slots' workers and timers) still
// reach it, then forgets it; the next shared() makes a fresh one. The served class makes
// `Tools::Singleton<T>` a friend when its constructor is not public.
#pragma once

#include <atomic>
#include <mutex>

#include "korrin2d/base/ProcessState.h"

namespace Tools {

template <typename T>
class Singleton {
public:
    static T* shared() {
        T* instance = slot().load(std::memory_order_acquire);
        if (instance != nullptr) {
            return instance;
        }
        std::lock_guard<std::mutex> lock(creation());
        instance = slot().load(std::memory_order_acquire);
        if (instance == nullptr) {
            instance = new T();
            slot().store(instance, std::memory_order_release);
            korrin2d::ProcessState::registerTeardownOnce(T::kProcessStateName, [] { destroy(); });
        }
        return instance;
    }

    // Deletes the instance (joining what its destructor stops), then forgets it.
    static void destroy() {
        T* instance = slot().load(std::memory_order_acquire);
        if (instance == nullptr) {
            return;
        }
        delete instance;
        slot().store(nullptr, std::memory_order_release);
    }

protected:
    Singleton() = default;
    ~Singleton() = default;

private:
    static std::atomic<T*>& slot() {
        static std::atomic<T*> instance{nullptr};
        return instance;
    }
    static std::mutex& creation() {
        static std::mutex* mutex = new std::mutex();  // never destroyed: workers may outlive static exit
        return *mutex;
    }
};

}  // namespace Tools
