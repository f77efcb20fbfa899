// File utilities: the resource root and search paths through which relative names are found, the writable
// path, whole-file reads and atomic writes, file and folder removal, and XML property lists read into and
// written from ValueMap/ValueVector.
//
// Lookup: a relative name is tried under each search path in order (relative entries under the resource root,
// absolute ones as they are), then under the resource root itself; the first existing entry wins. Hits are
// cached until the search paths or the root change (or purgeCachedEntries()); misses are not cached, so a
// file written later is found. An absolute name is returned as it is.
//
// Paths given to the writing operations (write*, remove*, createDirectory, renameFile) are used as they are
// when absolute; a relative one is taken under the writable path. Reads resolve relative names through the
// lookup above.
//
// Thread-safe (one mutex guards the paths and the cache); in practice used from the main thread.
#pragma once

#include <cstddef>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "korrin2d/base/Value.h"

namespace korrin2d {

class FileUtils {
public:
    static FileUtils* getInstance();
    // Forgets every setting (root, search paths, writable path, cache); the next getInstance starts afresh.
    static void destroyInstance();

    // The folder that stands for the app's bundled assets. Made absolute; always ends with "/".
    // Default: the current directory at first use.
    void setResourceRoot(const std::string& path);
    std::string getResourceRoot() const;

    // Entries are kept as given and resolved (relative ones under the resource root); getSearchPaths returns
    // the resolved folders, each ending with "/". An entry that does not exist is logged when set and then
    // simply never matches (it is still searched, so a folder created later is found).
    void setSearchPaths(const std::vector<std::string>& searchPaths);
    std::vector<std::string> getSearchPaths() const;
    // Adds one entry at the end (or the front); an entry already present is not added twice.
    void addSearchPath(const std::string& path, bool front = false);

    // Kept for callers that set a resolution-order list; lookups use the search paths only (the system gives
    // the same list to both, so combining them would only add impossible candidates).
    void setSearchResolutionsOrder(const std::vector<std::string>& order);
    std::vector<std::string> getSearchResolutionsOrder() const;

    // A folder tried last, after the search paths and the resource root (the simulator's stand-in pictures);
    // it stays when the search paths change. Made absolute, ends with "/"; empty: none.
    void setFallbackFolder(const std::string& folder);
    std::string getFallbackFolder() const;

    // Full path of an existing file or folder, or "" (with a log line) when none is found.
    std::string fullPathForFilename(const std::string& filename);
    void purgeCachedEntries();

    // Always ends with "/". Default: $HOME/.korrin2d/ (or ./.korrin2d/ without HOME), created on first use.
    std::string getWritablePath();
    // Makes `dir` (absolute or relative to the current directory) the writable path, creating it if missing.
    // False (and a log line) when it cannot be created; the previous path is then kept.
    bool setWritablePath(const std::string& dir);

    bool isAbsolutePath(const std::string& path) const;
    // A relative path is looked up through the search paths.
    bool isFileExist(const std::string& path);
    bool isDirectoryExist(const std::string& path);

    // Whole-file reads; "" / empty when the file is missing or unreadable (with a log line).
    std::string getStringFromFile(const std::string& path);
    std::vector<unsigned char> getDataFromFile(const std::string& path);
    // -1 when missing or not a regular file.
    long getFileSize(const std::string& path);

    // Atomic: the bytes go to a temporary file beside the target, which is synced and renamed over it, so the
    // target holds the old or the new content, never a part. The parent folder must exist.
    bool writeStringToFile(const std::string& content, const std::string& path);
    bool writeDataToFile(const std::vector<unsigned char>& data, const std::string& path);
    bool writeDataToFile(const void* data, size_t size, const std::string& path);

    bool removeFile(const std::string& path);
    // Creates every missing folder on the way; true when the folder exists afterwards.
    bool createDirectory(const std::string& path);
    // Removes the folder with everything in it; symbolic links are removed, never followed. Refuses "/" and
    // "". True when the folder no longer exists afterwards.
    bool removeDirectory(const std::string& path);
    // rename(2): atomic, replaces an existing target file.
    bool renameFile(const std::string& oldPath, const std::string& newPath);
    // Sorted full paths of the folder's entries; folders end with "/". Empty when the folder is missing.
    std::vector<std::string> listFiles(const std::string& dirPath);

    // XML property lists. A missing, malformed or truncated file, or one whose root is not of the asked kind,
    // gives an empty result and a log line. <date> is read as its text, <data> as its base64 text; an
    // <integer> outside the int range is kept as its text.
    ValueMap getValueMapFromFile(const std::string& path);
    ValueVector getValueVectorFromFile(const std::string& path);
    // Written atomically (as writeStringToFile); dictionary keys in sorted order; null values are left out.
    bool writeToFile(const ValueMap& dict, const std::string& path);
    bool writeValueMapToFile(const ValueMap& dict, const std::string& path);
    bool writeValueVectorToFile(const ValueVector& array, const std::string& path);

private:
    FileUtils();

    struct SearchPath {
        std::string given;
        std::string resolved;
    };

    std::string resolveSearchPathLocked(const std::string& entry) const;
    void reportMissingSearchPathLocked(const SearchPath& entry, const char* operation) const;
    // Candidate full paths for a relative name, in lookup order.
    std::vector<std::string> candidatesLocked(const std::string& filename) const;
    std::string lookup(const std::string& filename, bool logMiss);
    std::string readPath(const std::string& path);
    std::string writePath(const std::string& path);
    bool ensureWritablePathLocked();

    mutable std::mutex _mutex;
    std::string _resourceRoot;
    std::vector<SearchPath> _searchPaths;
    std::vector<std::string> _resolutionsOrder;
    std::string _fallbackFolder;
    std::string _writablePath;
    bool _writablePathReady = false;
    std::unordered_map<std::string, std::string> _fullPathCache;
    unsigned long _generation = 0;  // bumped whenever the cache is invalidated
};

}  // namespace korrin2d
