/*
 * Finds, reads, writes and removes files for the engine. Relative names to read are tried in the
 * search paths, then the resource root, then the fallback folder, and hits are cached; relative
 * names to write or remove go under the writable path instead. One mutex guards the path settings
 * and the cache, while the file system is mostly probed outside it. A generation number, raised
 * whenever the cache is cleared, tells an unlocked probe whether its answer may still be stored.
 * Property lists go through the same whole-file read and write routines as other content.
 */
#include "korrin2d/files/FileUtils.h"
#include "korrin2d/base/ProcessState.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "files/Plist_internal.h"
#include "korrin2d/base/Log.h"

namespace korrin2d {

namespace fs = std::filesystem;

namespace {

// A function-local static is built on first use, so the lock works even when another file's static
// initialiser asks for the instance.
std::mutex& instanceMutex() {
    static std::mutex m;
    return m;
}
FileUtils* s_instance = nullptr;

// Folder strings are joined to names by plain concatenation, so they must end in a slash. An empty
// path becomes "/", so callers deal with empty input first where it means something else.
std::string withSlash(std::string path) {
    if (path.empty() || path.back() != '/')
        path.push_back('/');
    return path;
}

// An empty path means the current folder. Dots are folded as text only, without resolving links:
// "/a/./b/../c" gives "/a/c/". If the system cannot supply the absolute form, the path comes back
// as given, plus the slash.
std::string absoluteFolder(const std::string& path) {
    std::error_code ec;
    fs::path p = path.empty() ? fs::current_path(ec) : fs::absolute(path, ec);
    if (ec)
        return withSlash(path);
    return withSlash(p.lexically_normal().string());
}

// Accepts folders and other file types too; a link whose target is gone counts as missing.
bool pathExists(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

bool isRegularFile(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool isFolder(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Reads until the system reports the end, using the size from fstat only as a first guess. A
// 10-byte file fills its buffer, the buffer grows to 4106, the next read returns 0 and the result
// is trimmed to 10. If opening or the type check fails, the container is left as it was; if a read
// fails, it is emptied.
template <typename Container>
bool readWholeFile(const std::string& path, Container* out, std::string* error) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        *error = std::strerror(errno);
        return false;
    }
    struct stat st;
    // The type is checked on the open descriptor, so the file examined is the very one that is
    // read.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        *error = "not a regular file";
        ::close(fd);
        return false;
    }
    out->clear();
    out->resize(static_cast<size_t>(st.st_size));
    size_t got = 0;
    for (;;) {
        // There must be room before every read: a request for zero bytes would return 0 and pass
        // for the end of the file.
        if (got == out->size())
            out->resize(out->size() + 4096);  // the file may have grown since fstat
        ssize_t n = ::read(fd, &(*out)[got], out->size() - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            *error = std::strerror(errno);
            ::close(fd);
            out->clear();
            return false;
        }
        if (n == 0)
            break;
        got += static_cast<size_t>(n);
    }
    out->resize(got);
    ::close(fd);
    return true;
}

// An unset and an empty HOME are treated alike, and the current folder takes its place.
std::string defaultWritablePath() {
    const char* home = std::getenv("HOME");
    if (home && *home)
        return withSlash(home) + ".korrin2d/";
    return absoluteFolder("") + ".korrin2d/";
}

}  // namespace

// The instance is created under the lock, so two threads asking at once get the same one. The
// pointer is used after the lock is released and is good only until destroyInstance.
FileUtils* FileUtils::getInstance() {
    std::lock_guard<std::mutex> lock(instanceMutex());
    if (!s_instance) {
        s_instance = new FileUtils();
        ProcessState::registerTeardownOnce("FileUtils", [] { FileUtils::destroyInstance(); });
    }
    return s_instance;
}

// Pointers handed out earlier dangle after this call. Clearing the variable makes a second call
// harmless and lets a later getInstance build a fresh instance with default paths.
void FileUtils::destroyInstance() {
    std::lock_guard<std::mutex> lock(instanceMutex());
    delete s_instance;
    s_instance = nullptr;
}

// Only the paths are worked out here; the writable folder is not created until something asks for
// it.
FileUtils::FileUtils() : _resourceRoot(absoluteFolder("")), _writablePath(defaultWritablePath()) {}

// --- resource root and search paths ------------------------------------------------------------------

void FileUtils::setResourceRoot(const std::string& path) {
    std::string root = absoluteFolder(path);
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _resourceRoot = root;
        // Relative search paths hang off the root, so they are resolved again from the text first
        // given. With "img", a move from "/a/" to "/b/" turns "/a/img/" into "/b/img/".
        for (SearchPath& entry : _searchPaths)
            entry.resolved = resolveSearchPathLocked(entry.given);
        _fullPathCache.clear();
        ++_generation;
    }
    // A missing folder is only logged; the new root stays in force.
    if (!isFolder(root))
        log("FileUtils::setResourceRoot folder does not exist: %s", root.c_str());
}

