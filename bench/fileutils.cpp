// FileUtils::fullPathForFilename through 5 search paths, with the file found only in the resource root
// after all of them (the longest road): answered from the cache, and resolved afresh each time.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "korrin2d/files/FileUtils.h"

using korrin2d::FileUtils;

namespace {

namespace fs = std::filesystem;

// Builds a throwaway resource tree for the two benchmarks and points the shared FileUtils at it.
// The five search folders exist but stay empty, so a lookup has to fall through to the copy under
// the root. Each benchmark owns one instance for its whole run, and the files pointer is good only
// that long.
class FiveSearchPaths {
public:
    FiveSearchPaths() {
        std::string tmpl = (fs::temp_directory_path() / "k2d-bench-fu-XXXXXX").string();
        // mkdtemp overwrites the X's in place, so tmpl holds the real directory name by the time
        // the slash is added.
        _dir = mkdtemp(tmpl.data()) ? tmpl + "/" : std::string();
        files = FileUtils::getInstance();
        files->setResourceRoot(_dir);
        for (const char* folder : {"fr/hd", "packs/fr/hd", "en/hd", "res", "packs/en/hd"})
            fs::create_directories(_dir + folder);
        fs::create_directories(_dir + "Album/Story");
        std::ofstream(_dir + "Album/Story/sorelune_chap_null.png") << "x";
        files->setSearchPaths({"fr/hd", _dir + "packs/fr/hd", "en/hd", "res", _dir + "packs/en/hd"});
    }
    ~FiveSearchPaths() {
        // Dropping the singleton keeps these paths and cached answers from reaching the next
        // benchmark.
        FileUtils::destroyInstance();
        if (!_dir.empty())
            fs::remove_all(_dir);
    }

    FileUtils* files = nullptr;
    const std::string name = "Album/Story/sorelune_chap_null.png";

private:
    std::string _dir;
};

void BM_FullPathCached(benchmark::State& state) {
    FiveSearchPaths setup;
    // Nothing is looked up beforehand, so the first pass resolves the name and the later ones
    // reuse its answer.
    for (auto _ : state)
        benchmark::DoNotOptimize(setup.files->fullPathForFilename(setup.name));
}
BENCHMARK(BM_FullPathCached);

void BM_FullPathUncached(benchmark::State& state) {
    FiveSearchPaths setup;
    for (auto _ : state) {
        // The purge runs inside the timed loop, so its own cost is part of the result.
        setup.files->purgeCachedEntries();
        benchmark::DoNotOptimize(setup.files->fullPathForFilename(setup.name));
    }
}
BENCHMARK(BM_FullPathUncached);

}  // namespace
