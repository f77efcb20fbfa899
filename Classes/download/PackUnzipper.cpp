/*
 * Extracts a zip through minizip in two passes over its entries. unpack lets checkEntries judge
 * every entry before FolderCache and writeEntry create anything, so an archive refused in the
 * first pass leaves the disk untouched. In the second pass a folder entry goes to
 * FolderCache::make, and a file entry goes to writeEntry with the descriptor of its parent folder.
 * Both passes move the same cursor inside the zip handle, so the second must rewind it first. The
 * first error code ends the work and is returned.
 */
#include "download/PackUnzipper.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <unzip.h>

#include <algorithm>
#include <cerrno>
#include <map>
#include <utility>
#include <vector>

#include "download/PackPaths.h"
#include "korrin2d/base/Log.h"

namespace {

constexpr unsigned kHostUnix = 3;
constexpr unsigned kHostDarwin = 19;

// The folders below W opened so far (relative path without trailing "/" → descriptor), each opened
// without following a link; "" is W itself.
class FolderCache {
public:
    explicit FolderCache(const std::string& writablePath) {
        // A failed open is stored as -1 as well, so every later lookup below W ends here and
        // fails.
        _dirs[""] = ::open(writablePath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    }
    ~FolderCache() {
        for (auto& entry : _dirs) {
            if (entry.second >= 0)
                ::close(entry.second);
        }
    }
    // A copy would close the same descriptors a second time.
    FolderCache(const FolderCache&) = delete;
    FolderCache& operator=(const FolderCache&) = delete;

    // The descriptor of an existing real folder, or -1.
    int open(const std::string& relative) {
        // Works down from W by recursion: for "a/b" it opens "a" first, then "b" relative to it.
        // The "" entry set by the constructor ends the recursion.
        auto found = _dirs.find(relative);
        if (found != _dirs.end())
            return found->second;
        const size_t slash = relative.rfind('/');
        const std::string parent = slash == std::string::npos ? std::string() : relative.substr(0, slash);
        const std::string leaf = slash == std::string::npos ? relative : relative.substr(slash + 1);
        const int parentFd = open(parent);
        if (parentFd < 0)
            return -1;
        const int fd = ::openat(parentFd, leaf.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        // Only successes are cached, so a folder that make creates after a failed lookup is found
        // by the next open. The cache owns the descriptor; callers must not close it.
        if (fd >= 0)
            _dirs[relative] = fd;
        return fd;
    }
    // Makes the last component of a folder entry when it cannot be opened as a folder (its parent must be
    // a real folder already); a failure is left to the files that need it.
    void make(const std::string& relative) {
        if (open(relative) >= 0)
            return;
        const size_t slash = relative.rfind('/');
        const std::string parent = slash == std::string::npos ? std::string() : relative.substr(0, slash);
        const std::string leaf = slash == std::string::npos ? relative : relative.substr(slash + 1);
        const int parentFd = open(parent);
        if (parentFd >= 0)
            ::mkdirat(parentFd, leaf.c_str(), 0777);
    }

private:
    std::map<std::string, int> _dirs;
};

// The high byte of version names the system that made the entry, and only for the two hosts above
// are the upper 16 bits of external_fa read as a Unix file mode. Links from other hosts are not
// recognised here, but extraction creates only regular files and folders.
bool isSymlinkEntry(const unz_file_info64& info) {
    const unsigned host = (info.version >> 8) & 0xff;
    if (host != kHostUnix && host != kHostDarwin)
        return false;
    return ((info.external_fa >> 16) & S_IFMT) == S_IFLNK;
}

// write may take fewer bytes than asked: if 5000 of 8192 go out, the loop continues with the other
// 3192. An interrupted call is repeated, and a zero result counts as failure so the loop cannot
// spin forever.
bool writeAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// The first pass: every entry's name and kind, and where its compressed data lie.
int checkEntries(unzFile zip, const unz_global_info64& global, const std::string& zipPath) {
    struct Extent {
        ZPOS64_T start;
        ZPOS64_T size;
    };
    std::vector<Extent> extents;
    ZPOS64_T compressedTotal = 0;
    char name[PackUnzipper::NAME_BUFFER];
    // The status of each move is tested at the top of the next turn, so the end-of-list result
    // after the last entry is not taken for an error.
    int status = unzGoToFirstFile(zip);
    for (ZPOS64_T i = 0; i < global.number_entry; ++i) {
        if (status != UNZ_OK)
            return PackUnzipper::UNZIP_BAD_ENTRY;
        unz_file_info64 info;
        if (unzGetCurrentFileInfo64(zip, &info, name, sizeof(name), nullptr, 0, nullptr, 0) != UNZ_OK)
            return PackUnzipper::UNZIP_BAD_ENTRY;
        // minizip terminates the name only when it is shorter than the buffer, so this test must
        // precede building the string. The longest accepted name is 511 bytes.
        if (info.size_filename >= sizeof(name)) {
            korrin2d::log("PackUnzipper::unpack refused: an entry name of %lu bytes",
                          static_cast<unsigned long>(info.size_filename));
            return PackUnzipper::UNZIP_BAD_ENTRY;
        }
        const std::string entry(name);
        if (!PackPaths::isSafeEntryName(entry, info.size_filename) || isSymlinkEntry(info)) {
            korrin2d::log("PackUnzipper::unpack refused the entry \"%s\"", entry.c_str());
            return PackUnzipper::UNZIP_BAD_ENTRY;
        }
        // minizip knows where an entry's data start only once the entry is open, because it has to
        // read the local header first.
        if (unzOpenCurrentFile(zip) != UNZ_OK)
            return PackUnzipper::UNZIP_BAD_ENTRY;
        extents.push_back({static_cast<ZPOS64_T>(unzGetCurrentFileZStreamPos64(zip)), info.compressed_size});
        unzCloseCurrentFile(zip);
        compressedTotal += info.compressed_size;
        status = unzGoToNextFile(zip);
    }
    struct stat st;
    // A failed stat counts as size 0, so entries that claim any compressed data are then refused.
    const ZPOS64_T archiveSize = ::stat(zipPath.c_str(), &st) == 0 ? static_cast<ZPOS64_T>(st.st_size) : 0;
    if (compressedTotal > archiveSize) {
        korrin2d::log("PackUnzipper::unpack refused: the entries claim more data than the archive holds");
        return PackUnzipper::UNZIP_BAD_ENTRY;
    }
    // Once sorted by start, only neighbours need comparing: data at 100 with size 50 end at 150,
    // so a next start of 140 is refused and 150 is accepted.
    std::sort(extents.begin(), extents.end(),
              [](const Extent& a, const Extent& b) { return a.start < b.start; });
    for (size_t i = 1; i < extents.size(); ++i) {
        if (extents[i - 1].start + extents[i - 1].size > extents[i].start) {
            korrin2d::log("PackUnzipper::unpack refused: the entries' data overlap");
            return PackUnzipper::UNZIP_BAD_ENTRY;
        }
    }
    return PackUnzipper::UNZIP_OK;
}

// Writes the current (file) entry to `leaf` in the folder `dirFd`.
int writeEntry(unzFile zip, int dirFd, const std::string& leaf) {
    if (unzOpenCurrentFile(zip) != UNZ_OK)
        return PackUnzipper::UNZIP_OPEN_ENTRY;
    // A dirFd of -1 means the parent could not be opened as a real folder. O_NOFOLLOW makes the
    // open fail if the name is already a link, instead of writing through it.
    const int fd = dirFd < 0 ? -1
                             : ::openat(dirFd, leaf.c_str(),
                                        O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) {
        unzCloseCurrentFile(zip);
        return PackUnzipper::UNZIP_CREATE_FILE;
    }
    char chunk[PackUnzipper::CHUNK_SIZE];
    int result = PackUnzipper::UNZIP_OK;
    for (;;) {
        const int n = unzReadCurrentFile(zip, chunk, sizeof(chunk));
        if (n < 0) {
            result = PackUnzipper::UNZIP_READ_ENTRY;
            break;
        }
        if (n == 0)
            break;
        if (!writeAll(fd, chunk, static_cast<size_t>(n))) {
            result = PackUnzipper::UNZIP_WRITE_FILE;
            break;
        }
    }
    // close can report a write error that write itself did not, but it must not replace an earlier
    // result.
    if (::close(fd) != 0 && result == PackUnzipper::UNZIP_OK)
        result = PackUnzipper::UNZIP_WRITE_FILE;
    // minizip compares the CRC when the entry is closed, and only if all its data were read, so
    // the verdict is available only here.
    const int closed = unzCloseCurrentFile(zip);
    if (result == PackUnzipper::UNZIP_OK && closed == UNZ_CRCERROR) {
        korrin2d::log("PackUnzipper::unpack the entry \"%s\" does not match its CRC", leaf.c_str());
        result = PackUnzipper::UNZIP_READ_ENTRY;
    }
    if (result == PackUnzipper::UNZIP_READ_ENTRY)
        ::unlinkat(dirFd, leaf.c_str(), 0);
    return result;
}

}  // namespace

int PackUnzipper::unpack(const std::string& zipPath, const std::string& writablePath) {
    unzFile zip = unzOpen64(zipPath.c_str());
    if (zip == nullptr)
        return UNZIP_OPEN_ZIP;
    unz_global_info64 global;
    if (unzGetGlobalInfo64(zip, &global) != UNZ_OK) {
        unzClose(zip);
        return UNZIP_GLOBAL_INFO;
    }
    int result = checkEntries(zip, global, zipPath);
    if (result != UNZIP_OK) {
        unzClose(zip);
        return result;
    }

    // Opened only after the checks have passed; its destructor closes the cached folder
    // descriptors on return.
    FolderCache folders(writablePath);
    char name[NAME_BUFFER];
    if (unzGoToFirstFile(zip) != UNZ_OK)
        result = UNZIP_BAD_ENTRY;
    for (ZPOS64_T i = 0; result == UNZIP_OK && i < global.number_entry; ++i) {
        unz_file_info64 info;
        if (unzGetCurrentFileInfo64(zip, &info, name, sizeof(name), nullptr, 0, nullptr, 0) != UNZ_OK) {
            result = UNZIP_BAD_ENTRY;
            break;
        }
        const std::string entry(name);
        // back() needs a non-empty name, which checkEntries has already ensured.
        if (entry.back() == '/') {
            folders.make(entry.substr(0, entry.size() - 1));
        } else {
            const size_t slash = entry.rfind('/');
            // "a/b/c.png" splits into "a/b" and "c.png"; a file at the top has the parent "",
            // which is W itself.
            const std::string parent = slash == std::string::npos ? std::string() : entry.substr(0, slash);
            const std::string leaf = slash == std::string::npos ? entry : entry.substr(slash + 1);
            result = writeEntry(zip, folders.open(parent), leaf);
            if (result != UNZIP_OK)
                break;
        }
        // The cursor is not moved past the last entry, since minizip answers that with a status
        // other than UNZ_OK and a complete run would end as an error.
        if (i + 1 < global.number_entry && unzGoToNextFile(zip) != UNZ_OK)
            result = UNZIP_NEXT_ENTRY;
    }
    unzClose(zip);
    return result;
}

bool PackUnzipper::isReadableZip(const std::string& zipPath) {
    struct stat st;
    if (::stat(zipPath.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    unzFile zip = unzOpen64(zipPath.c_str());
    if (zip == nullptr)
        return false;
    unz_global_info64 global;
    // Only the archive's summary is read, not its entries, so unpack can still refuse a zip that
    // passes here.
    const bool readable = unzGetGlobalInfo64(zip, &global) == UNZ_OK;
    unzClose(zip);
    return readable;
}
