/*
 * Answers the bridge's file, clipboard, package name, UUID and secure-string calls from two
 * structures guarded by one mutex: the behaviour, which decides the answers, and the state, which
 * collects what the calls did. reset() and setBehaviour() replace the behaviour, and registerIn()
 * installs lambdas that read it at call time, so a later change takes effect without registering
 * again. The secure-string pair is the exception: whether it is registered at all depends on the
 * behaviour, so applySecureRegistration() runs after each such change. Secure values live in a
 * text file that is reread on every access, or in a map when no file is named.
 */
#include "java/FileUtil.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <system_error>

#include "korrin2d/base/Log.h"

namespace javahost {

using korrin2d::JavaCall;
using korrin2d::JavaValue;

namespace {

// An empty dir stays empty, because the callers read "" as "no folder"; a slash added to it would
// name the file system root.
std::string withSlash(std::string dir) {
    if (!dir.empty() && dir.back() != '/')
        dir += '/';
    return dir;
}

// Whether `path` lies at or below `root` after normalising both (".." cannot climb out).
bool isUnder(const std::string& path, const std::string& root) {
    namespace fs = std::filesystem;
    fs::path p = fs::path(path).lexically_normal();
    fs::path r = fs::path(root).lexically_normal();
    if (!p.is_absolute() || !r.is_absolute())
        return false;
    auto pi = p.begin();
    // Whole components are compared, not characters, so "/d/ext2/a" is not under "/d/ext/": "ext2"
    // differs from "ext". A path such as "/d/ext/../x" has already become "/d/x" here and fails at
    // the same component.
    for (auto ri = r.begin(); ri != r.end(); ++ri, ++pi) {
        if (ri->empty())
            continue;  // the trailing "/" of root
        if (pi == p.end() || *pi != *ri)
            return false;
    }
    return true;
}

constexpr const char* kPutSecure = "putSecureString";
constexpr const char* kPutSecureSig = "(Ljava/lang/String;Ljava/lang/String;)Z";
constexpr const char* kGetSecure = "getSecureString";
constexpr const char* kGetSecureSig = "(Ljava/lang/String;)Ljava/lang/String;";

// Keeps tab and newline free to act as separators in the store file: a tab inside a value is
// written as a backslash and "t". The backslash itself is doubled, so that a literal backslash
// followed by "t" reads back unchanged.
std::string escaped(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\\')
            out += "\\\\";
        else if (c == '\t')
            out += "\\t";
        else if (c == '\n')
            out += "\\n";
        else
            out += c;
    }
    return out;
}

// The reverse of escaped(). An unknown escape yields the character after the backslash, which is
// also how a doubled backslash becomes one; a lone backslash at the very end is kept as it is.
std::string unescaped(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size()) {
            char n = text[++i];
            out += n == 't' ? '\t' : n == 'n' ? '\n' : n;
        } else {
            out += text[i];
        }
    }
    return out;
}

using SecureMap = std::map<std::string, std::string>;

// A file that does not exist gives an empty map, because the first getline fails. If a name occurs
// twice, the later line wins.
SecureMap readSecureFile(const std::string& path) {
    SecureMap values;
    std::ifstream in(path, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        // The first raw tab is the separator, since tabs inside a name are escaped. The line must
        // be split before unescaping, which would bring such tabs back. Lines without a tab are
        // skipped.
        size_t tab = line.find('\t');
        if (tab != std::string::npos)
            values[unescaped(line.substr(0, tab))] = unescaped(line.substr(tab + 1));
    }
    return values;
}

bool writeSecureFile(const std::string& path, const SecureMap& values) {
    // The new content goes to a neighbouring file that then replaces the old one by a rename, so a
    // write that fails halfway leaves the previous store intact.
    const std::string temp = path + ".tmp";
    {
        // The inner scope closes the stream before the rename below.
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out)
            return false;
        for (const auto& entry : values)
            out << escaped(entry.first) << '\t' << escaped(entry.second) << '\n';
        if (!out.flush())
            return false;
    }
    std::error_code ec;
    std::filesystem::rename(temp, path, ec);
    return !ec;
}

// Any other text, including a misspelt one, means Available.
FileUtil::SecureStorage secureStorageFromSetting(const std::string& text) {
    if (text == "refuses")
        return FileUtil::SecureStorage::Refuses;
    if (text == "missing")
        return FileUtil::SecureStorage::Missing;
    if (text == "lost")
        return FileUtil::SecureStorage::Lost;
    return FileUtil::SecureStorage::Available;
}

}  // namespace