std::string FileUtils::getResourceRoot() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _resourceRoot;
}

// The caller holds _mutex, since the root is read here. With root "/game/", an empty entry gives
// "/game/", "hd" gives "/game/hd/" and "/mnt/x" gives "/mnt/x/".
std::string FileUtils::resolveSearchPathLocked(const std::string& entry) const {
    if (entry.empty())
        return _resourceRoot;
    if (isAbsolutePath(entry))
        return withSlash(entry);
    return withSlash(_resourceRoot + entry);
}

void FileUtils::setSearchPaths(const std::vector<std::string>& searchPaths) {
    // Missing folders are gathered here and logged once the lock is released. They stay in the
    // list all the same, so they take effect if created later.
    std::vector<std::string> missing;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _searchPaths.clear();
        for (const std::string& given : searchPaths) {
            SearchPath entry{given, resolveSearchPathLocked(given)};
            if (!isFolder(entry.resolved))
                missing.push_back(entry.resolved);
            _searchPaths.push_back(std::move(entry));
        }
        _fullPathCache.clear();
        ++_generation;
    }
    for (const std::string& path : missing)
        log("FileUtils::setSearchPaths search path does not exist: %s", path.c_str());
}

std::vector<std::string> FileUtils::getSearchPaths() const {
    std::lock_guard<std::mutex> lock(_mutex);
    std::vector<std::string> out;
    out.reserve(_searchPaths.size());
    // These are the resolved forms. Passing them back to setSearchPaths stores absolute paths,
    // which no longer follow a change of resource root.
    for (const SearchPath& entry : _searchPaths)
        out.push_back(entry.resolved);
    return out;
}

void FileUtils::addSearchPath(const std::string& path, bool front) {
    std::string resolved;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        resolved = resolveSearchPathLocked(path);
        // Duplicates are judged by resolved path, so "hd" and "hd/" are the same entry. An entry
        // already present keeps its position, even when front is true.
        for (const SearchPath& entry : _searchPaths)
            if (entry.resolved == resolved)
                return;
        SearchPath entry{path, resolved};
        if (front)
            _searchPaths.insert(_searchPaths.begin(), std::move(entry));
        else
            _searchPaths.push_back(std::move(entry));
        _fullPathCache.clear();
        ++_generation;
    }
    if (!isFolder(resolved))
        log("FileUtils::addSearchPath search path does not exist: %s", resolved.c_str());
}

void FileUtils::setSearchResolutionsOrder(const std::vector<std::string>& order) {
    std::lock_guard<std::mutex> lock(_mutex);
    _resolutionsOrder = order;
}

std::vector<std::string> FileUtils::getSearchResolutionsOrder() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _resolutionsOrder;
}

// --- lookup --------------------------------------------------------------------------------------------

