// A pack zip, unpacked into a fresh writable folder as a downloaded pack is. After every input nothing may
// exist beside the zip and the target folder: an entry that climbed out of the target is a finding.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "FuzzSupport.h"
#include "download/PackUnzipper.h"

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::setUpProcess();
    const fs::path base = fs::path(fuzzing::writableFolder()) / "unzip";
    const fs::path zip = base / "pack.zip";
    const fs::path target = base / "w";
    fs::remove_all(base);
    fs::create_directories(target);
    {
        std::ofstream out(zip, std::ios::binary);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    PackUnzipper::unpack(zip.string(), target.string() + "/");
    for (const auto& entry : fs::directory_iterator(base)) {
        if (entry.path() != zip && entry.path() != target) {
            std::fprintf(stderr, "unzip: %s was written outside the target folder\n", entry.path().c_str());
            std::abort();
        }
    }
    fs::remove_all(base);
    return 0;
}
