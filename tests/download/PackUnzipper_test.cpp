/*
 * Unpacks small archives, built on the spot, into a temporary writable folder and checks the
 * result code together with what is on disk afterwards. The fixture places a sentinel folder and
 * the zip beside that folder, so a write that escapes shows up in a listing of the root. Ordinary
 * archives come first, then cut, forged and corrupt ones, and finally symbolic links inside and
 * above the writable folder.
 */
#include "download/PackUnzipper.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "ZipFixture.h"

namespace {

namespace fs = std::filesystem;
using ziptest::Entry;

// A temporary folder holding W, a sentinel folder beside it, and the zip (outside W).
class PackUnzipperTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp() replaces the X characters in place, so the pattern has to be a writable array
        // and not a pointer to a literal.
        char pattern[] = "/tmp/packunzip-XXXXXX";
        root = mkdtemp(pattern);
        // The trailing slash matters, because the tests append entry names directly to this path.
        w = root + "/w/";
        fs::create_directories(w);
        fs::create_directories(root + "/sentinel");
        ziptest::writeFile(root + "/sentinel/keep.txt", "keep");
        zip = root + "/pack.zip";
    }
    void TearDown() override { fs::remove_all(root); }

    std::vector<std::string> listing(const std::string& dir) const {
        std::vector<std::string> out;
        for (const auto& e : fs::recursive_directory_iterator(dir))
            out.push_back(fs::relative(e.path(), dir).string());
        // Directory iteration has no specified order; sorting lets a listing be compared with a
        // fixed vector.
        std::sort(out.begin(), out.end());
        return out;
    }
    // The listing of the root is recursive and names "w" without children, so this holds only
    // while the writable folder is empty. Tests that unpack something or add files of their own
    // beside it check those directly instead.
    bool sentinelUntouched() const {
        return listing(root + "/sentinel") == std::vector<std::string>{"keep.txt"} &&
               ziptest::readFile(root + "/sentinel/keep.txt") == "keep" &&
               listing(root) == std::vector<std::string>{"pack.zip", "sentinel", "sentinel/keep.txt", "w"};
    }

    std::string root, w, zip;
};

TEST_F(PackUnzipperTest, UnpacksFoldersAndFilesUnderTheWritablePath) {
    const std::string big(100000, 'x');
    ASSERT_TRUE(ziptest::writeZip(zip, {{"dlinfiles/", ""},
                                        {"dlinfiles/en/", ""},
                                        {"dlinfiles/en/a.png", "picture"},
                                        {"dlinfiles/en/big.bin", big, false},
                                        {"top.txt", "top"}}));
    EXPECT_EQ(PackUnzipper::unpack(zip, w), PackUnzipper::UNZIP_OK);
    EXPECT_EQ(ziptest::readFile(w + "dlinfiles/en/a.png"), "picture");
    EXPECT_EQ(ziptest::readFile(w + "dlinfiles/en/big.bin"), big);
    EXPECT_EQ(ziptest::readFile(w + "top.txt"), "top");
    EXPECT_TRUE(PackUnzipper::isReadableZip(zip));
}

TEST_F(PackUnzipperTest, AFileWhoseFolderWasNotListedFailsToBeCreated) {
    ASSERT_TRUE(ziptest::writeZip(zip, {{"first.txt", "1"}, {"dlfiles/a.png", "a"}}));
    // Unpacking does not create a folder on behalf of a file: "dlfiles/" has no entry of its own,
    // so opening "dlfiles/a.png" fails.
    EXPECT_EQ(PackUnzipper::unpack(zip, w), PackUnzipper::UNZIP_CREATE_FILE);
    EXPECT_EQ(ziptest::readFile(w + "first.txt"), "1");  // files already written stay
    EXPECT_FALSE(fs::exists(w + "dlfiles"));
}

