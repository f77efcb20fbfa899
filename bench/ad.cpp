// The ad core's command path: from the push of a command into a slot's queue to the call of the current
// state's handler on the slot's worker thread. An idle worker looks at its queue every 10 ms, so a lone
// command waits for the next look; a burst is handled back to back.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <random>
#include <thread>

#include "ad/AdDispatcher.h"
#include "ad/AdStates.h"
#include "ad/EventQueue.h"

namespace {

using Clock = std::chrono::steady_clock;

std::atomic<int64_t> g_handledAt{0};
std::atomic<int> g_handled{0};
std::atomic<int> g_markAt{-1};  // the handled count whose time goes to g_markedAt
std::atomic<int64_t> g_markedAt{0};

int64_t now() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
}

// A banner state whose show handler notes when it ran.
class TimedState : public Ad::State::BannerState {
public:
    void show() override {
        const int64_t t = now();
        g_handledAt.store(t);
        if (g_handled.fetch_add(1) + 1 == g_markAt.load()) {
            g_markedAt.store(t);
        }
    }
};

struct Slot {
    Slot() : queue(std::make_shared<Tools::EventQueue<Ad::Command>>()) {
        queue->initialize(10);
        worker.start(queue, std::unique_ptr<Tools::State>(new TimedState()));
    }
    ~Slot() { worker.stop(); }
    std::shared_ptr<Tools::EventQueue<Ad::Command>> queue;
    Ad::Dispatcher worker;
};

Ad::Command showCommand() {
    Ad::Command c;
    c.id = Ad::ShowBannerCommand;
    return c;
}

// One command at a time into an idle worker: the latency from push to handler. Pushed right after the
// previous handler (the worker has just gone to sleep: the worst case), or after a random pause of up to
// one poll (commands that arrive at any moment).
void queueToHandler(benchmark::State& state, bool stagger) {
    Slot slot;
    std::mt19937 random(7);
    std::uniform_int_distribution<int> pause(0, 10000);
    for (auto _ : state) {
        if (stagger) {
            std::this_thread::sleep_for(std::chrono::microseconds(pause(random)));
        }
        const int before = g_handled.load();
        const int64_t pushed = now();
        slot.queue->push(showCommand());
        while (g_handled.load() == before) {
            std::this_thread::yield();
        }
        state.SetIterationTime(double(g_handledAt.load() - pushed) / 1e9);
    }
}
void BM_QueueToHandlerAfterHandler(benchmark::State& state) {
    queueToHandler(state, false);
}
void BM_QueueToHandlerAnyMoment(benchmark::State& state) {
    queueToHandler(state, true);
}
BENCHMARK(BM_QueueToHandlerAfterHandler)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(200);
BENCHMARK(BM_QueueToHandlerAnyMoment)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(200);

// A burst of 100 commands: the time per command once the worker is awake (first to last handler call).
void BM_QueueToHandlerBurst(benchmark::State& state) {
    Slot slot;
    constexpr int kBurst = 100;
    for (auto _ : state) {
        const int before = g_handled.load();
        g_markAt.store(before + 1);
        for (int i = 0; i < kBurst; ++i) {
            slot.queue->push(showCommand());
        }
        while (g_handled.load() - before < kBurst) {
            std::this_thread::yield();
        }
        state.SetIterationTime(double(g_handledAt.load() - g_markedAt.load()) / 1e9 / (kBurst - 1));
    }
}
BENCHMARK(BM_QueueToHandlerBurst)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(50);

}  // namespace
