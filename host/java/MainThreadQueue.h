// Work the simulated Java part does on the engine's main thread (the activity's natives must be called
// there): each item runs on the first update() after its delay of FRAME time has passed, so tests stepping
// exact frames see it at an exact frame. Items posted while update() runs wait for the next update.
// post() from any thread; update() on the main thread.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

namespace javahost {

class MainThreadQueue {
public:
    void post(float delaySeconds, std::function<void()> work);
    void update(float dt);
    void clear();
    size_t pending() const;

private:
    struct Item {
        double remaining;
        uint64_t sequence;
        std::function<void()> work;
    };
    mutable std::mutex _mutex;
    std::vector<Item> _items;
    uint64_t _sequence = 0;
};

}  // namespace javahost
