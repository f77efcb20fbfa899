// What every fuzz target shares: a quiet engine log, a private writable folder made once per process (so a
// parser that stores what it accepted writes there), and the input as a string.
#pragma once

#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "korrin2d/base/Log.h"
#include "korrin2d/files/FileUtils.h"

namespace fuzzing {

// The writable folder of this process, ending with "/".
inline const std::string& writableFolder() {
    static const std::string folder = [] {
        std::string tmpl = (std::filesystem::temp_directory_path() / "sorelune-fuzz-XXXXXX").string();
        if (!mkdtemp(tmpl.data()))
            abort();
        return tmpl + "/";
    }();
    return folder;
}

// Silences the log and points the engine's files at the private folder; once per process.
inline void setUpProcess() {
    static const bool done = [] {
        korrin2d::setLogSink([](const std::string&) {});
        korrin2d::FileUtils::getInstance()->setWritablePath(writableFolder());
        return true;
    }();
    (void)done;
}

inline std::string text(const uint8_t* data, size_t size) {
    return std::string(reinterpret_cast<const char*>(data), size);
}

}  // namespace fuzzing
