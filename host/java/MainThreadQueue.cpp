/*
 * Holds delayed work that other threads may add and runs it from update(), which counts each delay
 * down by the frame time passed in.
 */
#include "java/MainThreadQueue.h"

#include <algorithm>

namespace javahost {

void MainThreadQueue::post(float delaySeconds, std::function<void()> work) {
    if (!work)
        return;
    std::lock_guard<std::mutex> lock(_mutex);
    _items.push_back(Item{std::max(0.0, static_cast<double>(delaySeconds)), _sequence++, std::move(work)});
}

void MainThreadQueue::update(float dt) {
    std::vector<Item> due;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        std::vector<Item> waiting;
        for (auto& item : _items) {
            item.remaining -= dt;
            // A small tolerance so that a delay of N frames of 1/60 s is due on the Nth frame.
            if (item.remaining <= 1e-6)
                due.push_back(std::move(item));
            else
                waiting.push_back(std::move(item));
        }
        _items.swap(waiting);
    }
    // The most overdue runs first: after a step of 0.5, a delay of 0.1 is at -0.4 and goes before
    // one of 0.3, at -0.2.
    std::sort(due.begin(), due.end(), [](const Item& a, const Item& b) {
        return a.remaining != b.remaining ? a.remaining < b.remaining : a.sequence < b.sequence;
    });
    for (auto& item : due)
        item.work();
}

void MainThreadQueue::clear() {
    // Declared before the lock and so destroyed after it: the dropped work is freed with the mutex
    // released.
    std::vector<Item> doomed;
    std::lock_guard<std::mutex> lock(_mutex);
    doomed.swap(_items);
}

size_t MainThreadQueue::pending() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _items.size();
}

}  // namespace javahost