TEST_F(PackUnzipperTest, MissingOrCutArchivesDoNotOpen) {
    EXPECT_EQ(PackUnzipper::unpack(zip, w), PackUnzipper::UNZIP_OPEN_ZIP);
    EXPECT_FALSE(PackUnzipper::isReadableZip(zip));
    std::string bytes = ziptest::zipBytes(zip, {{"a/", ""}, {"a/b.txt", std::string(5000, 'b')}});
    // A zip keeps its central directory at the end, so the first half has none and cannot be
    // opened as an archive.
    ziptest::writeFile(zip, bytes.substr(0, bytes.size() / 2));
    EXPECT_FALSE(PackUnzipper::isReadableZip(zip));
    EXPECT_EQ(PackUnzipper::unpack(zip, w), PackUnzipper::UNZIP_OPEN_ZIP);
    EXPECT_TRUE(listing(w).empty());
}

// Archives a hostile host could send: each is refused whole before anything is written (-3), or, for a
// corrupt entry, fails as a read error (-6) with the entry's file removed. Nothing ever lands outside W.
TEST_F(PackUnzipperTest, HostileArchives) {
    // Components stay below the file system's 255-byte limit.
    const std::string folder1 = std::string(200, 'a') + "/";
    // folder1 is 201 bytes and folder2 is 402. The names then add 105 or 106 letters and ".png":
    // 402 + 105 + 4 = 511 and 402 + 106 + 4 = 512, the two sides of the limit.
    const std::string folder2 = folder1 + std::string(200, 'b') + "/";
    const std::string name511 = folder2 + std::string(511 - folder2.size() - 4, 'n') + ".png";
    const std::string name512 = folder2 + std::string(512 - folder2.size() - 4, 'n') + ".png";
    struct Case {
        const char* label;
        // The archive is built by a function, so it is made when its case runs; the builders that
        // use the fixture all work through the same zip path.
        std::function<std::string()> bytes;
        int code;
    };
    auto plain = [this](std::vector<Entry> entries) {
        // The entries are captured by value, because the returned function outlives this call and
        // its parameter.
        return [this, entries] { return ziptest::zipBytes(zip, entries); };
    };
    const Case cases[] = {
        {"parent", plain({{"../x", "x"}}), -3},
        {"nested parent", plain({{"a/", ""}, {"a/../../x", "x"}}), -3},
        {"dot dot", plain({{"..", "x"}}), -3},
        {"dot dot folder", plain({{"../", ""}}), -3},
        {"absolute", plain({{"/abs", "x"}}), -3},
        {"backslash first", plain({{"\\x", "x"}}), -3},
        {"backslash inside", plain({{"a\\b", "x"}}), -3},
        {"NUL inside",
         [this] {
             // The valid first entry shows that the whole archive is refused: "okay.txt" must not
             // appear on disk either. The replacement name is also 9 bytes long, so the lengths
             // and offsets recorded in the zip still fit.
             std::string b = ziptest::zipBytes(zip, {{"okay.txt", "ok"}, {"abXcd.png", "x"}});
             ziptest::patchAll(b, "abXcd.png", std::string("ab\0cd.png", 9));
             return b;
         },
         -3},
        {"name of 512 bytes", plain({{folder1, ""}, {folder2, ""}, {name512, "x"}}), -3},
        {"symbolic link", plain({{"link", "/etc/passwd", false, true}}), -3},
        {"pack table", plain({{"local_resourcedata.plist", "<plist/>"}}), -3},
        {"high-resolution table", plain({{"inimage_local_resourcedata.plist", "<plist/>"}}), -3},
        {"last list", plain({{"server_resourcedata.plist", "x"}}), -3},
        {"store journal", plain({{"UserDefault.sqlite-wal", "x"}}), -3},
        {"store set aside", plain({{"UserDefault.sqlite.corrupt-1", "x"}}), -3},
        {"table temporary", plain({{"local_resourcedata.plist.tmp-1", "x"}}), -3},
        {"reserved folder", plain({{"UserDefault.sqlite/", ""}}), -3},
        {"overlapping bomb", [] { return ziptest::overlappingBomb(200, 1 << 20); }, -3},
        {"huge declared size",
         [this] {
             std::string b = ziptest::zipBytes(zip, {{"big.bin", std::string(4000, 'q'), false}});
             // The stored size (4000 = 0x0fa0) in the central record becomes 0x7ffffa0.
             const size_t central = b.find("PK\x01\x02");
             // Offset 20 of a central record holds the compressed size, four bytes with the lowest
             // first. The bytes a0 ff ff 07 therefore read as 134217632, far more than the archive
             // contains.
             b[central + 20] = static_cast<char>(0xa0);
             b[central + 21] = static_cast<char>(0xff);
             b[central + 22] = static_cast<char>(0xff);
             b[central + 23] = static_cast<char>(0x07);
             return b;
         },
         -3},
        {"CRC mismatch",
         [this] {
             // The payload is stored uncompressed, so its text can be found and changed in the
             // archive. The recorded CRC stays as it was, and the mismatch appears only once the
             // entry is read, hence -6 and not -3.
             std::string b = ziptest::zipBytes(zip, {{"data.bin", "payload-payload-payload", false}});
             ziptest::patchAll(b, "payload-payload-payload", "payload-PAYLOAD-payload");
             return b;
         },
         -6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Each case starts with an empty writable folder, so a leftover can only come from the
        // archive just unpacked.
        fs::remove_all(w);
        fs::create_directories(w);
        const std::string bytes = c.bytes();
        ASSERT_FALSE(bytes.empty());
        ziptest::writeFile(zip, bytes);
        EXPECT_EQ(PackUnzipper::unpack(zip, w), c.code);
        // The listing is tested again for the message because front() on an empty vector is
        // undefined.
        EXPECT_TRUE(listing(w).empty()) << (listing(w).empty() ? "" : listing(w).front());
        EXPECT_TRUE(sentinelUntouched());
    }
    // The longest name that fits the buffer is fine.
    fs::remove_all(w);
    fs::create_directories(w);
    ASSERT_TRUE(ziptest::writeZip(zip, {{folder1, ""}, {folder2, ""}, {name511, "x"}}));
    EXPECT_EQ(PackUnzipper::unpack(zip, w), PackUnzipper::UNZIP_OK);
    EXPECT_TRUE(fs::exists(w + name511));
}

TEST_F(PackUnzipperTest, NothingGoesThroughALinkPlantedInsideTheWritablePath) {
    fs::create_directories(root + "/outside");
    // The first link stands where the archive wants a folder, the second, below, where it wants a
    // file. Both archives have harmless names, so the refusal comes when the file is created and
    // not from the name check.
    fs::create_directory_symlink(root + "/outside", w + "dlfiles");
    ziptest::writeFile(root + "/target.txt", "old");
    fs::create_directories(w + "real");
    fs::create_symlink(root + "/target.txt", w + "real/file.png");
    ASSERT_TRUE(ziptest::writeZip(zip, {{"dlfiles/", ""}, {"dlfiles/a.png", "a"}}));
    EXPECT_EQ(PackUnzipper::unpack(zip, w), PackUnzipper::UNZIP_CREATE_FILE);
    ASSERT_TRUE(ziptest::writeZip(zip, {{"real/", ""}, {"real/file.png", "new"}}));
    // Following the link would have put "new" into target.txt, outside the writable folder.
    EXPECT_EQ(PackUnzipper::unpack(zip, w), PackUnzipper::UNZIP_CREATE_FILE);
    EXPECT_TRUE(listing(root + "/outside").empty());
    EXPECT_EQ(ziptest::readFile(root + "/target.txt"), "old");
}

// Only what lies below the given writable path is held to the rule against links; the path itself
// may reach its folder through one.
TEST_F(PackUnzipperTest, TheWritablePathItselfMayLieBehindALink) {
    fs::create_directory_symlink(w, root + "/alias");
    ASSERT_TRUE(ziptest::writeZip(zip, {{"d/", ""}, {"d/a.png", "a"}}));
    EXPECT_EQ(PackUnzipper::unpack(zip, root + "/alias/"), PackUnzipper::UNZIP_OK);
    EXPECT_EQ(ziptest::readFile(w + "d/a.png"), "a");
}

}  // namespace
