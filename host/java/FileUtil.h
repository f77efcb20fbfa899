// The simulated "jp/co/velnari/game/FileUtil": the external storage folder (created under the engine's
// writable path unless the settings name one), folder creation there, the gallery, new UUIDs (a fresh
// random one per call), the package name and the clipboard. Thread-safe.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "HostSettings.h"
#include "korrin2d/platform/JavaBridge.h"

namespace javahost {

class FileUtil {
public:
    static constexpr const char* kClassPath = "jp/co/velnari/game/FileUtil";

    struct Behaviour {
        std::string packageName = "jp.co.velnari.lirae.games.sorelune";
        std::string externalStorageDir;  // ends with "/"
    };
    struct State {
        std::vector<std::string> madeFolders;
        std::vector<std::string> galleryPaths;
        std::vector<std::string> uuids;
        std::string clipboard;
    };

    void registerIn(korrin2d::JavaBridge& bridge);
    void reset(const host::HostSettings& settings, const std::string& writablePath);

    Behaviour behaviour() const;
    void setBehaviour(const Behaviour& behaviour);
    State state() const;

    // A random (version 4) UUID in lower-case hex, "xxxxxxxx-xxxx-4xxx-yxxx-xxxxxxxxxxxx".
    static std::string newUUID();

private:
    mutable std::mutex _mutex;
    Behaviour _behaviour;
    State _state;
};

}  // namespace javahost
