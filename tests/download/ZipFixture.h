// Test zips: written with minizip's zip writer into a file, plus the byte patches for what the writer
// cannot make (a NUL inside a name, a wrong CRC, sizes that lie) and a hand-made archive whose central
// entries all share one compressed kernel.
#pragma once

#include <zip.h>
#include <zlib.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace ziptest {

struct Entry {
    std::string name;
    std::string data;
    bool deflate = true;
    // A Unix symbolic link (made by host 3, mode 0120777 in the external attributes).
    bool symlink = false;
};

inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Writes the entries with minizip's writer; false when the writer refuses.
inline bool writeZip(const std::string& path, const std::vector<Entry>& entries) {
    zipFile zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    if (zip == nullptr)
        return false;
    bool ok = true;
    for (const Entry& e : entries) {
        zip_fileinfo info = {};
        uLong madeBy = 0;
        if (e.symlink) {
            info.external_fa = 0120777ul << 16;
            madeBy = 3ul << 8 | 20;
        }
        const int method = e.deflate ? Z_DEFLATED : 0;
        ok = ok && zipOpenNewFileInZip4_64(zip, e.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                                           method, Z_DEFAULT_COMPRESSION, 0, -MAX_WBITS, DEF_MEM_LEVEL,
                                           Z_DEFAULT_STRATEGY, nullptr, 0, madeBy, 0, 0) == ZIP_OK;
        if (!e.data.empty())
            ok =
                ok && zipWriteInFileInZip(zip, e.data.data(), static_cast<unsigned>(e.data.size())) == ZIP_OK;
        ok = ok && zipCloseFileInZip(zip) == ZIP_OK;
    }
    return zipClose(zip, nullptr) == ZIP_OK && ok;
}

inline std::string zipBytes(const std::string& tempPath, const std::vector<Entry>& entries) {
    if (!writeZip(tempPath, entries))
        return std::string();
    return readFile(tempPath);
}

// Replaces every occurrence of `from` by `to` (same length).
inline void patchAll(std::string& bytes, const std::string& from, const std::string& to) {
    for (size_t at = bytes.find(from); at != std::string::npos; at = bytes.find(from, at + to.size()))
        bytes.replace(at, from.size(), to);
}

inline void put16(std::string& out, uint16_t v) {
    out += static_cast<char>(v & 0xff);
    out += static_cast<char>(v >> 8);
}
inline void put32(std::string& out, uint32_t v) {
    put16(out, static_cast<uint16_t>(v & 0xffff));
    put16(out, static_cast<uint16_t>(v >> 16));
}

// One local entry of deflated zeros, and `centralEntries` central records of names as long as
// "k0000" that all point at it: each would inflate to `inflatedSize` bytes.
inline std::string overlappingBomb(int centralEntries, size_t inflatedSize) {
    const std::string plain(inflatedSize, '\0');
    uLongf packedSize = compressBound(static_cast<uLong>(plain.size()));
    std::vector<Bytef> packed(packedSize);
    z_stream z = {};
    deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(plain.data()));
    z.avail_in = static_cast<uInt>(plain.size());
    z.next_out = packed.data();
    z.avail_out = static_cast<uInt>(packed.size());
    deflate(&z, Z_FINISH);
    packedSize = z.total_out;
    deflateEnd(&z);
    const uint32_t crc = static_cast<uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(plain.data()), static_cast<uInt>(plain.size())));
    std::string out;
    const std::string first = "k0000";
    put32(out, 0x04034b50);
    put16(out, 20);
    put16(out, 0);
    put16(out, 8);
    put16(out, 0);
    put16(out, 0);
    put32(out, crc);
    put32(out, static_cast<uint32_t>(packedSize));
    put32(out, static_cast<uint32_t>(plain.size()));
    put16(out, static_cast<uint16_t>(first.size()));
    put16(out, 0);
    out += first;
    out.append(reinterpret_cast<const char*>(packed.data()), packedSize);
    const uint32_t centralStart = static_cast<uint32_t>(out.size());
    for (int i = 0; i < centralEntries; ++i) {
        char name[16];
        std::snprintf(name, sizeof(name), "k%04d", i % 10000);
        put32(out, 0x02014b50);
        put16(out, 20);
        put16(out, 20);
        put16(out, 0);
        put16(out, 8);
        put16(out, 0);
        put16(out, 0);
        put32(out, crc);
        put32(out, static_cast<uint32_t>(packedSize));
        put32(out, static_cast<uint32_t>(plain.size()));
        put16(out, 5);
        put16(out, 0);
        put16(out, 0);
        put16(out, 0);
        put16(out, 0);
        put32(out, 0);
        put32(out, 0);
        out += name;
    }
    const uint32_t centralSize = static_cast<uint32_t>(out.size()) - centralStart;
    put32(out, 0x06054b50);
    put16(out, 0);
    put16(out, 0);
    put16(out, static_cast<uint16_t>(centralEntries));
    put16(out, static_cast<uint16_t>(centralEntries));
    put32(out, centralSize);
    put32(out, centralStart);
    put16(out, 0);
    return out;
}

}  // namespace ziptest
