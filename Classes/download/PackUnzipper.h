// Unpacks a pack zip into the writable path (W), entry by entry, each entry at W + its own name.
//
// Before anything is written the whole central directory is checked and the pack refused (UNZIP_BAD_ENTRY)
// when any entry name is unsafe (see PackPaths: absolute, "..", a backslash or a NUL, a name that did not
// fit the 512-byte buffer, one of the system's own files at the top of W), an entry is marked a symbolic
// link, or the entries' compressed data overlap or add up to more than the archive holds (a zip bomb).
// While writing, every folder below W is opened without following links and files are created relative to
// it, so nothing reaches outside W even when a link is planted inside. Folders come only from entries whose
// name ends in "/"; a file whose folder was not made before fails with UNZIP_CREATE_FILE.
//
// Entries are read in chunks of at most CHUNK_SIZE bytes, each written as one block, so memory stays at the
// chunk whatever the entry size. An entry whose CRC does not match is a read error; its file is removed.
// On every failure the entry, the target file and the zip are closed; files already written stay.
#pragma once

#include <string>

class PackUnzipper {
public:
    static constexpr int UNZIP_OK = 0;
    static constexpr int UNZIP_OPEN_ZIP = -1;
    static constexpr int UNZIP_GLOBAL_INFO = -2;
    static constexpr int UNZIP_BAD_ENTRY = -3;
    static constexpr int UNZIP_OPEN_ENTRY = -4;
    static constexpr int UNZIP_CREATE_FILE = -5;
    static constexpr int UNZIP_READ_ENTRY = -6;
    static constexpr int UNZIP_WRITE_FILE = -7;
    static constexpr int UNZIP_NEXT_ENTRY = -8;

    static constexpr size_t NAME_BUFFER = 512;
    static constexpr size_t CHUNK_SIZE = 8192;

    // 0 or one of the codes above. `writablePath` ends with "/".
    static int unpack(const std::string& zipPath, const std::string& writablePath);
    // The file exists, opens as a zip and its global information can be read; the zip is closed again.
    static bool isReadableZip(const std::string& zipPath);
};
