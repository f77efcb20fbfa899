/*
 * Pins down, table by table, which names, folders and addresses from a pack list are accepted, and
 * how accepted ones become paths below the writable folder. The functions are called on plain
 * strings, so no world or file is needed.
 */
#include "download/PackPaths.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(PackPaths, FileNames) {
    // The name with a NUL is built with its length, 7 bytes, because a plain literal would end at
    // "a". The last three refused names belong to the program's own tables and store, including
    // their side files.
    const struct {
        std::string name;
        bool safe;
    } cases[] = {
        {"images.part.zip", true},
        {"a.zip", true},
        {"", false},
        {"a/b.zip", false},
        {"..", false},
        {"../a.zip", false},
        {"a\\b.zip", false},
        {std::string("a\0b.zip", 7), false},
        {".", false},
        {"local_resourcedata.plist", false},
        {"UserDefault.sqlite-shm", false},
        {"server_resourcedata.plist.tmp-9", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PackPaths::isSafeFileName(c.name), c.safe) << c.name;
}

// One trailing slash is accepted, while an empty component, as in "a//b", is refused like "." and
// "..".
TEST(PackPaths, Folders) {
    const struct {
        std::string folder;
        bool safe;
    } cases[] = {
        {"dlfiles/en", true}, {"dlinfiles/en/hd/", true},
        {"a", true},          {"", false},
        {".", false},         {"./a", false},
        {"a/..", false},      {"../..", false},
        {"/abs", false},      {"a\\b", false},
        {"a//b", false},      {std::string("a\0b", 3), false},
        {"/", false},         {"UserDefault.sqlite", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PackPaths::isSafeFolder(c.folder), c.safe) << c.folder;
    EXPECT_EQ(PackPaths::folderPath("/w/", "dlfiles/en"), "/w/dlfiles/en/");
    // An unsafe folder gives an empty path, so callers have to check for that before using the
    // result.
    EXPECT_EQ(PackPaths::folderPath("/w/", "../x"), "");
    // The name is cut at its last dot only: "images.part.zip" becomes "images.part", and a name
    // without a dot stays whole.
    EXPECT_EQ(PackPaths::unpackFolderPath("/w/", "images.part.zip"), "/w/images.part");
    EXPECT_EQ(PackPaths::unpackFolderPath("/w/", "images"), "/w/images");
}

// Https is allowed for the hosts tried here, and plain http only for loopback: 127.x.x.x with
// valid octets, localhost and [::1]. The host must match as a whole, so "127.0.0.1.example.com"
// fails, and user information before an "@" is refused on either side.
TEST(PackPaths, PackUrls) {
    const struct {
        const char* url;
        bool allowed;
    } cases[] = {
        {"https://static.example/p.zip", true},
        {"HTTPS://static.example/p.zip", true},
        {"http://127.0.0.1:8080/p.zip", true},
        {"http://127.1.2.3/p.zip", true},
        {"HTTP://localhost:99/p.zip", true},
        {"http://[::1]:8080/p.zip", true},
        {"http://static.example/p.zip", false},
        {"http://127.0.0.1.example.com/p.zip", false},
        {"http://127.0.0.1@example.com/p.zip", false},
        {"http://example.com@127.0.0.1/p.zip", false},
        {"http://128.0.0.1/p.zip", false},
        {"http://127.0.0.256/p.zip", false},
        {"http://[::2]/p.zip", false},
        {"ftp://127.0.0.1/p.zip", false},
        {"file:///etc/passwd", false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PackPaths::isAllowedPackUrl(c.url), c.allowed) << c.url;
}

}  // namespace