std::vector<std::string> FileUtils::candidatesLocked(const std::string& filename) const {
    std::vector<std::string> out;
    out.reserve(_searchPaths.size() + 2);
    // The order is the priority, since lookup takes the first candidate that exists. The caller
    // holds _mutex; the two extra slots are for the root and the fallback.
    for (const SearchPath& entry : _searchPaths)
        out.push_back(entry.resolved + filename);
    out.push_back(_resourceRoot + filename);
    if (!_fallbackFolder.empty())
        out.push_back(_fallbackFolder + filename);
    return out;
}

void FileUtils::setFallbackFolder(const std::string& folder) {
    // Empty switches the fallback off, so it must not reach absoluteFolder, which would turn it
    // into the current folder.
    std::string resolved = folder.empty() ? std::string() : absoluteFolder(folder);
    std::lock_guard<std::mutex> lock(_mutex);
    _fallbackFolder = resolved;
    _fullPathCache.clear();
    ++_generation;
}

std::string FileUtils::getFallbackFolder() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _fallbackFolder;
}

// Returns an empty string for an empty name or a miss. Misses are not cached, so a file created
// later is found on the next call.
std::string FileUtils::lookup(const std::string& filename, bool logMiss) {
    if (filename.empty())
        return std::string();
    // Absolute paths come back unchecked, so a non-empty result does not prove that the file
    // exists.
    if (isAbsolutePath(filename))
        return filename;
    std::vector<std::string> candidates;
    unsigned long generation = 0;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        auto it = _fullPathCache.find(filename);
        // A hit is not checked against the disk again. Code that changes files by other means has
        // to call purgeCachedEntries.
        if (it != _fullPathCache.end())
            return it->second;
        candidates = candidatesLocked(filename);
        generation = _generation;
    }
    // The file system is probed without the lock; a result is cached only if the paths did not change.
    for (std::string& candidate : candidates) {
        if (pathExists(candidate)) {
            std::lock_guard<std::mutex> lock(_mutex);
            // If this thread copied the candidates at generation 4 and setSearchPaths has since
            // made it 5, the answer is still returned but not stored.
            if (generation == _generation)
                _fullPathCache.emplace(filename, candidate);
            return std::move(candidate);
        }
    }
    if (logMiss)
        log("FileUtils::fullPathForFilename cannot find \"%s\" in the search paths or the resource root",
            filename.c_str());
    return std::string();
}

std::string FileUtils::fullPathForFilename(const std::string& filename) {
    return lookup(filename, true);
}

// Raising the generation matters as much as clearing: otherwise a lookup already probing could put
// an old answer back into the emptied cache.
void FileUtils::purgeCachedEntries() {
    std::lock_guard<std::mutex> lock(_mutex);
    _fullPathCache.clear();
    ++_generation;
}

// --- writable path -------------------------------------------------------------------------------------

bool FileUtils::ensureWritablePathLocked() {
    // Once the folder is ready it is not checked again. After a failure the flag stays false, so
    // the next call tries once more.
    if (_writablePathReady)
        return true;
    std::error_code ec;
    fs::create_directories(_writablePath, ec);
    // The outcome is judged by whether the folder is there, not by the error code.
    _writablePathReady = isFolder(_writablePath);
    return _writablePathReady;
}

// The path is returned even when the folder could not be created; the caller's own file operation
// then fails.
std::string FileUtils::getWritablePath() {
    bool ready;
    std::string path;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        ready = ensureWritablePathLocked();
        path = _writablePath;
    }
    if (!ready)
        log("FileUtils::getWritablePath cannot create %s", path.c_str());
    return path;
}

