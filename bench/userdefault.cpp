// UserDefault: the cost of one durable int set (a committed transaction in the write-ahead log) and of one
// read, with 100 to 100,000 keys already in the store, and the time to open a store of that many keys.
// The cost should stay flat as the store grows; the set's tail (99th and 99.9th percentile, the worst) is
// reported beside its mean, since a checkpoint inside a set shows only there.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "korrin2d/files/FileUtils.h"
#include "korrin2d/storage/UserDefault.h"

using korrin2d::UserDefault;

namespace {

namespace fs = std::filesystem;

// A store in a fresh folder, prefilled with `count` int keys; removed again when done.
class PrefilledStore {
public:
    explicit PrefilledStore(int count) {
        std::string tmpl = (fs::temp_directory_path() / "k2d-bench-ud-XXXXXX").string();
        _dir = mkdtemp(tmpl.data()) ? tmpl : std::string();
        korrin2d::FileUtils::getInstance()->setWritablePath(_dir);
        UserDefault::destroyInstance();
        store = UserDefault::getInstance();
        for (int i = 0; i < count; ++i) {
            keys.push_back("key_" + std::to_string(i));
            store->setIntegerForKey(keys.back(), i);
        }
    }
    ~PrefilledStore() {
        UserDefault::destroyInstance();
        if (!_dir.empty())
            fs::remove_all(_dir);
    }

    UserDefault* store = nullptr;
    std::vector<std::string> keys;

private:
    std::string _dir;
};

// Percentiles of the samples, in microseconds, as counters.
void reportPercentiles(benchmark::State& state, std::vector<double>& micros) {
    if (micros.empty())
        return;
    std::sort(micros.begin(), micros.end());
    auto at = [&](double q) {
        return micros[std::min(micros.size() - 1, static_cast<size_t>(q * micros.size()))];
    };
    state.counters["p50_us"] = at(0.5);
    state.counters["p99_us"] = at(0.99);
    state.counters["p99.9_us"] = at(0.999);
    state.counters["max_us"] = micros.back();
}

void BM_SetIntegerDurable(benchmark::State& state) {
    PrefilledStore prefilled(static_cast<int>(state.range(0)));
    std::vector<double> micros;
    micros.reserve(1 << 20);
    size_t i = 0;
    for (auto _ : state) {
        // Spread over the keys, so each set updates an existing row somewhere in the table.
        auto start = std::chrono::steady_clock::now();
        prefilled.store->setIntegerForKey(prefilled.keys[(i * 7919) % prefilled.keys.size()],
                                          static_cast<int>(i));
        micros.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
        ++i;
    }
    state.SetItemsProcessed(state.iterations());
    reportPercentiles(state, micros);
}
BENCHMARK(BM_SetIntegerDurable)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->MinTime(3.0)
    ->Unit(benchmark::kMicrosecond);

void BM_GetInteger(benchmark::State& state) {
    PrefilledStore prefilled(static_cast<int>(state.range(0)));
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            prefilled.store->getIntegerForKey(prefilled.keys[(i * 7919) % prefilled.keys.size()], -1));
        ++i;
    }
}
BENCHMARK(BM_GetInteger)->Arg(100)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// Opening the store at start-up (warm: the file is in the page cache), closing it untimed.
void BM_Open(benchmark::State& state) {
    PrefilledStore prefilled(static_cast<int>(state.range(0)));
    UserDefault::destroyInstance();
    std::vector<double> micros;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(UserDefault::getInstance());
        micros.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
        state.PauseTiming();
        UserDefault::destroyInstance();
        state.ResumeTiming();
    }
    reportPercentiles(state, micros);
}
BENCHMARK(BM_Open)->Arg(100)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

}  // namespace
