/*
 * Checks the key-value store kept in an SQLite file: defaults, conversions between types,
 * persistence, erasing, recovery from damage, killed writers, threads and disk syncs. The fixture
 * gives each test its own writable folder, and the store opens its file there on the first
 * getInstance. Destroying the instance closes the file, so tests destroy and reopen it to imitate
 * a restart, or edit the raw bytes in between. One test also puts a counting file system under
 * SQLite, which must be in place before the store opens and stay until it has closed.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <climits>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "korrin2d/base/Log.h"
#include "korrin2d/files/FileUtils.h"
#include "korrin2d/storage/UserDefault.h"

namespace {

namespace fs = std::filesystem;

// A file system for SQLite that passes everything to the default one and counts the disk syncs, split by
// whether they ran on the thread that installed it.
class SyncCountingVfs {
public:
    // Must run on the thread whose syncs are to be told apart, and before the store opens, because
    // SQLite picks the default file system when a database is opened. The final 1 in the register
    // call makes this one the default.
    SyncCountingVfs() : _thread(std::this_thread::get_id()) {
        _real = sqlite3_vfs_find(nullptr);
        // The copy keeps the real function pointers and their data, so calls on the file system
        // other than xOpen go straight to the real code.
        _vfs = *_real;
        _vfs.zName = "sync-counting";
        // SQLite allocates this many bytes per open file: room for the wrapper with the real
        // file's own structure right behind it.
        _vfs.szOsFile = static_cast<int>(sizeof(File)) + _real->szOsFile;
        _vfs.pNext = nullptr;
        _vfs.xOpen = &SyncCountingVfs::open;
        s_self = this;
        sqlite3_vfs_register(&_vfs, 1);
    }
    // All files opened through this object must be closed by now, since their method table lives
    // in it and the forwarders read s_self. Registering the real file system with 1 makes it the
    // default again.
    ~SyncCountingVfs() {
        sqlite3_vfs_unregister(&_vfs);
        sqlite3_vfs_register(_real, 1);
        s_self = nullptr;
    }
    // Atomic because syncs can come from another thread while the test reads or resets the counts.
    std::atomic<int> onThisThread{0};
    std::atomic<int> onOthers{0};

private:
    // base has to stay the first member: SQLite knows only a sqlite3_file pointer, and the casts
    // rely on both having the same address.
    struct File {
        sqlite3_file base;
        sqlite3_file* real;
    };
    static sqlite3_file* real(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }

    // Opens the real file in the space behind the wrapper and gives SQLite the forwarding table.
    // With 8-byte pointers File takes 16 bytes, so a wrapper at address p has its real file at p +
    // 16.
    static int open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
        auto* f = reinterpret_cast<File*>(file);
        f->real = reinterpret_cast<sqlite3_file*>(f + 1);
        // SQLite calls xClose only on a file whose method table is set, so a null here means that
        // an open which produced no real file is not closed later.
        f->base.pMethods = nullptr;
        // The real function gets its own file system object, not the wrapper that SQLite passed
        // in.
        int rc = s_self->_real->xOpen(s_self->_real, name, f->real, flags, outFlags);
        // The test is on the method table and not on rc, because a file can have its table set
        // although opening failed, and SQLite then still closes it.
        if (f->real->pMethods) {
            if (!s_self->_methodsReady) {
                // Starting from a copy carries over the interface version, which tells SQLite
                // which of the methods it may call. The table is filled once and shared by later
                // files; each forwarder looks up the real table of the file it is given.
                s_self->_methods = *f->real->pMethods;
                s_self->_realMethods = f->real->pMethods;
                s_self->_methods.xClose = [](sqlite3_file* x) { return real(x)->pMethods->xClose(real(x)); };
                s_self->_methods.xRead = [](sqlite3_file* x, void* b, int n, sqlite3_int64 o) {
                    return real(x)->pMethods->xRead(real(x), b, n, o);
                };
                s_self->_methods.xWrite = [](sqlite3_file* x, const void* b, int n, sqlite3_int64 o) {
                    return real(x)->pMethods->xWrite(real(x), b, n, o);
                };
                s_self->_methods.xTruncate = [](sqlite3_file* x, sqlite3_int64 n) {
                    return real(x)->pMethods->xTruncate(real(x), n);
                };
                s_self->_methods.xSync = [](sqlite3_file* x, int flags) {
                    // Compares the calling thread with the one that built this object; the sync
                    // itself is then passed on in both cases.
                    if (std::this_thread::get_id() == s_self->_thread)
                        ++s_self->onThisThread;
                    else
                        ++s_self->onOthers;
                    return real(x)->pMethods->xSync(real(x), flags);
                };
                s_self->_methods.xFileSize = [](sqlite3_file* x, sqlite3_int64* n) {
                    return real(x)->pMethods->xFileSize(real(x), n);
                };
                s_self->_methods.xLock = [](sqlite3_file* x, int l) {
                    return real(x)->pMethods->xLock(real(x), l);
                };
                s_self->_methods.xUnlock = [](sqlite3_file* x, int l) {
                    return real(x)->pMethods->xUnlock(real(x), l);
                };
                s_self->_methods.xCheckReservedLock = [](sqlite3_file* x, int* r) {
                    return real(x)->pMethods->xCheckReservedLock(real(x), r);
                };
                s_self->_methods.xFileControl = [](sqlite3_file* x, int op, void* a) {
                    return real(x)->pMethods->xFileControl(real(x), op, a);
                };
                s_self->_methods.xSectorSize = [](sqlite3_file* x) {
                    return real(x)->pMethods->xSectorSize(real(x));
                };
                s_self->_methods.xDeviceCharacteristics = [](sqlite3_file* x) {
                    return real(x)->pMethods->xDeviceCharacteristics(real(x));
                };
                s_self->_methods.xShmMap = [](sqlite3_file* x, int pg, int sz, int ext, void volatile** p) {
                    return real(x)->pMethods->xShmMap(real(x), pg, sz, ext, p);
                };
                s_self->_methods.xShmLock = [](sqlite3_file* x, int o, int n, int fl) {
                    return real(x)->pMethods->xShmLock(real(x), o, n, fl);
                };
                s_self->_methods.xShmBarrier = [](sqlite3_file* x) {
                    real(x)->pMethods->xShmBarrier(real(x));
                };
                s_self->_methods.xShmUnmap = [](sqlite3_file* x, int d) {
                    return real(x)->pMethods->xShmUnmap(real(x), d);
                };
                s_self->_methods.xFetch = [](sqlite3_file* x, sqlite3_int64 o, int n, void** p) {
                    return real(x)->pMethods->xFetch(real(x), o, n, p);
                };
                s_self->_methods.xUnfetch = [](sqlite3_file* x, sqlite3_int64 o, void* p) {
                    return real(x)->pMethods->xUnfetch(real(x), o, p);
                };
                s_self->_methodsReady = true;
            }
            f->base.pMethods = &s_self->_methods;
        }
        return rc;
    }

    // The forwarders must be plain C function pointers and so cannot capture anything; they reach
    // the counters through this pointer. It allows for one live instance at a time.
    static SyncCountingVfs* s_self;
    std::thread::id _thread;
    sqlite3_vfs* _real = nullptr;
    sqlite3_vfs _vfs{};
    sqlite3_io_methods _methods{};
    const sqlite3_io_methods* _realMethods = nullptr;
    bool _methodsReady = false;
};
SyncCountingVfs* SyncCountingVfs::s_self = nullptr;

using Store = korrin2d::UserDefault;

// Gives each test an empty folder and no open store. The fixture's name hides the class under test
// in this namespace, which is why the tests reach that class through the Store alias.
class UserDefault : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "k2d-userdefault-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir = tmpl + "/";
        korrin2d::setLogSink([this](const std::string& line) {
            // Lines may arrive from a thread other than the test's, so both writing and reading
            // the list take the lock.
            std::lock_guard<std::mutex> lock(_logMutex);
            _logs.push_back(line);
        });
        // An instance left open would keep its old file; with none, the next getInstance opens one
        // in the new writable path.
        Store::destroyInstance();
        ASSERT_TRUE(korrin2d::FileUtils::getInstance()->setWritablePath(dir));
        storePath = dir + Store::getStoreFileName();
    }

    void TearDown() override {
        // Closes the store while its folder and the log sink still exist; the sink's lambda points
        // into this fixture.
        Store::destroyInstance();
        korrin2d::FileUtils::destroyInstance();
        korrin2d::setLogSink(nullptr);
        fs::remove_all(dir);
    }

    // What a process restart does to the store: close it, open it again from the same writable path.
    Store* restart() {
        // Pointers from before this call are dead afterwards, so callers go on with the returned
        // one.
        Store::destroyInstance();
        return Store::getInstance();
    }

    std::vector<std::string> logsStartingWith(const std::string& prefix) {
        std::lock_guard<std::mutex> lock(_logMutex);
        std::vector<std::string> out;
        for (const auto& line : _logs)
            if (line.rfind(prefix, 0) == 0)
                out.push_back(line);
        return out;
    }

    // A file that cannot be opened reads as an empty string, not as an error.
    static std::string readFile(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    // The stream is a temporary, so it is flushed and closed before the function returns and the
    // store can open the file at once.
    static void writeFile(const std::string& path, const std::string& bytes) {
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    }

    std::string dir;
    std::string storePath;

private:
    std::mutex _logMutex;
    std::vector<std::string> _logs;
};

TEST_F(UserDefault, StoreLivesInTheWritablePath) {
    EXPECT_EQ(Store::getInstance()->getStorePath(), storePath);
    EXPECT_TRUE(fs::exists(storePath));
}

TEST_F(UserDefault, AbsentKeysGiveTheCallersDefaultAndPresentKeysNever) {
    Store* store = Store::getInstance();
    EXPECT_FALSE(store->hasKey("is_tap_chara_select"));
    EXPECT_EQ(store->getIntegerForKey("is_tap_chara_select", -1), -1);
    EXPECT_EQ(store->getIntegerForKey("review_later_counter", 3), 3);
    // With no default given, an absent key reads as the type's zero value: 0, false or an empty
    // string.
    EXPECT_EQ(store->getIntegerForKey("old_version"), 0);
    EXPECT_TRUE(store->getBoolForKey("is_show_terms_of_service", true));
    EXPECT_FALSE(store->getBoolForKey("key_dl_simage"));
    EXPECT_EQ(store->getStringForKey("first_name", "--"), "--");
    EXPECT_EQ(store->getStringForKey("last_get_time"), "");
    EXPECT_FLOAT_EQ(store->getFloatForKey("f", 1.5f), 1.5f);
    EXPECT_DOUBLE_EQ(store->getDoubleForKey("d", 2.25), 2.25);

    // Stored values equal to a type's zero still are values: the default is for absent keys only.
    store->setIntegerForKey("is_tap_chara_select", 0);
    store->setBoolForKey("is_show_terms_of_service", false);
    store->setStringForKey("first_name", "");
    EXPECT_TRUE(store->hasKey("is_tap_chara_select"));
    EXPECT_EQ(store->getIntegerForKey("is_tap_chara_select", -1), 0);
    EXPECT_FALSE(store->getBoolForKey("is_show_terms_of_service", true));
    EXPECT_EQ(store->getStringForKey("first_name", "--"), "");

    // Deleting is different from storing 0: the key counts as absent again and the caller's -1
    // comes back.
    store->deleteValueForKey("is_tap_chara_select");
    EXPECT_FALSE(store->hasKey("is_tap_chara_select"));
    EXPECT_EQ(store->getIntegerForKey("is_tap_chara_select", -1), -1);
}

TEST_F(UserDefault, ValuesSurviveARestartWithTheirTypes) {
    Store* store = Store::getInstance();
    store->setIntegerForKey("prev_launch_time", INT_MAX);
    store->setIntegerForKey("select_event_id", -2010);
    store->setBoolForKey("key_dl_inimage", true);
    store->setStringForKey("bgm_volume", "0.500000");
    // The length is given because the text has a zero byte inside. The 18 bytes are 12 up to the
    // newline, the zero, the four of tail and the literal's own closing zero; a store that used C
    // strings would cut this at 12.
    store->setStringForKey("conf_json", std::string("{\"a\":\"\xE3\x81\x82\"}\n\0tail", 18));
    store->setFloatForKey("f", 0.1f);
    store->setDoubleForKey("d", 0.1);
    store->setIntegerForKey("install_state", 0);
    store->setIntegerForKey("install_state", 1);  // an overwrite

    store = restart();
    EXPECT_EQ(store->getIntegerForKey("prev_launch_time"), INT_MAX);
    EXPECT_EQ(store->getIntegerForKey("select_event_id"), -2010);
    EXPECT_TRUE(store->getBoolForKey("key_dl_inimage"));
    EXPECT_EQ(store->getStringForKey("bgm_volume"), "0.500000");
    EXPECT_EQ(store->getStringForKey("conf_json"), std::string("{\"a\":\"\xE3\x81\x82\"}\n\0tail", 18));
    // Compared exactly and not approximately: a float must come back as the same float, and
    // likewise the double below.
    EXPECT_EQ(store->getFloatForKey("f"), 0.1f);
    EXPECT_EQ(store->getDoubleForKey("d"), 0.1);
    EXPECT_EQ(store->getIntegerForKey("install_state"), 1);

    using Pairs = std::vector<std::pair<std::string, std::string>>;
    Pairs dump = store->dumpAll();
    // The dump is sorted by key, so conf_json sits at index 1, right after bgm_volume.
    dump.erase(dump.begin() + 1);  // conf_json, checked above
    EXPECT_EQ(dump, (Pairs{{"bgm_volume", "0.500000"},
                           {"d", "0.1"},
                           {"f", "0.1"},
                           {"install_state", "1"},
                           {"key_dl_inimage", "true"},
                           {"prev_launch_time", "2147483647"},
                           {"select_event_id", "-2010"}}));
    // The typed dump keeps the type each value was set with.
    std::vector<std::string> types;
    for (const auto& e : store->dumpTyped())
        types.push_back(e.key + " " + e.type);
    EXPECT_EQ(types, (std::vector<std::string>{"bgm_volume string", "conf_json string", "d double", "f float",
                                               "install_state int", "key_dl_inimage bool",
                                               "prev_launch_time int", "select_event_id int"}));
}

TEST_F(UserDefault, ReadsConvertLenientlyBetweenTypes) {
    Store* store = Store::getInstance();
    // One stored text and what each getter makes of it. Numbers are read from the front, so 12abc
    // gives 12 and abc gives 0; values beyond the int range stop at its limits. As a bool, the
    // word true in either case or a number other than 0 counts as true.
    struct Text {
        const char* stored;
        int asInt;
        bool asBool;
        double asDouble;
    } texts[] = {
        {"42", 42, true, 42},
        {"12abc", 12, true, 12},
        {"  -7", -7, true, -7},
        {"abc", 0, false, 0},
        {"", 0, false, 0},
        {"3.9", 3, true, 3.9},
        {"true", 0, true, 0},
        {"TRUE", 0, true, 0},
        {"false", 0, false, 0},
        {"0", 0, false, 0},
        {"99999999999", INT_MAX, true, 99999999999.0},
        {"-99999999999", INT_MIN, true, -99999999999.0},
    };
    for (const Text& t : texts) {
        store->setStringForKey("k", t.stored);
        EXPECT_EQ(store->getIntegerForKey("k", -100), t.asInt) << '"' << t.stored << '"';
        // The default is the opposite of the expected answer, so a getter that fell back to it
        // would fail. The -100 in the lines around it serves the same end, as no row expects that
        // value.
        EXPECT_EQ(store->getBoolForKey("k", !t.asBool), t.asBool) << '"' << t.stored << '"';
        EXPECT_DOUBLE_EQ(store->getDoubleForKey("k", -100), t.asDouble) << '"' << t.stored << '"';
    }

    // Doubles lose their fraction towards zero, 3.9 giving 3, and stop at the int limits like
    // texts do.
    store->setDoubleForKey("k", 3.9);
    EXPECT_EQ(store->getIntegerForKey("k"), 3);
    store->setDoubleForKey("k", -1e300);
    EXPECT_EQ(store->getIntegerForKey("k"), INT_MIN);
    store->setBoolForKey("k", true);
    EXPECT_EQ(store->getIntegerForKey("k"), 1);
    // A stored bool is 1 as an integer but the word true as a string.
    EXPECT_EQ(store->getStringForKey("k"), "true");
    store->setIntegerForKey("k", -5);
    EXPECT_TRUE(store->getBoolForKey("k"));
    EXPECT_EQ(store->getStringForKey("k"), "-5");
    EXPECT_FLOAT_EQ(store->getFloatForKey("k"), -5.0f);
    store->setFloatForKey("k", 0.25f);
    EXPECT_EQ(store->getStringForKey("k"), "0.25");
}

TEST_F(UserDefault, FlushIsCountedAndKeepsValues) {
    Store* store = Store::getInstance();
    EXPECT_EQ(store->getFlushCount(), 0);
    store->setStringForKey("conf_json", "{}");
    store->flush();
    store->flush();
    // The second flush had nothing new to write and is counted all the same.
    EXPECT_EQ(store->getFlushCount(), 2);
    EXPECT_EQ(restart()->getStringForKey("conf_json"), "{}");
}

// An erased value is gone from every file of the store, whether it still sat in the log or had been
// checkpointed into the database; a plain delete leaves it to be overwritten some day.
TEST_F(UserDefault, AnErasedValueLeavesNoBytesInTheStoresFiles) {
    // Looks through every file in the folder, so the database and its log are both searched.
    auto filesHold = [&](const std::string& text) {
        for (const auto& entry : fs::directory_iterator(dir))
            if (readFile(entry.path().string()).find(text) != std::string::npos)
                return true;
        return false;
    };
    for (bool checkpointed : {false, true}) {
        SCOPED_TRACE(checkpointed);
        Store* store = Store::getInstance();
        // Each pass has its own text, so bytes left over from the first pass could not be mistaken
        // for the second one's.
        const std::string secret = checkpointed ? "Erase_me_in_db_42" : "Erase_me_in_log_42";
        store->setStringForKey("kept", "still here");
        store->setStringForKey("secret", secret);
        if (checkpointed)
            store->flush();
        // Shows that the search does find the value beforehand; without this, finding nothing
        // after the erase would prove little.
        ASSERT_TRUE(filesHold(secret));
        store->eraseValueForKey("secret");
        EXPECT_FALSE(store->hasKey("secret"));
        EXPECT_FALSE(filesHold(secret));
        EXPECT_EQ(restart()->getStringForKey("kept"), "still here");
    }
}

// Each damaged store is moved aside unchanged and a fresh, working store takes its place.
TEST_F(UserDefault, UnreadableStoreIsSetAsideAndAFreshStoreStarted) {
    // A real store with many keys, to be cut short below.
    {
        Store* store = Store::getInstance();
        // 400 values of 100 bytes are at least 40000 bytes of content, which the size check below
        // counts on.
        for (int i = 0; i < 400; ++i)
            store->setStringForKey("key_" + std::to_string(i), std::string(100, 'v'));
        Store::destroyInstance();
    }
    std::string whole = readFile(storePath);
    ASSERT_GT(whole.size(), 40000u);
    // An SQLite file begins with a 100-byte header; the last case keeps it intact and follows it
    // with garbage.
    std::string header = whole.substr(0, 100);

    struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"not a database", "this is a text file, not a store\n"},
        {"truncated to half", whole.substr(0, whole.size() / 2)},
        {"truncated inside the header", whole.substr(0, 60)},
        {"header then garbage", header + std::string(8192, '\x5a')},
    };
    int n = 0;
    for (const Case& c : cases) {
        ++n;
        writeFile(storePath, c.bytes);
        // A log left from an earlier store could be applied to the planted file, so its companions
        // go first.
        fs::remove(storePath + "-wal");
        fs::remove(storePath + "-shm");
        size_t before = logsStartingWith("UserDefault::").size();

        Store* store = Store::getInstance();
        // Earlier set-aside files stay in the folder, so the number rises with each case, from 1
        // to 4.
        std::string aside = storePath + ".corrupt-" + std::to_string(n);
        // One line per damaged store. The same count is checked again after the restart, where the
        // fresh store must open without a complaint.
        EXPECT_EQ(logsStartingWith("UserDefault::").size(), before + 1) << c.what;
        ASSERT_TRUE(fs::exists(aside)) << c.what;
        EXPECT_EQ(readFile(aside), c.bytes) << c.what << ": the old file is kept as it was";

        EXPECT_FALSE(store->hasKey("key_1")) << c.what;
        store->setIntegerForKey("install_state", n);
        EXPECT_EQ(restart()->getIntegerForKey("install_state"), n) << c.what << ": the fresh store persists";
        EXPECT_EQ(logsStartingWith("UserDefault::").size(), before + 1) << c.what;
        // Closes the fresh store so that the next case can overwrite its file.
        Store::destroyInstance();
    }
    std::string line = logsStartingWith("UserDefault::").front();
    EXPECT_NE(line.find(".corrupt-1"), std::string::npos) << line;
}

TEST_F(UserDefault, EmptyFileIsAnEmptyStoreNotADamagedOne) {
    // SQLite takes a file of zero length for a new database, so nothing has to be set aside.
    writeFile(storePath, "");
    Store* store = Store::getInstance();
    store->setIntegerForKey("a", 1);
    EXPECT_FALSE(fs::exists(storePath + ".corrupt-1"));
    EXPECT_EQ(restart()->getIntegerForKey("a"), 1);
}

TEST_F(UserDefault, WithoutAnyUsableFolderValuesLastForTheRun) {
    std::string gone = dir + "gone/";
    ASSERT_TRUE(korrin2d::FileUtils::getInstance()->setWritablePath(gone));
    // The path was accepted before the folder is removed, so the failure shows up only when the
    // store opens.
    fs::remove_all(gone);
    Store* store = Store::getInstance();
    EXPECT_EQ(logsStartingWith("UserDefault::open cannot open").size(), 1u);
    // This is SQLite's name for a database held in memory: sets, reads and flush work, but nothing
    // reaches a file.
    EXPECT_EQ(store->getStorePath(), ":memory:");
    store->setIntegerForKey("install_state", 1);
    EXPECT_EQ(store->getIntegerForKey("install_state"), 1);
    store->flush();
}

// A writer killed at an arbitrary instant leaves every key at an old or a new whole value, and every set
// that returned before the kill is there.
TEST_F(UserDefault, KillAtAnyInstantLeavesWholeValuesAndKeepsReturnedSets) {
    const int kKeys = 20;
    {
        Store* store = Store::getInstance();
        for (int k = 0; k < kKeys; ++k)
            store->setStringForKey("key_" + std::to_string(k), "value-" + std::to_string(k) + "-0");
        // Closed before the fork, because an SQLite connection must not be carried over into a
        // child process.
        Store::destroyInstance();
    }
    for (int round = 0; round < 3; ++round) {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            Store* store = Store::getInstance();
            for (int i = 1;; ++i) {
                // Goes round the keys: with 20 of them, i = 21 writes key_1 again, as value-1-21
                // followed by 300 dots.
                int k = i % kKeys;
                store->setStringForKey(
                    "key_" + std::to_string(k),
                    "value-" + std::to_string(k) + "-" + std::to_string(i) + std::string(300, '.'));
                // The number is sent only after the set has returned, so each number the parent
                // reads stands for a finished set. _exit ends the child without running the test
                // program's own cleanup.
                if (write(fds[1], &i, sizeof i) != sizeof i)
                    _exit(1);
            }
        }
        // With its own write end open, the parent would never see the end of the pipe if the child
        // died early, and would wait forever.
        close(fds[1]);
        // Holds the last number read. The child may be further on than this, since the pipe
        // buffers what it sends.
        int last = 0;
        int got = 0;
        // Let the child get going, then kill it in the middle of its loop.
        while (got < 150 + 70 * round && read(fds[0], &last, sizeof last) == sizeof last)
            ++got;
        kill(child, SIGKILL);
        int status = 0;
        // After this the child is gone and its file locks with it, so the store can be opened
        // here.
        waitpid(child, &status, 0);
        close(fds[0]);
        // Makes sure that the kill ended the child, and not its own exit after a failed write.
        ASSERT_TRUE(WIFSIGNALED(status));

        Store* store = Store::getInstance();
        EXPECT_TRUE(logsStartingWith("UserDefault::").empty()) << "the store reads cleanly after the kill";
        for (int k = 0; k < kKeys; ++k) {
            std::string value = store->getStringForKey("key_" + std::to_string(k));
            std::string prefix = "value-" + std::to_string(k) + "-";
            ASSERT_EQ(value.rfind(prefix, 0), 0u) << value;
            // atoi stops at the first dot. 0 means the value written at the start, which has no
            // dots and so skips the size check.
            int iteration = std::atoi(value.c_str() + prefix.size());
            if (iteration > 0) {
                // For value-1-21 that is 8 for the prefix, 2 for the number and 300 dots, 310 in
                // all; a partly written value would be shorter.
                EXPECT_EQ(value.size(), prefix.size() + std::to_string(iteration).size() + 300)
                    << "torn value";
            }
            // If last is 157, key_17 was set in that round and must hold 157 or a later one such
            // as 177.
            if (last % kKeys == k) {
                EXPECT_GE(iteration, last) << "a set that returned before the kill is kept";
            }
        }
        Store::destroyInstance();
    }
}

TEST_F(UserDefault, SetsFromSeveralThreadsAllLand) {
    Store* store = Store::getInstance();
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        // t is copied because the loop changes it while the threads run. Each thread writes 100
        // keys of its own, which makes 400, and reads one key that the first thread writes.
        threads.emplace_back([store, t] {
            for (int i = 0; i < 100; ++i) {
                store->setIntegerForKey("t" + std::to_string(t) + "_" + std::to_string(i), i);
                store->getIntegerForKey("t0_0");
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(restart()->dumpAll().size(), 400u);
    EXPECT_EQ(Store::getInstance()->getIntegerForKey("t3_99"), 99);
}

// The log is copied into the database off the setting thread: no set waits for a disk sync, and the log
// does not grow without bound.
TEST_F(UserDefault, SetsNeverSyncTheDiskThemselves) {
    SyncCountingVfs vfs;
    Store* store = Store::getInstance();
    store->setIntegerForKey("warm", 1);
    // What opening the store and the first set synced is left out; counting starts here.
    vfs.onThisThread = 0;
    for (int i = 0; i < 3000; ++i)
        store->setIntegerForKey("key_" + std::to_string(i % 500), i);
    EXPECT_EQ(vfs.onThisThread.load(), 0);
    // One limit of ten seconds covers both waits, so a checkpoint that never comes fails the test
    // and does not hang it.
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (vfs.onOthers.load() == 0 && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_GT(vfs.onOthers.load(), 0);
    // Once the checkpoint has caught up (no set during it), the next set restarts the log and cuts its file
    // back.
    bool cut = false;
    // Only a new set can restart the log, so one is made per turn, and the pause after it leaves
    // the checkpoint time to finish. The limit of 1000 pages of 4096 bytes is 4096000 bytes.
    for (int i = 0; !cut && std::chrono::steady_clock::now() < end; ++i) {
        store->setIntegerForKey("tick", i);
        cut = fs::file_size(storePath + "-wal") <= 1000u * 4096u;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_TRUE(cut);
    Store::destroyInstance();
    Store* again = Store::getInstance();
    EXPECT_EQ(again->getIntegerForKey("key_499"), 2999);
    EXPECT_EQ(again->getIntegerForKey("key_0"), 2500);
    Store::destroyInstance();  // before the counting file system goes
}

// One damaged page costs the rows on it, not the whole store.
TEST_F(UserDefault, ACorruptPageLosesOnlyItsRows) {
    const int kKeys = 20000;
    {
        Store* store = Store::getInstance();
        for (int i = 0; i < kKeys; ++i)
            store->setIntegerForKey("key_" + std::to_string(i), i);
        Store::destroyInstance();  // checkpoints everything into the file
    }
    // With a log still there, its copies of pages could stand in for the damaged one and hide the
    // damage.
    ASSERT_FALSE(fs::exists(storePath + "-wal"));
    std::string bytes = readFile(storePath);
    const size_t pageSize = 4096;
    ASSERT_EQ(bytes.size() % pageSize, 0u);
    const size_t pages = bytes.size() / pageSize;
    ASSERT_GT(pages, 50u);
    // Starts in the middle of the file and walks forward to a page whose first byte marks it as a
    // leaf, because losing an inner page would cut off many leaves at once.
    size_t victim = pages / 2;
    while (victim < pages && bytes[victim * pageSize] != 0x0A)  // a leaf page of the table
        ++victim;
    ASSERT_LT(victim, pages);
    // Overwrites the whole page, its type byte included, so none of its rows can be read; the
    // file's length stays the same.
    std::memset(&bytes[victim * pageSize], 0x5A, pageSize);
    writeFile(storePath, bytes);

    Store* store = Store::getInstance();
    // Counts keys that still have their exact value. The default -1 equals no i, so a lost row
    // cannot be counted by chance.
    int found = 0;
    for (int i = 0; i < kKeys; ++i)
        found += store->getIntegerForKey("key_" + std::to_string(i), -1) == i ? 1 : 0;
    EXPECT_LT(found, kKeys);
    // More than 19500 of the 20000 rows must have survived.
    EXPECT_GT(found, kKeys - 500) << "only the rows of one page are lost";
    std::vector<std::string> lines = logsStartingWith("UserDefault::open store");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("kept as " + storePath + ".corrupt-1"), std::string::npos) << lines[0];
    // The number of saved rows in the log line must agree with what the getters actually find.
    EXPECT_NE(lines[0].find(std::to_string(found) + " row(s) saved"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("lost"), std::string::npos) << lines[0];

    // The saved rows are in the fresh store for good.
    Store* again = restart();
    int foundAgain = 0;
    for (int i = 0; i < kKeys; ++i)
        foundAgain += again->getIntegerForKey("key_" + std::to_string(i), -1) == i ? 1 : 0;
    EXPECT_EQ(foundAgain, found);
}

}  // namespace
