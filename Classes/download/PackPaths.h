// The one place where the names a pack list or a pack zip supplies become paths in the writable path (W).
// Lists and zips come from the network, so every name is checked before it is joined to W:
//   - a pack file name is one plain name (no "/", "\", "..", NUL), never one of the system's own files;
//   - a pack folder is a relative path strictly below W whose components are plain names, and whose first
//     component is not one of the system's own files;
//   - a zip entry name is a relative path of plain components (a folder entry ends in "/"), not starting
//     with one of the system's own files;
//   - a pack URL is https, or http to this device's loopback (the local peers).
// "The system's own files" are the pack tables, the last received lists and the user-defaults store with
// its journal files, each matched as a prefix, so the temporary files of the atomic writes
// ("<name>.tmp-...") and a store set aside (".corrupt-<n>") are covered too.
#pragma once

#include <string>

class PackPaths {
public:
    // True when `name` is, or begins with, the name of one of the system's own files in W.
    static bool isReservedName(const std::string& name);
    // A "filename" of a pack entry.
    static bool isSafeFileName(const std::string& name);
    // A "folder" of a pack entry (one trailing "/" allowed).
    static bool isSafeFolder(const std::string& folder);
    // A zip entry name, as stored in the archive (`storedLength` its length in the central directory,
    // which differs from name.size() when the name holds a NUL).
    static bool isSafeEntryName(const std::string& name, size_t storedLength);
    // A "path" of a pack entry: https (any case), or http to 127.0.0.0/8, [::1] or localhost.
    static bool isAllowedPackUrl(const std::string& url);

    // W + name, or "" when the name is not a safe file name. `writablePath` ends with "/".
    static std::string zipPath(const std::string& writablePath, const std::string& fileName);
    // W + folder + "/", or "" when the folder is not safe.
    static std::string folderPath(const std::string& writablePath, const std::string& folder);
    // W + the file name up to its last "." (the whole name without one), or "" when the name is not safe.
    static std::string unpackFolderPath(const std::string& writablePath, const std::string& fileName);
    // True when `path` exists and is a folder reached without following a link below `writablePath`
    // (W itself may lie behind a link).
    static bool isRealFolderBelow(const std::string& writablePath, const std::string& relative);
};
