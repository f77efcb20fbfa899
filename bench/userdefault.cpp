// UserDefault: the cost of one durable int set (a committed transaction in the write-ahead log) and of one
// read, with 100 to 50,000 keys already in the store. The cost should stay flat as the store grows.
#include <benchmark/benchmark.h>

#include <stdlib.h>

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

void BM_SetIntegerDurable(benchmark::State& state) {
    PrefilledStore prefilled(static_cast<int>(state.range(0)));
    size_t i = 0;
    for (auto _ : state) {
        // Spread over the keys, so each set updates an existing row somewhere in the table.
        prefilled.store->setIntegerForKey(prefilled.keys[(i * 7919) % prefilled.keys.size()],
                                          static_cast<int>(i));
        ++i;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SetIntegerDurable)->Arg(100)->Arg(1000)->Arg(5000)->Arg(50000)->Unit(benchmark::kMicrosecond);

void BM_GetInteger(benchmark::State& state) {
    PrefilledStore prefilled(static_cast<int>(state.range(0)));
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            prefilled.store->getIntegerForKey(prefilled.keys[(i * 7919) % prefilled.keys.size()], -1));
        ++i;
    }
}
BENCHMARK(BM_GetInteger)->Arg(100)->Arg(1000)->Arg(5000)->Arg(50000)->Unit(benchmark::kMicrosecond);

}  // namespace
