// Builds the sample image packs of the static-file host from resources/packs/manifest.txt with minizip's
// zip writer: make_sample_packs <manifest> <resources folder> <output folder> [<stand-in folder>]. A source
// that starts with "standins/" is read from the stand-in folder (the pictures the build draws from
// resources/standins.txt). Each zip is written anew.
#include <zip.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Entry {
    std::string name;
    // Stays empty when the manifest line has just two fields; the entry is then packed with no
    // bytes and no file is read for it.
    std::string source;
};

// Reads the whole file as raw bytes. `ok` tells whether the file could be opened, so the caller
// can tell an empty file (empty string, `ok` true) from one that is absent.
std::string readFile(const std::string& path, bool& ok) {
    std::ifstream in(path, std::ios::binary);
    ok = static_cast<bool>(in);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4 && argc != 5) {
        std::fprintf(stderr, "usage: make_sample_packs <manifest> <resources> <output> [<stand-ins>]\n");
        return 2;
    }
    std::ifstream manifest(argv[1]);
    if (!manifest) {
        std::fprintf(stderr, "make_sample_packs: cannot read %s\n", argv[1]);
        return 1;
    }
    // Keeps the zips in the order in which the manifest first names them; iterating over the map
    // would give them sorted by name instead.
    std::vector<std::string> order;
    std::map<std::string, std::vector<Entry>> zips;
    std::string line;
    while (std::getline(manifest, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream fields(line);
        std::string zip;
        Entry entry;
        // The fields are split at white space, so neither names nor paths can contain blanks. A
        // missing field stays empty, and anything after the third is ignored.
        fields >> zip >> entry.name >> entry.source;
        if (zip.empty() || entry.name.empty())
            continue;
        // Has to come before the push into `zips[zip]`, which creates the key; after it the name
        // would be found each time and `order` would stay empty.
        if (zips.find(zip) == zips.end())
            order.push_back(zip);
        zips[zip].push_back(entry);
    }
    for (const std::string& name : order) {
        const std::string path = std::string(argv[3]) + "/" + name;
        zipFile zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
        if (zip == nullptr) {
            std::fprintf(stderr, "make_sample_packs: cannot write %s\n", path.c_str());
            return 1;
        }
        for (const Entry& entry : zips[name]) {
            std::string data;
            if (!entry.source.empty()) {
                bool ok = false;
                const std::string standIn = "standins/";
                // A source shorter than the prefix compares unequal, so it falls through to the
                // resources folder.
                if (entry.source.compare(0, standIn.size(), standIn) == 0) {
                    if (argc != 5) {
                        std::fprintf(stderr, "make_sample_packs: %s needs the stand-in folder\n",
                                     entry.source.c_str());
                        return 1;
                    }
                    data = readFile(std::string(argv[4]) + "/" + entry.source.substr(standIn.size()), ok);
                } else {
                    data = readFile(std::string(argv[2]) + "/" + entry.source, ok);
                }
                if (!ok) {
                    std::fprintf(stderr, "make_sample_packs: cannot read %s\n", entry.source.c_str());
                    return 1;
                }
            }
            zip_fileinfo info = {};
            // The steps run in this order and stop at the first failure. The write is skipped for
            // empty data, but the entry is still opened and closed, so it appears in the zip with
            // size 0.
            if (zipOpenNewFileInZip(zip, entry.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                                    Z_DEFLATED, Z_DEFAULT_COMPRESSION) != ZIP_OK ||
                (!data.empty() &&
                 zipWriteInFileInZip(zip, data.data(), static_cast<unsigned>(data.size())) != ZIP_OK) ||
                zipCloseFileInZip(zip) != ZIP_OK) {
                std::fprintf(stderr, "make_sample_packs: cannot add %s to %s\n", entry.name.c_str(),
                             name.c_str());
                zipClose(zip, nullptr);
                return 1;
            }
        }
        // Closing writes the zip's central directory, without which readers can't find the
        // entries, so a failure here fails the whole run.
        if (zipClose(zip, nullptr) != ZIP_OK)
            return 1;
    }
    return 0;
}