std::string FileUtil::newUUID() {
    // One engine per thread, seeded on the thread's first call, so this static method needs no
    // lock.
    thread_local std::mt19937_64 engine{std::random_device{}()};
    std::uniform_int_distribution<uint64_t> dist;
    uint64_t hi = dist(engine), lo = dist(engine);
    // The masks clear the fixed bits before setting them. If the low 16 bits of hi are 0xABCD,
    // they become 0x4BCD, so the third group starts with 4; the top digit of lo can only become 8,
    // 9, a or b.
    hi = (hi & 0xFFFFFFFFFFFF0FFFull) | 0x0000000000004000ull;  // version 4
    lo = (lo & 0x3FFFFFFFFFFFFFFFull) | 0x8000000000000000ull;  // variant 10
    // 32 hex digits, 4 hyphens and the terminating zero make 37.
    char text[37];
    std::snprintf(text, sizeof text, "%08x-%04x-%04x-%04x-%012llx", static_cast<unsigned>(hi >> 32),
                  static_cast<unsigned>((hi >> 16) & 0xFFFF), static_cast<unsigned>(hi & 0xFFFF),
                  static_cast<unsigned>(lo >> 48), static_cast<unsigned long long>(lo & 0xFFFFFFFFFFFFull));
    return text;
}

// Builds the new behaviour in a local and touches the disk before taking the mutex, so other
// threads never see a half-filled behaviour or wait for the file system.
void FileUtil::reset(const host::HostSettings& settings, const std::string& writablePath) {
    Behaviour b;
    b.packageName = settings.get(host::HostSettings::kPackageName, b.packageName);
    std::string dir = settings.get(host::HostSettings::kExternalStorageDir);
    // With no folder in the settings, a writable path of "/data" gives "/data/ExternalStorage/".
    // With neither, the folder stays empty and mkdirs refuses every path.
    if (dir.empty() && !writablePath.empty())
        dir = withSlash(writablePath) + "ExternalStorage/";
    b.externalStorageDir = withSlash(dir);
    b.secureStorage = secureStorageFromSetting(settings.get(host::HostSettings::kSecureStorage, "available"));
    if (!writablePath.empty())
        b.secureStoreFile = withSlash(writablePath) + kSecureStoreFileName;
    if (!b.externalStorageDir.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(b.externalStorageDir, ec);
        if (ec)
            korrin2d::log("FileUtil::reset cannot create %s: %s", b.externalStorageDir.c_str(),
                          ec.message().c_str());
    }
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _behaviour = b;
        _state = State();
        _memorySecure.clear();
    }
    // Called after the lock is released, because it locks the same non-recursive mutex itself.
    applySecureRegistration();
}

FileUtil::Behaviour FileUtil::behaviour() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _behaviour;
}

void FileUtil::setBehaviour(const Behaviour& behaviour) {
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _behaviour = behaviour;
        // Restores the trailing slash that Behaviour promises, whatever the caller passed.
        _behaviour.externalStorageDir = withSlash(_behaviour.externalStorageDir);
    }
    applySecureRegistration();
}

std::vector<std::pair<std::string, std::string>> FileUtil::secureStrings() const {
    std::lock_guard<std::mutex> lock(_mutex);
    SecureMap values =
        _behaviour.secureStoreFile.empty() ? _memorySecure : readSecureFile(_behaviour.secureStoreFile);
    return {values.begin(), values.end()};
}

// An empty value removes the name instead of storing it. Only Refuses is turned away here: under
// Lost the value is still stored and secureStrings() shows it, while getSecure() finds nothing.
bool FileUtil::putSecure(const std::string& name, const std::string& value) {
    std::lock_guard<std::mutex> lock(_mutex);
    if (_behaviour.secureStorage == SecureStorage::Refuses)
        return false;
    if (_behaviour.secureStoreFile.empty()) {
        if (value.empty())
            _memorySecure.erase(name);
        else
            _memorySecure[name] = value;
        return true;
    }
    // The mutex is held across read, change and write, so two puts at the same time cannot
    // overwrite each other's entry.
    SecureMap values = readSecureFile(_behaviour.secureStoreFile);
    if (value.empty())
        values.erase(name);
    else
        values[name] = value;
    if (!writeSecureFile(_behaviour.secureStoreFile, values)) {
        korrin2d::log("FileUtil::putSecureString cannot write the secure store");
        return false;
    }
    return true;
}

