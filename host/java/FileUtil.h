// The simulated "jp/co/velnari/game/FileUtil": the external storage folder (created under the engine's
// writable path unless the settings name one), folder creation there, the gallery, new UUIDs (a fresh
// random one per call), the package name, the clipboard and the secure strings. Thread-safe.
//
// Secure strings ("putSecureString", "getSecureString"): on the phone the Java part keeps them encrypted
// under a platform keystore key, in a file of its no-backup folder. This simulation does NOT encrypt: it
// keeps them in plain text in one file of its own under the device's writable path, so they survive a
// restart. Its behaviours: available; refuses (put answers false, get finds nothing); missing (neither
// method is registered, as with an older Java part); lost (get answers null, as for a save restored from a
// backup onto another phone, whose key cannot read the file).
#pragma once

#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "HostSettings.h"
#include "korrin2d/platform/JavaBridge.h"

namespace javahost {

class FileUtil {
public:
    static constexpr const char* kClassPath = "jp/co/velnari/game/FileUtil";

    enum class SecureStorage { Available, Refuses, Missing, Lost };

    struct Behaviour {
        std::string packageName = "jp.co.velnari.lirae.games.sorelune";
        std::string externalStorageDir;  // ends with "/"
        SecureStorage secureStorage = SecureStorage::Available;
        std::string secureStoreFile;  // "" = no file (values kept in memory only)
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

    // The file name of the secure strings under the writable path.
    static constexpr const char* kSecureStoreFileName = "secure_strings.txt";
    // The stored secure strings as the file holds them (tests).
    std::vector<std::pair<std::string, std::string>> secureStrings() const;

    // A random (version 4) UUID in lower-case hex, "xxxxxxxx-xxxx-4xxx-yxxx-xxxxxxxxxxxx".
    static std::string newUUID();

private:
    void applySecureRegistration();
    bool putSecure(const std::string& name, const std::string& value);
    bool getSecure(const std::string& name, std::string& value);

    mutable std::mutex _mutex;
    korrin2d::JavaBridge* _bridge = nullptr;
    std::map<std::string, std::string> _memorySecure;  // when no file is named
    Behaviour _behaviour;
    State _state;
};

}  // namespace javahost