// The folder is created and checked before any setting changes, so a failure leaves the former
// writable path in use.
bool FileUtils::setWritablePath(const std::string& dir) {
    std::string path = absoluteFolder(dir);
    std::error_code ec;
    fs::create_directories(path, ec);
    if (!isFolder(path)) {
        log("FileUtils::setWritablePath cannot create %s: %s", path.c_str(),
            ec ? ec.message().c_str() : "not a folder");
        return false;
    }
    std::lock_guard<std::mutex> lock(_mutex);
    _writablePath = path;
    _writablePathReady = true;
    _fullPathCache.clear();
    ++_generation;
    return true;
}

// Misses are not logged here, because for some callers absence is an ordinary answer and the
// others log under their own name.
std::string FileUtils::readPath(const std::string& path) {
    return lookup(path, false);
}

// The writable folder is not a lookup candidate by itself. A file written as "save.dat" is found
// under that relative name only if the folder is also a search path, the root or the fallback.
std::string FileUtils::writePath(const std::string& path) {
    if (isAbsolutePath(path))
        return path;
    return getWritablePath() + path;
}

// --- queries and reads ---------------------------------------------------------------------------------

bool FileUtils::isAbsolutePath(const std::string& path) const {
    return !path.empty() && path[0] == '/';
}

bool FileUtils::isFileExist(const std::string& path) {
    std::string full = readPath(path);
    // The lookup also accepts folders and unchecked absolute paths, so the type is tested here.
    return !full.empty() && isRegularFile(full);
}

bool FileUtils::isDirectoryExist(const std::string& path) {
    if (path.empty())
        return false;
    if (isAbsolutePath(path))
        return isFolder(path);
    std::vector<std::string> candidates;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        candidates = candidatesLocked(path);
    }
    // Unlike lookup, this goes on past a candidate that is not a folder: if "data" is a file in
    // the first search path and a folder in the second, the answer is true.
    return std::any_of(candidates.begin(), candidates.end(), isFolder);
}

// A missing, an unreadable and an empty file all give an empty string; only the log tells them
// apart.
std::string FileUtils::getStringFromFile(const std::string& path) {
    std::string full = readPath(path);
    if (full.empty()) {
        log("FileUtils::getStringFromFile cannot find \"%s\"", path.c_str());
        return std::string();
    }
    std::string out;
    std::string error;
    if (!readWholeFile(full, &out, &error))
        log("FileUtils::getStringFromFile cannot read %s: %s", full.c_str(), error.c_str());
    return out;
}

std::vector<unsigned char> FileUtils::getDataFromFile(const std::string& path) {
    std::string full = readPath(path);
    if (full.empty()) {
        log("FileUtils::getDataFromFile cannot find \"%s\"", path.c_str());
        return {};
    }
    std::vector<unsigned char> out;
    std::string error;
    if (!readWholeFile(full, &out, &error))
        log("FileUtils::getDataFromFile cannot read %s: %s", full.c_str(), error.c_str());
    return out;
}

