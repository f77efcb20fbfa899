// Unpacking an image pack: our unpacker against the `unzip` command on the same pack (4 folder entries and
// 300 pictures of 120,000 random and 60,000 zero bytes, deflated, fixed seed; about 36 MB in, 54 MB out).
// Each run gets a fresh output folder. The peak memory of an unpack is measured in a child process above
// that process's baseline, for this pack and for a pack of 3 entries of 18 MB: both stay at the chunk and
// the inflater's fixed state, whatever the entry size.
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zip.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "download/PackUnzipper.h"

namespace {

namespace fs = std::filesystem;

struct Packs {
    std::string root;
    std::string album;  // the 300-picture pack
    std::string large;  // 3 entries of 18 MB
};

bool addEntry(zipFile zip, const std::string& name, const std::string& data) {
    zip_fileinfo info = {};
    if (zipOpenNewFileInZip(zip, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                            Z_DEFAULT_COMPRESSION) != ZIP_OK)
        return false;
    if (!data.empty() && zipWriteInFileInZip(zip, data.data(), static_cast<unsigned>(data.size())) != ZIP_OK)
        return false;
    return zipCloseFileInZip(zip) == ZIP_OK;
}

std::string picture(std::mt19937& random, size_t randomBytes, size_t zeroBytes) {
    std::string out(randomBytes + zeroBytes, '\0');
    for (size_t i = 0; i < randomBytes; ++i)
        out[i] = static_cast<char>(random() & 0xff);
    return out;
}

const Packs& packs() {
    static const Packs made = [] {
        Packs p;
        char pattern[] = "/tmp/bench-unpack-XXXXXX";
        p.root = mkdtemp(pattern);
        p.album = p.root + "/album.zip";
        p.large = p.root + "/large.zip";
        std::mt19937 random(20261226);
        zipFile zip = zipOpen64(p.album.c_str(), APPEND_STATUS_CREATE);
        for (const char* folder :
             {"dlinfiles/", "dlinfiles/en/", "dlinfiles/en/hd/", "dlinfiles/en/hd/Album/"})
            addEntry(zip, folder, "");
        for (int i = 0; i < 300; ++i) {
            char name[64];
            std::snprintf(name, sizeof(name), "dlinfiles/en/hd/Album/sorelune_%d.png", i);
            addEntry(zip, name, picture(random, 120000, 60000));
        }
        zipClose(zip, nullptr);
        zip = zipOpen64(p.large.c_str(), APPEND_STATUS_CREATE);
        addEntry(zip, "big/", "");
        for (int i = 0; i < 3; ++i)
            addEntry(zip, "big/part" + std::to_string(i) + ".bin", picture(random, 12u << 20, 6u << 20));
        zipClose(zip, nullptr);
        return p;
    }();
    return made;
}

std::string freshFolder(const char* name) {
    const std::string out = packs().root + "/" + name + "/";
    fs::remove_all(out);
    fs::create_directories(out);
    return out;
}

void BM_UnpackOurs(benchmark::State& state) {
    const std::string zip = packs().album;
    for (auto _ : state) {
        state.PauseTiming();
        const std::string out = freshFolder("ours");
        state.ResumeTiming();
        if (PackUnzipper::unpack(zip, out) != PackUnzipper::UNZIP_OK)
            state.SkipWithError("unpack failed");
    }
}

void BM_UnpackUnzipCommand(benchmark::State& state) {
    const std::string zip = packs().album;
    for (auto _ : state) {
        state.PauseTiming();
        const std::string out = freshFolder("unzip");
        const std::string command = "unzip -qq -o '" + zip + "' -d '" + out + "'";
        state.ResumeTiming();
        if (std::system(command.c_str()) != 0)
            state.SkipWithError("unzip failed");
    }
}

// VmHWM of this process in kB.
long peakKb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0)
            return std::atol(line.c_str() + 6);
    }
    return -1;
}

// The peak resident memory an unpack adds, measured in a child: the peak is reset to the current size
// first, so the child's copy of the parent does not count.
long unpackPeakKb(const std::string& zip, const std::string& out) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        return -1;
    const pid_t child = fork();
    if (child == 0) {
        std::ofstream("/proc/self/clear_refs") << "5";
        const long baseline = peakKb();
        PackUnzipper::unpack(zip, out);
        const long delta = peakKb() - baseline;
        (void)!write(pipeFds[1], &delta, sizeof(delta));
        _exit(0);
    }
    long delta = -1;
    (void)!read(pipeFds[0], &delta, sizeof(delta));
    waitpid(child, nullptr, 0);
    close(pipeFds[0]);
    close(pipeFds[1]);
    return delta;
}

void BM_UnpackPeakMemory(benchmark::State& state) {
    const std::string zip = state.range(0) == 0 ? packs().album : packs().large;
    long delta = 0;
    for (auto _ : state)
        delta = unpackPeakKb(zip, freshFolder("peak"));
    state.counters["peak_kB_above_baseline"] = static_cast<double>(delta);
    state.SetLabel(state.range(0) == 0 ? "300 entries of 180 kB" : "3 entries of 18 MB");
}

}  // namespace

BENCHMARK(BM_UnpackOurs)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->UseRealTime();
BENCHMARK(BM_UnpackUnzipCommand)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->UseRealTime();
BENCHMARK(BM_UnpackPeakMemory)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