// Writes to value only when it returns true.
bool FileUtil::getSecure(const std::string& name, std::string& value) {
    std::lock_guard<std::mutex> lock(_mutex);
    if (_behaviour.secureStorage != SecureStorage::Available)
        return false;
    SecureMap values =
        _behaviour.secureStoreFile.empty() ? _memorySecure : readSecureFile(_behaviour.secureStoreFile);
    auto found = values.find(name);
    if (found == values.end())
        return false;
    value = found->second;
    return true;
}

// The two secure-string methods exist unless the behaviour says the Java part lacks them.
void FileUtil::applySecureRegistration() {
    korrin2d::JavaBridge* bridge;
    bool missing;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        bridge = _bridge;
        missing = _behaviour.secureStorage == SecureStorage::Missing;
    }
    // No bridge is known before registerIn(), and after the class has been unregistered a reset
    // must not bring these two methods back, so both cases end here.
    if (bridge == nullptr || !bridge->hasClass(kClassPath))
        return;
    // A switch to Missing must also take away methods registered under an earlier behaviour.
    if (missing) {
        bridge->unregisterMethod(kClassPath, kPutSecure, kPutSecureSig);
        bridge->unregisterMethod(kClassPath, kGetSecure, kGetSecureSig);
        return;
    }
    bridge->registerMethod(kClassPath, kPutSecure, kPutSecureSig, [this](const JavaCall& c) {
        return JavaValue(putSecure(c.args[0].asString(), c.args[1].asString()));
    });
    bridge->registerMethod(kClassPath, kGetSecure, kGetSecureSig, [this](const JavaCall& c) {
        std::string value;
        // A name that is not found is answered with a Java null, not with an empty string.
        if (!getSecure(c.args[0].asString(), value))
            return JavaValue(nullptr);
        return JavaValue(value);
    });
}

FileUtil::State FileUtil::state() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _state;
}

void FileUtil::registerIn(korrin2d::JavaBridge& bridge) {
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _bridge = &bridge;
    }
    bridge.registerMethod(kClassPath, "getExternalStorageDirectory", "()Ljava/lang/String;",
                          [this](const JavaCall&) {
                              std::lock_guard<std::mutex> lock(_mutex);
                              // The platform reports the folder without a trailing separator.
                              std::string dir = _behaviour.externalStorageDir;
                              // The size check keeps a root folder of "/" from becoming an empty
                              // string.
                              if (dir.size() > 1 && dir.back() == '/')
                                  dir.pop_back();
                              return JavaValue(dir);
                          });
    // Folders are made only inside the external storage folder, which is all the app may write to.
    bridge.registerMethod(kClassPath, "mkdirs", "(Ljava/lang/String;)V", [this](const JavaCall& c) {
        std::string path = c.args[0].asString();
        std::string root;
        {
            // The folder is copied out so that the disk work below runs without the mutex.
            std::lock_guard<std::mutex> lock(_mutex);
            root = _behaviour.externalStorageDir;
        }
        if (root.empty() || !isUnder(path, root)) {
            korrin2d::log("FileUtil::mkdirs refused %s: outside the external storage folder", path.c_str());
            return JavaValue();
        }
        std::error_code ec;
        std::filesystem::create_directories(path, ec);
        if (ec)
            korrin2d::log("FileUtil::mkdirs cannot create %s: %s", path.c_str(), ec.message().c_str());
        std::lock_guard<std::mutex> lock(_mutex);
        _state.madeFolders.push_back(path);
        return JavaValue();
    });
    bridge.registerMethod(kClassPath, "updateGallery", "(Ljava/lang/String;)V", [this](const JavaCall& c) {
        std::lock_guard<std::mutex> lock(_mutex);
        _state.galleryPaths.push_back(c.args[0].asString());
        return JavaValue();
    });
    bridge.registerMethod(kClassPath, "createUUID", "()Ljava/lang/String;", [this](const JavaCall&) {
        std::string id = newUUID();
        std::lock_guard<std::mutex> lock(_mutex);
        _state.uuids.push_back(id);
        return JavaValue(id);
    });
    bridge.registerMethod(kClassPath, "getPackageName", "()Ljava/lang/String;", [this](const JavaCall&) {
        std::lock_guard<std::mutex> lock(_mutex);
        return JavaValue(_behaviour.packageName);
    });
    bridge.registerMethod(kClassPath, "copyToClipboard", "(Ljava/lang/String;)V", [this](const JavaCall& c) {
        std::lock_guard<std::mutex> lock(_mutex);
        _state.clipboard = c.args[0].asString();
        return JavaValue();
    });
    // Comes last because it does nothing while the bridge does not know the class, and the
    // registrations above make it known.
    applySecureRegistration();
}

}  // namespace javahost
