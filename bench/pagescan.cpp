// The numbered-value scan of remote pages on one long line, beside the regular expression it replaces at
// the sizes that one survives.
#include <benchmark/benchmark.h>

#include <regex>
#include <string>

#include "core/PageValue.h"

namespace {

std::string page(size_t bytes) {
    std::string text(bytes, 'x');
    const std::string value = "version = 3";
    text.replace(bytes / 2, value.size(), value);
    return text;
}

void BM_PageScan(benchmark::State& state) {
    const std::string text = page(static_cast<size_t>(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(readPageValue(text, "version"));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_PageScan)->RangeMultiplier(10)->Range(10 << 10, 10 << 20);

void BM_PageRegex(benchmark::State& state) {
    const std::string text = page(static_cast<size_t>(state.range(0)));
    const std::regex pattern("(.*version\\s*=\\s*(\\d+).*)", std::regex::ECMAScript);
    for (auto _ : state) {
        std::smatch m;
        benchmark::DoNotOptimize(std::regex_search(text, m, pattern));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_PageRegex)->Arg(10 << 10);

}  // namespace
