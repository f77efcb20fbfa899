// The user-defaults store: typed values under text keys, kept in an SQLite database "UserDefault.sqlite" in
// FileUtils' writable path (the path current when the store is first opened).
//
// Durability: every set is one committed transaction before the call returns (write-ahead log, synchronous
// NORMAL): it survives a crash of the process at any instant, and a key is always at its old or its new
// value, never torn. A power cut can at worst lose the latest sets, never tear them; flush() checkpoints the
// log into the database and syncs it, so what was set before a flush also survives a power cut. flush() is
// cheap when nothing was set since the last one. Sets never checkpoint themselves: once the log has grown
// by about a thousand pages a background thread (with a connection of its own) copies it into the
// database, so no set waits for a disk sync.
//
// Opening checks the file's header (signature, page size, the file holding every page the header counts)
// and the table's shape, not every page: damage deeper in the file shows as an SQLite corruption error when
// it is read or written. A store file that cannot be read either way (not a database, corrupt, truncated,
// foreign schema) is renamed to "UserDefault.sqlite.corrupt-<n>" (its log file beside it), never
// overwritten, and a fresh store is started holding every row that could still be read from the damaged
// one; one log line beginning "UserDefault::" says so, with how many rows were saved and what was lost. If
// no store can be opened at all, values are kept in memory for the rest of the run (logged).
//
// Types: each value keeps the type it was set with, and reads convert leniently:
//   - absent key: the caller's default, always; a present key never gives the default;
//   - int read of a string: its leading decimal integer as atoi reads it ("12abc" 12, "abc" 0), clamped to
//     the int range; of a float/double: truncated toward zero, clamped; of a bool: 0 or 1;
//   - bool read of a string: true for "true" (any case) or a text that reads as a non-zero number; of a
//     number: non-zero;
//   - float/double read of a string: its leading decimal number (strtod), 0 when none;
//   - string read of anything else: its text (ints in decimal, bools "true"/"false", reals in the shortest
//     form that reads back exactly). dumpAll() shows values in the same text.
//
// Thread-safe: one mutex around the store (meant for the main thread; other threads do no harm).
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace korrin2d {

class UserDefault {
public:
    static UserDefault* getInstance();
    // Closes the store; the next getInstance opens it again from the then current writable path (a process
    // restart, as tests and the simulator see it).
    static void destroyInstance();
    static const char* getStoreFileName();

    bool getBoolForKey(const std::string& key);
    bool getBoolForKey(const std::string& key, bool defaultValue);
    int getIntegerForKey(const std::string& key);
    int getIntegerForKey(const std::string& key, int defaultValue);
    float getFloatForKey(const std::string& key, float defaultValue = 0.0f);
    double getDoubleForKey(const std::string& key, double defaultValue = 0.0);
    std::string getStringForKey(const std::string& key);
    std::string getStringForKey(const std::string& key, const std::string& defaultValue);

    void setBoolForKey(const std::string& key, bool value);
    void setIntegerForKey(const std::string& key, int value);
    void setFloatForKey(const std::string& key, float value);
    void setDoubleForKey(const std::string& key, double value);
    void setStringForKey(const std::string& key, const std::string& value);

    bool hasKey(const std::string& key);
    void deleteValueForKey(const std::string& key);
    // Deletes the key and leaves no copy of its value in the store's files: the freed space is
    // overwritten and the write-ahead log checkpointed and emptied. For values that must not outlive
    // their deletion on disk (secrets moved elsewhere).
    void eraseValueForKey(const std::string& key);
    void flush();

    // Every key with its value as text, sorted by key.
    std::vector<std::pair<std::string, std::string>> dumpAll();
    // Every key with the type it was set with ("int", "bool", "float", "double" or "string") and its value
    // as dumpAll() shows it, sorted by key.
    struct Entry {
        std::string key;
        std::string type;
        std::string text;
    };
    std::vector<Entry> dumpTyped();
    // Full path of the open store file (":memory:" when running without a file).
    std::string getStorePath() const;
    // How many times flush() was called since the store was opened.
    int getFlushCount() const;

private:
    enum class Kind { INT, BOOL, FLOAT, DOUBLE, STRING };
    struct Stored {
        Kind kind = Kind::STRING;
        long long integer = 0;
        double real = 0;
        std::string text;
    };

    UserDefault();
    ~UserDefault();
    UserDefault(const UserDefault&) = delete;
    UserDefault& operator=(const UserDefault&) = delete;

    void openLocked();
    bool openAtLocked(const std::string& path, std::string* error);
    void closeLocked(bool checkpoint);
    std::string setAsideLocked(const std::string& reason);
    void startFreshLocked(const std::string& reason);
    std::string salvageLocked(const std::string& aside);
    bool recoverIfCorruptLocked(int rc, const char* operation);
    bool readLocked(const std::string& key, Stored* out);
    bool readOnceLocked(const std::string& key, Stored* out, bool* found);
    void writeLocked(const char* operation, const std::string& key, const Stored& value);
    static void decodeRow(sqlite3_stmt* stmt, int typeColumn, Stored* out);
    static std::string textOf(const Stored& value);

    struct Checkpointer;

    mutable std::mutex _mutex;
    std::unique_ptr<Checkpointer> _checkpointer;
    sqlite3* _db = nullptr;
    sqlite3_stmt* _select = nullptr;
    sqlite3_stmt* _upsert = nullptr;
    sqlite3_stmt* _delete = nullptr;
    std::string _path;
    std::string _openPath;
    bool _dirty = false;
    int _flushCount = 0;
};

}  // namespace korrin2d
