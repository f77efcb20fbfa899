// A slot's command queue: first in, first out, guarded by its own mutex, shared (std::shared_ptr) by the
// provider, which pushes the requests and reports of the slot, and the slot's worker, which pops them.
//
// initialize() shapes the storage and must run once before the queue is shared with a worker; push and
// pop refuse an uninitialised queue. The queue has no bound of its own: it grows as needed up to what its
// container can hold. Each operation holds the mutex for its own work only.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <mutex>

namespace Tools {

template <typename T>
class EventQueue {
public:
    EventQueue() = default;
    virtual ~EventQueue() = default;
    EventQueue(const EventQueue&) = delete;
    EventQueue& operator=(const EventQueue&) = delete;

    // `sizeHint` is the number of commands the storage is shaped for; the queue is left empty.
    void initialize(unsigned int sizeHint) {
        std::lock_guard<std::mutex> lock(mutex);
        // A deque cannot reserve; growing and shrinking it once leaves its first blocks allocated.
        items.resize(sizeHint);
        items.clear();
        initialized.store(true, std::memory_order_release);
    }

    // False when not initialised ("uninitialized.") or when the container is at its greatest size
    // ("queue is full.").
    bool push(const T& item) {
        if (!initialized.load(std::memory_order_acquire)) {
            return false;
        }
        std::lock_guard<std::mutex> lock(mutex);
        if (items.size() >= items.max_size()) {
            return false;
        }
        items.push_back(item);
        return true;
    }

    // Copies the front item out and removes it; false when empty or not initialised.
    bool pop(T& out) {
        if (!initialized.load(std::memory_order_acquire)) {
            return false;
        }
        std::lock_guard<std::mutex> lock(mutex);
        if (items.empty()) {
            return false;
        }
        out = items.front();
        items.pop_front();
        return true;
    }

    uint32_t size() const {
        std::lock_guard<std::mutex> lock(mutex);
        return static_cast<uint32_t>(items.size());
    }

private:
    std::deque<T> items;
    mutable std::mutex mutex;
    std::atomic<bool> initialized{false};
};

}  // namespace Tools
