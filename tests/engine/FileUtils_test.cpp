/*
 * Exercises file lookup, reading, writing, removal and property lists against a real temporary
 * directory tree. Each test starts with a fresh FileUtils instance that has its own resource root
 * and writable folder, places files behind its back with touch, then compares the returned paths
 * or contents. A log sink collects lines, so many failures are checked twice: by the result and by
 * how many lines were logged. The property-list tests go through the file calls and also call
 * Plist::parse and Plist::serialize directly.
 */
#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include "../../engine/src/files/Plist_internal.h"
#include "korrin2d/base/Log.h"
#include "korrin2d/files/FileUtils.h"

using korrin2d::Plist;
using korrin2d::Value;
using korrin2d::ValueMap;
using korrin2d::ValueVector;

namespace {

namespace fs = std::filesystem;

class FileUtils : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the six X characters in place, so the template has to be a modifiable
        // string, and tmpl holds the real folder name afterwards.
        std::string tmpl = (fs::temp_directory_path() / "k2d-fileutils-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        _dir = tmpl + "/";
        root = _dir + "res/";
        writable = _dir + "w/";
        fs::create_directories(root);
        // Installed before the instance is recreated, so lines logged during setup are collected
        // as well. The lock covers lines that arrive from another thread.
        korrin2d::setLogSink([this](const std::string& line) {
            std::lock_guard<std::mutex> lock(_logMutex);
            _logs.push_back(line);
        });
        // Dropping the old instance first keeps search paths and cached lookups from an earlier
        // test out of this one.
        korrin2d::FileUtils::destroyInstance();
        files = korrin2d::FileUtils::getInstance();
        files->setResourceRoot(root);
        // Only the resource root was created above; the writable folder comes into being through
        // this call.
        ASSERT_TRUE(files->setWritablePath(writable));
    }

    void TearDown() override {
        // The instance goes before the sink, so a line logged while it shuts down still has a live
        // fixture to land in. The sink captures this and must not outlast it.
        korrin2d::FileUtils::destroyInstance();
        korrin2d::setLogSink(nullptr);
        fs::remove_all(_dir);
    }