// An empty file gives 0, while -1 stands for a missing path or anything that is not a regular
// file.
long FileUtils::getFileSize(const std::string& path) {
    std::string full = readPath(path);
    struct stat st;
    if (full.empty() || ::stat(full.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return -1;
    return static_cast<long>(st.st_size);
}

// Lists one level of the first match only; folders of the same name in later search paths are not
// merged in. Entries carry the full path, and folders end in a slash.
std::vector<std::string> FileUtils::listFiles(const std::string& dirPath) {
    std::string full = readPath(dirPath);
    std::vector<std::string> out;
    if (full.empty() || !isFolder(full))
        return out;
    std::string base = withSlash(full);
    std::error_code ec;
    // The error-code forms keep the iteration from throwing; an error ends the listing with what
    // has been gathered so far.
    for (fs::directory_iterator it(base, ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = base + it->path().filename().string();
        if (isFolder(name))
            name.push_back('/');
        out.push_back(std::move(name));
    }
    // Directory iteration has no defined order, so sorting makes the result repeatable.
    std::sort(out.begin(), out.end());
    return out;
}

// --- writes and removal --------------------------------------------------------------------------------

bool FileUtils::writeStringToFile(const std::string& content, const std::string& path) {
    return writeDataToFile(content.data(), content.size(), path);
}

bool FileUtils::writeDataToFile(const std::vector<unsigned char>& data, const std::string& path) {
    return writeDataToFile(data.data(), data.size(), path);
}

// The content goes to a temporary file which is then renamed over the target, so a reader sees the
// old content or the new, not a mixture. Parent folders are not created here.
bool FileUtils::writeDataToFile(const void* data, size_t size, const std::string& path) {
    static std::atomic<unsigned long> counter{0};
    std::string target = writePath(path);
    // The temporary file sits beside the target because rename cannot cross file systems. The
    // process id and the counter keep concurrent writers apart, as in "save.dat.tmp-812-3".
    std::string temp = target + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(++counter);
    const char* failed = nullptr;
    int err = 0;
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        failed = "create";
        // errno is saved at once, as the later close, unlink or log calls may overwrite it.
        err = errno;
    } else {
        const char* bytes = static_cast<const char*>(data);
        size_t done = 0;
        // A single write may take only part of the data, so the loop continues from what was
        // accepted. Size 0 skips it and leaves an empty file.
        while (done < size) {
            ssize_t n = ::write(fd, bytes + done, size - done);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                failed = "write";
                // A write that returns 0 sets no errno, so a full disk is reported in its place.
                err = n < 0 ? errno : ENOSPC;
                break;
            }
            done += static_cast<size_t>(n);
        }
        // Synced before the rename, so that after a power cut the name points at whole content.
        if (!failed && ::fdatasync(fd) != 0) {
            failed = "sync";
            err = errno;
        }
        // The descriptor is closed even after a failure, but the first failure is the one
        // reported. Close can itself report a write error, so it is checked before the rename.
        if (::close(fd) != 0 && !failed) {
            failed = "close";
            err = errno;
        }
        if (!failed && ::rename(temp.c_str(), target.c_str()) != 0) {
            failed = "rename";
            err = errno;
        }
        if (failed)
            ::unlink(temp.c_str());
    }
    if (failed) {
        log("FileUtils::writeDataToFile cannot write %s (%s: %s)", target.c_str(), failed,
            std::strerror(err));
        return false;
    }
    purgeCachedEntries();  // the new file may shadow one found earlier in a later search path
    return true;
}

bool FileUtils::removeFile(const std::string& path) {
    // Relative names resolve to the writable folder, not through the search paths, so a resource
    // found by lookup is not what gets removed.
    std::string target = writePath(path);
    if (::unlink(target.c_str()) != 0) {
        // A file that is already gone is not worth a line: callers delete "if present".
        if (errno != ENOENT)
            log("FileUtils::removeFile cannot remove %s: %s", target.c_str(), std::strerror(errno));
        // An absent file also gives false, unlike removeDirectory, which counts an absent folder
        // as success.
        return false;
    }
    purgeCachedEntries();
    return true;
}

bool FileUtils::createDirectory(const std::string& path) {
    std::string target = writePath(path);
    std::error_code ec;
    fs::create_directories(target, ec);
    // A folder that already exists counts as success.
    if (!isFolder(target)) {
        log("FileUtils::createDirectory cannot create %s: %s", target.c_str(),
            ec ? ec.message().c_str() : "a file is in the way");
        return false;
    }
    return true;
}

bool FileUtils::removeDirectory(const std::string& path) {
    std::string target = writePath(path);
    // Dots are folded before the root check, so that "/a/.." is recognised as "/" and refused.
    std::string normal = fs::path(target).lexically_normal().string();
    // With a trailing slash, lstat would follow a link to its folder; without it the link itself
    // is examined and removed.
    while (normal.size() > 1 && normal.back() == '/')
        normal.pop_back();
    if (normal.empty() || normal == "/") {
        log("FileUtils::removeDirectory refuses to remove \"%s\"", path.c_str());
        return false;
    }
    struct stat st;
    if (::lstat(normal.c_str(), &st) != 0)
        return errno == ENOENT;
    if (!S_ISDIR(st.st_mode) && !S_ISLNK(st.st_mode)) {
        log("FileUtils::removeDirectory %s is not a folder", normal.c_str());
        return false;
    }
    std::error_code ec;
    fs::remove_all(normal, ec);  // does not follow symbolic links
    // The cache is purged before the error is looked at, since a failed removal may already have
    // deleted some files.
    purgeCachedEntries();
    if (ec) {
        log("FileUtils::removeDirectory cannot remove %s: %s", normal.c_str(), ec.message().c_str());
        return false;
    }
    return true;
}

// Both names resolve against the writable path. An existing file at the new name is replaced, and
// a move to another file system fails.
bool FileUtils::renameFile(const std::string& oldPath, const std::string& newPath) {
    std::string from = writePath(oldPath);
    std::string to = writePath(newPath);
    if (::rename(from.c_str(), to.c_str()) != 0) {
        log("FileUtils::renameFile cannot rename %s to %s: %s", from.c_str(), to.c_str(),
            std::strerror(errno));
        return false;
    }
    purgeCachedEntries();
    return true;
}

// --- property lists ------------------------------------------------------------------------------------

namespace {
// Shared by the two plist readers. "full" is the resolved path, empty on a miss; "path" is the
// name as the caller gave it and "operation" the public method to name in the log.
bool readPlistRoot(const std::string& full, const std::string& path, const char* operation, Value* root) {
    if (full.empty()) {
        log("FileUtils::%s cannot find \"%s\"", operation, path.c_str());
        return false;
    }
    std::string text;
    std::string error;
    if (!readWholeFile(full, &text, &error)) {
        log("FileUtils::%s cannot read %s: %s", operation, full.c_str(), error.c_str());
        return false;
    }
    if (!Plist::parse(text, root, &error)) {
        log("FileUtils::%s malformed plist %s: %s", operation, full.c_str(), error.c_str());
        return false;
    }
    return true;
}
}  // namespace

ValueMap FileUtils::getValueMapFromFile(const std::string& path) {
    Value root;
    if (!readPlistRoot(readPath(path), path, "getValueMapFromFile", &root))
        return ValueMap();
    // A null root gives an empty map without a log line, whereas a root of another type is logged.
    if (root.isNull())
        return ValueMap();
    if (root.getType() != Value::Type::MAP) {
        log("FileUtils::getValueMapFromFile root of %s is not a dictionary", path.c_str());
        return ValueMap();
    }
    // The root is local and about to be destroyed, so its map is moved out instead of copied.
    return std::move(root.asValueMap());
}

// Follows the same rules as getValueMapFromFile, with an array expected at the root.
ValueVector FileUtils::getValueVectorFromFile(const std::string& path) {
    Value root;
    if (!readPlistRoot(readPath(path), path, "getValueVectorFromFile", &root))
        return ValueVector();
    if (root.isNull())
        return ValueVector();
    if (root.getType() != Value::Type::VECTOR) {
        log("FileUtils::getValueVectorFromFile root of %s is not an array", path.c_str());
        return ValueVector();
    }
    return std::move(root.asValueVector());
}

bool FileUtils::writeToFile(const ValueMap& dict, const std::string& path) {
    return writeValueMapToFile(dict, path);
}

// The text is complete before any file is touched, and it goes through the temporary-file write,
// so a failed save leaves an earlier plist in place.
bool FileUtils::writeValueMapToFile(const ValueMap& dict, const std::string& path) {
    return writeStringToFile(Plist::serialize(Value(dict)), path);
}

bool FileUtils::writeValueVectorToFile(const ValueVector& array, const std::string& path) {
    return writeStringToFile(Plist::serialize(Value(array)), path);
}

}  // namespace korrin2d