    // Writes with standard streams instead of FileUtils, so the lookup cache hears nothing of the
    // new file; the cache tests depend on that. Parent folders are made first because ofstream
    // does not create them, and an existing file is overwritten.
    void touch(const std::string& path, const std::string& content = "x") {
        fs::create_directories(fs::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << content;
    }

    // Matches the text anywhere in a line and returns copies, so the caller can inspect them after
    // the lock is released.
    std::vector<std::string> logsContaining(const std::string& text) {
        std::lock_guard<std::mutex> lock(_logMutex);
        std::vector<std::string> out;
        for (const auto& line : _logs)
            if (line.find(text) != std::string::npos)
                out.push_back(line);
        return out;
    }

    void clearLogs() {
        std::lock_guard<std::mutex> lock(_logMutex);
        _logs.clear();
    }

    // Both folder names end in a slash, so tests append file names to them directly.
    std::string root;
    std::string writable;
    korrin2d::FileUtils* files = nullptr;

private:
    // Parent of both folders above, so removing it in TearDown clears everything a test made below
    // them.
    std::string _dir;
    std::mutex _logMutex;
    std::vector<std::string> _logs;
};

// ---- lookup ----------------------------------------------------------------------------------------

TEST_F(FileUtils, FullPathFollowsSearchPathsInOrderThenResourceRoot) {
    // The language list of the system: own folder, own packs, English folder, "res", English packs.
    std::string packs = writable + "dlinfiles/fr/hd";
    // Relative entries are resolved below the resource root and absolute ones are used as given.
    // The root itself is not listed, yet it is searched last: over_root.png lies in en/hd and in
    // the root, and the en/hd copy wins.
    files->setSearchPaths({"fr/hd", packs, "en/hd", "res", writable + "dlinfiles/en/hd"});
    touch(root + "only_root.png");
    touch(root + "fr/hd/both.png");
    touch(root + "en/hd/both.png");
    touch(packs + "/pack_over_en.png");
    touch(root + "en/hd/pack_over_en.png");
    touch(root + "en/hd/over_root.png");
    touch(root + "over_root.png");
    touch(root + "res/Common/in_res.png");
    touch(writable + "dlinfiles/en/hd/last.png");

    struct Case {
        const char* name;
        std::string expected;
    } cases[] = {
        {"only_root.png", root + "only_root.png"},
        {"both.png", root + "fr/hd/both.png"},
        {"pack_over_en.png", packs + "/pack_over_en.png"},
        {"over_root.png", root + "en/hd/over_root.png"},
        {"Common/in_res.png", root + "res/Common/in_res.png"},
        {"last.png", writable + "dlinfiles/en/hd/last.png"},
        {"missing.png", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(files->fullPathForFilename(c.name), c.expected) << c.name;
    // Six of the seven names are found, so the single line comes from missing.png.
    EXPECT_EQ(logsContaining("FileUtils::fullPathForFilename").size(), 1u);
    // Entries come back in resolved form, absolute and with a closing slash, even though they were
    // given without one.
    EXPECT_EQ(files->getSearchPaths()[0], root + "fr/hd/");
    EXPECT_EQ(files->getSearchPaths()[1], packs + "/");
}

TEST_F(FileUtils, AbsoluteNameIsReturnedAsItIs) {
    // An absolute name skips the search and is not checked for existence, so a non-empty result
    // does not prove that the file is there.
    EXPECT_EQ(files->fullPathForFilename("/no/such/file.png"), "/no/such/file.png");
    EXPECT_EQ(files->fullPathForFilename(""), "");
}

TEST_F(FileUtils, HitsAreCachedUntilSearchPathsOrRootChange) {
    files->setSearchPaths({"fr/hd", "en/hd"});
    touch(root + "en/hd/a.png");
    ASSERT_EQ(files->fullPathForFilename("a.png"), root + "en/hd/a.png");

    touch(root + "fr/hd/a.png");  // appears in an earlier path after the lookup
    EXPECT_EQ(files->fullPathForFilename("a.png"), root + "en/hd/a.png") << "served from the cache";

    // Setting the very same list again still drops the cache, so the search starts over and finds
    // the copy in fr/hd.
    files->setSearchPaths({"fr/hd", "en/hd"});
    EXPECT_EQ(files->fullPathForFilename("a.png"), root + "fr/hd/a.png");

    touch(root + "de/hd/a.png");
    // Passing true puts the entry in front of the list, so de/hd now beats fr/hd.
    files->addSearchPath("de/hd", true);
    EXPECT_EQ(files->fullPathForFilename("a.png"), root + "de/hd/a.png");

    std::string other = root + "other/";
    touch(other + "de/hd/a.png");
    // The entry was added as de/hd, so it has to be resolved again below the new root; keeping the
    // old absolute form would return the file under the former root.
    files->setResourceRoot(other);
    EXPECT_EQ(files->fullPathForFilename("a.png"), other + "de/hd/a.png")
        << "relative entries follow the root";
}

TEST_F(FileUtils, PurgeDropsCachedHits) {
    files->setSearchPaths({"fr/hd", "en/hd"});
    touch(root + "en/hd/a.png");
    ASSERT_EQ(files->fullPathForFilename("a.png"), root + "en/hd/a.png");
    touch(root + "fr/hd/a.png");
    // Forgets the remembered hits but keeps the search list, which is why fr/hd is still tried
    // first afterwards.
    files->purgeCachedEntries();
    EXPECT_EQ(files->fullPathForFilename("a.png"), root + "fr/hd/a.png");
}

TEST_F(FileUtils, MissesAreNotCached) {
    // Remembering this empty result would hide the file that touch creates next, since nothing
    // tells the cache about it.
    EXPECT_EQ(files->fullPathForFilename("late.png"), "");
    touch(root + "late.png");
    EXPECT_EQ(files->fullPathForFilename("late.png"), root + "late.png");
}

TEST_F(FileUtils, MissingSearchPathIsLoggedOnceWhenSetAndStillSearchedLater) {
    std::string packs = writable + "dlinfiles/en/hd";
    // Neither folder exists yet, so the two entries give two lines.
    files->setSearchPaths({"en/hd", packs});
    auto lines = logsContaining("does not exist");
    ASSERT_EQ(lines.size(), 2u);
    // A search with rfind from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(lines[0].rfind("FileUtils::setSearchPaths", 0), 0u);

    touch(root + "x.png");
    // Discards the two lines from setSearchPaths, so the check after the loop sees only what the
    // lookups log.
    clearLogs();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(files->fullPathForFilename("x.png"), root + "x.png");
    EXPECT_TRUE(logsContaining("does not exist").empty());

    touch(packs + "/y.png");  // the pack folder is unpacked later
    EXPECT_EQ(files->fullPathForFilename("y.png"), packs + "/y.png");

    files->addSearchPath("nowhere");
    EXPECT_EQ(logsContaining("FileUtils::addSearchPath").size(), 1u);
    files->addSearchPath("nowhere");
    // Two entries from setSearchPaths plus one for nowhere make three.
    EXPECT_EQ(files->getSearchPaths().size(), 3u) << "an entry already present is not added twice";
}

TEST_F(FileUtils, ExistenceChecksGoThroughSearchPaths) {
    files->setSearchPaths({"en/hd"});
    touch(root + "en/hd/lua/story_setup.lua");
    EXPECT_TRUE(files->isFileExist("lua/story_setup.lua"));
    EXPECT_TRUE(files->isFileExist(root + "en/hd/lua/story_setup.lua"));
    EXPECT_FALSE(files->isFileExist("lua/story_9.lua"));
    EXPECT_FALSE(files->isFileExist("lua")) << "a folder is not a file";
    EXPECT_TRUE(files->isDirectoryExist("lua"));
    // Absolute folders are accepted too, and are checked directly instead of being joined to a
    // search path.
    EXPECT_TRUE(files->isDirectoryExist(root + "en"));
    EXPECT_FALSE(files->isDirectoryExist("lua/story_setup.lua"));
    // Several probes above came back false. Asking whether something exists is an ordinary
    // question, so a negative answer must stay silent, unlike a failed fullPathForFilename.
    EXPECT_TRUE(logsContaining("fullPathForFilename").empty()) << "existence checks do not log misses";
}

// ---- writable path, reads and writes -------------------------------------------------------------

TEST_F(FileUtils, WritablePathIsCreatedAndEndsWithSlash) {
    std::string deep = writable + "a/b/c";
    ASSERT_TRUE(files->setWritablePath(deep));
    EXPECT_EQ(files->getWritablePath(), deep + "/");
    EXPECT_TRUE(fs::is_directory(deep));

    // A plain file now occupies the name, so no folder can be created there and the change has to
    // fail.
    touch(writable + "file");
    EXPECT_FALSE(files->setWritablePath(writable + "file"));
    EXPECT_EQ(files->getWritablePath(), deep + "/") << "a failed change keeps the previous path";
    // The successful calls, including the one in SetUp, log nothing, so the one line belongs to
    // the failed call.
    EXPECT_EQ(logsContaining("FileUtils::setWritablePath").size(), 1u);
}

TEST_F(FileUtils, WholeFileReadsOfTextAndBytes) {
    files->setSearchPaths({"en"});
    // The explicit length of 6 keeps the zero byte; without it the string would end after the a.
    // Together with the CR LF pair and 0xff it shows that a read neither stops early nor
    // translates bytes.
    std::string bytes("a\0b\r\n\xff", 6);
    touch(root + "en/data/mypage_fukidashi_serif.txt", bytes);
    EXPECT_EQ(files->getStringFromFile("data/mypage_fukidashi_serif.txt"), bytes);
    std::vector<unsigned char> data = files->getDataFromFile("data/mypage_fukidashi_serif.txt");
    EXPECT_EQ(std::string(data.begin(), data.end()), bytes);
    EXPECT_EQ(files->getFileSize("data/mypage_fukidashi_serif.txt"), 6);

    EXPECT_EQ(files->getStringFromFile("data/none.txt"), "");
    EXPECT_TRUE(files->getDataFromFile(root + "none.bin").empty());
    EXPECT_TRUE(files->getDataFromFile(root + "en").empty()) << "a folder reads as nothing";
    // Missing files give -1, which keeps them distinct from an empty file of size 0.
    EXPECT_EQ(files->getFileSize("data/none.txt"), -1);
    // One failed text read and two failed byte reads, counting the folder, explain the 1 and the
    // 2.
    EXPECT_EQ(logsContaining("FileUtils::getStringFromFile").size(), 1u);
    EXPECT_EQ(logsContaining("FileUtils::getDataFromFile").size(), 2u);
}

TEST_F(FileUtils, WritesReplaceTheTargetWholeAndLeaveNoTemporaryFiles) {
    std::string target = writable + "server_resourcedata.plist";
    // The long content goes first: if the second write did not replace the file whole, some of the
    // 10000 letters would remain behind the word short.
    ASSERT_TRUE(files->writeStringToFile(std::string(10000, 'a'), target));
    ASSERT_TRUE(files->writeStringToFile("short", target));
    EXPECT_EQ(files->getStringFromFile(target), "short");

    std::vector<unsigned char> zip = {'P', 'K', 3, 4, 0, 0xff};
    ASSERT_TRUE(files->writeDataToFile(zip, "pack.zip")) << "relative names go under the writable path";
    EXPECT_EQ(files->getDataFromFile(writable + "pack.zip"), zip);

    // Comparing the complete list is what proves that no temporary file stays behind. It also
    // expects full paths, with pack.zip first.
    EXPECT_EQ(files->listFiles(writable),
              (std::vector<std::string>{writable + "pack.zip", writable + "server_resourcedata.plist"}));

    // A write does not create missing parent folders. The text version reports its failure under
    // the name writeDataToFile, which is why the next check looks for that name.
    EXPECT_FALSE(files->writeStringToFile("x", writable + "no/such/dir/file"));
    EXPECT_EQ(logsContaining("FileUtils::writeDataToFile").size(), 1u);
}

TEST_F(FileUtils, WriteMakesANewFileVisibleToCachedLookups) {
    std::string packs = writable + "dlinfiles/fr/hd/";
    // The folder has to exist beforehand, because writing a file does not create it.
    fs::create_directories(packs);
    files->setSearchPaths({packs, "en/hd"});
    touch(root + "en/hd/a.png");
    ASSERT_EQ(files->fullPathForFilename("a.png"), root + "en/hd/a.png");
    // Unlike touch, a write through FileUtils must make the cached en/hd hit give way, so the next
    // lookup finds the new file in the earlier entry.
    ASSERT_TRUE(files->writeStringToFile("png", packs + "a.png"));
    EXPECT_EQ(files->fullPathForFilename("a.png"), packs + "a.png");
}

TEST_F(FileUtils, RemovalOfFilesAndFolders) {
    std::string folder = writable + "dlinfiles/en/";
    touch(folder + "hd/Album/a.jpg");
    touch(folder + "hd/b.png");
    fs::create_directories(folder + "empty");
    std::string outside = root + "keep/precious.txt";
    touch(outside);
    // The link points out of the folder about to be removed; following it would delete
    // precious.txt.
    fs::create_symlink(root + "keep", folder + "link");

    EXPECT_TRUE(files->removeDirectory(folder));
    EXPECT_FALSE(fs::exists(writable + "dlinfiles/en"));
    EXPECT_TRUE(fs::exists(outside)) << "a link inside is removed, not followed";
    EXPECT_TRUE(files->removeDirectory(folder)) << "already gone counts as removed";

    // Two spellings of the file system root, each refused with its own log line, hence the count
    // of 2.
    EXPECT_FALSE(files->removeDirectory("/"));
    EXPECT_FALSE(files->removeDirectory("//"));
    EXPECT_EQ(logsContaining("refuses").size(), 2u);
    touch(writable + "plain");
    EXPECT_FALSE(files->removeDirectory(writable + "plain")) << "a file is not a folder";

    EXPECT_TRUE(files->removeFile(writable + "plain"));
    // Removing a missing file counts as a failure, whereas removing a missing folder succeeds.
    EXPECT_FALSE(files->removeFile(writable + "plain"));
    EXPECT_FALSE(fs::exists(writable + "plain"));

    EXPECT_TRUE(files->createDirectory(writable + "x/y/z"));
    EXPECT_TRUE(files->createDirectory("x/y/z")) << "existing is fine; relative is under the writable path";
    EXPECT_TRUE(files->isDirectoryExist(writable + "x/y/z"));

    touch(writable + "old.txt", "1");
    touch(writable + "new.txt", "2");
    // The target already exists and is replaced: new.txt held 2 and reads 1 afterwards. The source
    // name is then gone, so the second rename fails.
    EXPECT_TRUE(files->renameFile(writable + "old.txt", writable + "new.txt"));
    EXPECT_EQ(files->getStringFromFile(writable + "new.txt"), "1");
    EXPECT_FALSE(files->renameFile(writable + "old.txt", writable + "other.txt"));
}

// ---- property lists --------------------------------------------------------------------------------

ValueMap sampleTable() {
    // Shared by the round-trip and truncation tests. It mixes strings, integers, reals, booleans,
    // nested tables and empty containers, so a change to how one kind is written or read shows up
    // in both.
    ValueMap entry;
    entry["id"] = Value("12");
    entry["folder"] = Value("dlinfiles/en/pack12");
    // The characters &, < and > have meaning in XML, so this value survives only if the writer
    // escapes them.
    entry["path"] = Value("https://host/p?a=1&b=<2>");
    entry["state"] = Value("candownload");
    // XML parsers normally turn a raw carriage return into a line feed, and XML 1.0 does not allow
    // the character U+0001, yet both must come back unchanged. The bytes E3 81 82 are one
    // character in UTF-8.
    entry["text"] = Value("tab\there\r\nline \xE3\x81\x82 \x01 end");
    // The second number is the smallest 32-bit int, built by subtraction because 2147483648 does
    // not fit an int before the minus sign is applied.
    ValueVector list{Value(1),     Value(-2147483647 - 1), Value(2.5),           Value(true),
                     Value(false), Value(ValueMap()),      Value(ValueVector()), Value("")};
    ValueMap root;
    root["12"] = Value(entry);
    root["list"] = Value(list);
    // 0.1 has no exact binary form, so the written digits must lead back to the very same double
    // for the tables to compare equal.
    root["version"] = Value(0.1);
    root["reset"] = Value(false);
    root["count"] = Value(7);
    return root;
}

TEST_F(FileUtils, PlistRoundTripKeepsEveryValue) {
    ValueMap table = sampleTable();
    std::string path = writable + "local_resourcedata.plist";
    ASSERT_TRUE(files->writeValueMapToFile(table, path));
    EXPECT_EQ(files->getValueMapFromFile(path), table);

    std::string text = files->getStringFromFile(path);
    EXPECT_EQ(text.rfind("<?xml", 0), 0u);
    // As strings, 12 sorts before count because digits precede letters in ASCII.
    EXPECT_LT(text.find("<key>12</key>"), text.find("<key>count</key>")) << "keys are written sorted";
    EXPECT_NE(text.find("&amp;b=&lt;2&gt;"), std::string::npos);

    ASSERT_TRUE(files->writeToFile(table, "copy.plist"));
    EXPECT_EQ(files->getValueMapFromFile(writable + "copy.plist"), table);

    ValueVector array{Value("a"), Value(ValueMap{{"k", Value(3)}})};
    ASSERT_TRUE(files->writeValueVectorToFile(array, path));
    EXPECT_EQ(files->getValueVectorFromFile(path), array);

    // Reals are written in their shortest exact form; a float in its own precision.
    std::string reals = Plist::serialize(Value(ValueVector{Value(0.1f), Value(1e-7), Value(-2.0)}));
    // The text searched for spans three elements, so it also fixes the line break and the single
    // tab between them. Widening 0.1f to double before printing would give 0.10000000149011612.
    EXPECT_NE(reals.find("<real>0.1</real>\n\t<real>1e-07</real>\n\t<real>-2</real>"), std::string::npos)
        << reals;
}

TEST_F(FileUtils, PlistReaderAcceptsTheUsualDocumentForms) {
    // The document opens with a UTF-8 byte order mark, a declaration, a document type and a
    // comment, and the reader has to get past all four to reach the root.
    const std::string doc =
        "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE plist PUBLIC \"-//X//DTD PLIST 1.0//EN\" \"http://x/PropertyList-1.0.dtd\">\n"
        "<!-- pack list -->\n"
        "<plist version=\"1.0\">\n<dict>\n"
        "  <key>version</key><string>1.10</string>\n"
        "  <key>reset</key><false/>\n"
        "  <key>big</key><integer>4294967296</integer>\n"
        "  <key>neg</key><integer> -5 </integer>\n"
        "  <key>real</key><real>1.25</real>\n"
        "  <key>when</key><date>2026-01-02T03:04:05Z</date>\n"
        "  <key>blob</key><data>\n   AAEC\n   Aw==\n</data>\n"
        "  <key>ent</key><string>&lt;&#x41;&#66;&quot;&apos;&#x3042;&amp;</string>\n"
        "  <key>cdata</key><string><![CDATA[a<b>&c]]></string>\n"
        "  <key>empty</key><string/>\n"
        "  <key>data</key><dict><key>0</key><dict><key>id</key><integer>3</integer></dict></dict>\n"
        "  <key>arr</key><array><true></true><dict/></array>\n"
        "</dict>\n</plist>\n";
    Value root;
    std::string error;
    ASSERT_TRUE(Plist::parse(doc, &root, &error)) << error;
    const ValueMap& m = root.asValueMap();
    // Kept as text, so the closing zero stays; read as a number it would become 1.1.
    EXPECT_EQ(m.at("version"), Value("1.10"));
    EXPECT_EQ(m.at("reset"), Value(false));
    EXPECT_EQ(m.at("big"), Value("4294967296")) << "outside int: kept as its digits";
    EXPECT_EQ(m.at("neg"), Value(-5));
    EXPECT_EQ(m.at("real"), Value(1.25));
    EXPECT_EQ(m.at("when"), Value("2026-01-02T03:04:05Z"));
    // Base64 data is not decoded: the value is its text with the spaces and line breaks taken out.
    EXPECT_EQ(m.at("blob"), Value("AAECAw=="));
    // Here &#x41; is A in hexadecimal, &#66; is B in decimal, and &#x3042; becomes three UTF-8
    // bytes.
    EXPECT_EQ(m.at("ent"), Value("<AB\"'\xE3\x81\x82&"));
    EXPECT_EQ(m.at("cdata"), Value("a<b>&c"));
    EXPECT_EQ(m.at("empty"), Value(""));
    EXPECT_EQ(m.at("data").asValueMap().at("0").asValueMap().at("id").asString(), "3");
    EXPECT_EQ(m.at("arr"), Value(ValueVector{Value(true), Value(ValueMap())}));

    // An empty plist element is a success that yields null, and it replaces the table root held
    // from the previous parse.
    ASSERT_TRUE(Plist::parse("<plist version=\"1.0\"/>", &root, &error)) << error;
    EXPECT_TRUE(root.isNull());
    // The plist wrapper is optional; a bare dict is accepted as the root.
    ASSERT_TRUE(Plist::parse("<dict><key>a</key><string>b</string></dict>", &root, &error)) << error;
    EXPECT_EQ(root.asValueMap().at("a"), Value("b"));
}

TEST_F(FileUtils, EveryTruncationOfAPlistIsRefusedWhole) {
    const std::string doc = Plist::serialize(Value(sampleTable()));
    // Stops at the closing tag rather than at the end of the text, because a prefix lacking only
    // what follows the tag would be a complete document. The longest prefix tried lacks just the
    // final > character.
    size_t end = doc.rfind("</plist>") + std::string("</plist>").size();
    for (size_t len = 0; len < end; ++len) {
        // Both are new in each round, so an error left by a shorter prefix cannot satisfy the
        // check below.
        Value root;
        std::string error;
        EXPECT_FALSE(Plist::parse(doc.substr(0, len), &root, &error)) << "prefix of " << len << " bytes";
        EXPECT_FALSE(error.empty());
    }
}

TEST_F(FileUtils, MalformedPlistGivesEmptyTableAndALogLine) {
    // The 5000 opening tags are never closed; the reader should give up at its depth limit long
    // before it notices the missing ends.
    std::string deep;
    for (int i = 0; i < 5000; ++i)
        deep += "<array>";
    // Most rows are broken text, but the array root is well formed and is refused only because the
    // caller asks for a table.
    struct Case {
        const char* what;
        std::string text;
    } cases[] = {
        {"empty file", ""},
        {"not xml", "\x89PNG\r\n\x1a\n garbage"},
        {"mismatched tags", "<plist><dict><key>a</key><string>b</dict></string></plist>"},
        {"unknown element", "<plist><dict><key>a</key><blob>b</blob></dict></plist>"},
        {"key without value", "<plist><dict><key>a</key></dict></plist>"},
        {"value without key", "<plist><dict><string>b</string></dict></plist>"},
        {"bad integer", "<plist><dict><key>a</key><integer>12x</integer></dict></plist>"},
        {"bad real", "<plist><dict><key>a</key><real></real></dict></plist>"},
        {"unknown entity", "<plist><dict><key>a</key><string>&nbsp;</string></dict></plist>"},
        {"bad reference", "<plist><dict><key>a</key><string>&#0;</string></dict></plist>"},
        {"two roots", "<plist><dict/><dict/></plist>"},
        {"trailing junk", "<plist><dict/></plist> junk"},
        {"deep nesting", "<plist>" + deep},
        {"root is an array", "<plist><array><string>a</string></array></plist>"},
        {"unterminated comment", "<plist><dict><!-- </dict></plist>"},
    };
    int n = 0;
    for (const Case& c : cases) {
        std::string path = writable + "bad" + std::to_string(n++) + ".plist";
        ASSERT_TRUE(files->writeStringToFile(c.text, path));
        // Keeps the count per case, so each bad file has to produce exactly one line of its own.
        clearLogs();
        EXPECT_TRUE(files->getValueMapFromFile(path).empty()) << c.what;
        EXPECT_EQ(logsContaining("FileUtils::getValueMapFromFile").size(), 1u) << c.what;
    }
    clearLogs();
    // The two absent files fail at different stages. The absolute name passes lookup unchecked and
    // fails on reading; the relative one is already lost in the search, so the messages differ.
    EXPECT_TRUE(files->getValueMapFromFile(writable + "absent.plist").empty());
    EXPECT_EQ(logsContaining("FileUtils::getValueMapFromFile cannot read").size(), 1u);
    EXPECT_TRUE(files->getValueMapFromFile("absent.plist").empty());
    EXPECT_EQ(logsContaining("FileUtils::getValueMapFromFile cannot find").size(), 1u);

    Value root;
    std::string error;
    // Parsed directly to see the error text, which must name the depth and not the missing closing
    // tags.
    EXPECT_FALSE(Plist::parse("<plist>" + deep, &root, &error));
    EXPECT_NE(error.find("nesting deeper than"), std::string::npos) << error;
}

TEST_F(FileUtils, NestingUpToTheLimitIsRead) {
    // Builds exactly kMaxDepth nested arrays without a plist wrapper. This must parse, while the
    // one extra level added at the end must not, which pins the limit from both sides.
    std::string doc;
    for (int i = 0; i < Plist::kMaxDepth; ++i)
        doc += "<array>";
    for (int i = 0; i < Plist::kMaxDepth; ++i)
        doc += "</array>";
    Value root;
    std::string error;
    EXPECT_TRUE(Plist::parse(doc, &root, &error)) << error;
    EXPECT_FALSE(Plist::parse("<array>" + doc + "</array>", &root, &error));
}

}  // namespace
