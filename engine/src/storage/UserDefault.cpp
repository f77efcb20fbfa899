#include "korrin2d/storage/UserDefault.h"
#include "korrin2d/base/ProcessState.h"

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cerrno>
#include <condition_variable>
#include <charconv>
#include <climits>
#include <cstdint>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "korrin2d/base/Log.h"
#include "korrin2d/files/FileUtils.h"

namespace korrin2d {

namespace {

const char* const kStoreFileName = "UserDefault.sqlite";
const char* const kMemoryStore = ":memory:";

const char* const kCreateTable =
    "CREATE TABLE IF NOT EXISTS defaults("
    "key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, value) WITHOUT ROWID";
const char* const kSelect = "SELECT type, value FROM defaults WHERE key = ?1";
const char* const kUpsert =
    "INSERT INTO defaults(key, type, value) VALUES(?1, ?2, ?3) "
    "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value";
const char* const kDelete = "DELETE FROM defaults WHERE key = ?1";
const char* const kDumpAll = "SELECT key, type, value FROM defaults ORDER BY key";
const char* const kDumpFrom = "SELECT key, type, value FROM defaults WHERE key > ?1 ORDER BY key DESC";
const char* const kDumpBackward = "SELECT key, type, value FROM defaults ORDER BY key DESC";

// How large the write-ahead log grows, in pages, before the background checkpoint copies it into the
// database (SQLite's own automatic checkpoint uses the same figure, but inside the commit that crosses it).
constexpr int kCheckpointPages = 1000;
// A log this long means the background checkpoint cannot keep up with a burst of sets (it only completes
// when it catches up with the writer): the set that crosses it checkpoints itself, as a bound.
constexpr int kCheckpointPagesAtMost = 10000;
constexpr int kCheckpointPauseMs = 100;
// How often an erase tries its truncating checkpoint while another one is running (2 ms apart).
constexpr int kEraseCheckpointAttempts = 1000;
// After a complete checkpoint the log file is cut back to this size when it restarts.
constexpr int kLogSizeLimit = kCheckpointPages * 4096;

std::mutex& instanceMutex() {
    static std::mutex m;
    return m;
}
UserDefault* s_instance = nullptr;

bool pathExists(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

int clampToInt(long long v) {
    if (v < INT_MIN)
        return INT_MIN;
    if (v > INT_MAX)
        return INT_MAX;
    return static_cast<int>(v);
}

int clampToInt(double v) {
    if (std::isnan(v))
        return 0;
    if (v <= static_cast<double>(INT_MIN))
        return INT_MIN;
    if (v >= static_cast<double>(INT_MAX))
        return INT_MAX;
    return static_cast<int>(v);
}

template <typename Real>
std::string shortestText(Real v) {
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, res.ptr);
}

uint32_t bigEndian(const unsigned char* p, int bytes) {
    uint32_t v = 0;
    for (int i = 0; i < bytes; ++i)
        v = (v << 8) | p[i];
    return v;
}

// The database header alone: the signature, a valid page size, the fixed payload fractions, and a file
// long enough for every page the header counts (when that count is current). An empty file is a new store.
bool hasSoundHeader(const std::string& path, std::string* error) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        *error = std::strerror(errno);
        return false;
    }
    unsigned char header[100];
    size_t got = std::fread(header, 1, sizeof header, file);
    std::fseek(file, 0, SEEK_END);
    long size = std::ftell(file);
    std::fclose(file);
    if (size == 0)
        return true;
    if (got < sizeof header || std::memcmp(header, "SQLite format 3", 16) != 0) {
        *error = "file is not a database";
        return false;
    }
    uint32_t pageSize = bigEndian(header + 16, 2);
    if (pageSize == 1)
        pageSize = 65536;
    if (pageSize < 512 || pageSize > 65536 || (pageSize & (pageSize - 1)) != 0 || header[21] != 64 ||
        header[22] != 32 || header[23] != 32) {
        *error = "database header is malformed";
        return false;
    }
    uint32_t pages = bigEndian(header + 28, 4);
    bool countCurrent = bigEndian(header + 92, 4) == bigEndian(header + 24, 4);
    if (countCurrent &&
        static_cast<unsigned long long>(size) < static_cast<unsigned long long>(pages) * pageSize) {
        *error = "database file is truncated (" + std::to_string(size) + " bytes for " +
                 std::to_string(pages) + " pages of " + std::to_string(pageSize) + ")";
        return false;
    }
    return true;
}

// Checks the header, then opens `path` read-only and checks that its "defaults" table (if any) has our
// columns. Read-only, so a damaged file is never written to by the check itself. The pages themselves are
// not walked: damage there surfaces as a corruption error when it is used.
bool isReadableStore(const std::string& path, std::string* error) {
    if (!hasSoundHeader(path, error))
        return false;
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    bool ok = rc == SQLITE_OK;
    if (!ok)
        *error = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    sqlite3_stmt* stmt = nullptr;
    if (ok) {
        ok = sqlite3_prepare_v2(
                 db, "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'defaults'", -1,
                 &stmt, nullptr) == SQLITE_OK &&
             sqlite3_step(stmt) == SQLITE_ROW;
        bool hasTable = ok && sqlite3_column_int(stmt, 0) > 0;
        if (!ok)
            *error = sqlite3_errmsg(db);
        sqlite3_finalize(stmt);
        stmt = nullptr;
        if (ok && hasTable) {
            ok = sqlite3_prepare_v2(db, kDumpAll, -1, &stmt, nullptr) == SQLITE_OK;
            if (!ok)
                *error = sqlite3_errmsg(db);
            sqlite3_finalize(stmt);
        }
    }
    sqlite3_close(db);
    return ok;
}

const char* kindName(int kind) {
    static const char* const names[] = {"int", "bool", "float", "double", "string"};
    return names[kind];
}

}  // namespace

// The background checkpoint: a thread with its own connection to the store, woken when the log has grown
// past kCheckpointPages. A passive checkpoint never blocks the writer, and the log restarts from its
// beginning at the first commit after a complete one. Its connection never checkpoints on close, so a store
// set aside is left as it was; the writer's connection does that on a normal close.
struct UserDefault::Checkpointer {
    explicit Checkpointer(std::string storePath) : path(std::move(storePath)), thread([this] { run(); }) {}
    ~Checkpointer() {
        {
            std::lock_guard<std::mutex> lock(mutex);
            quit = true;
        }
        wake.notify_one();
        thread.join();
    }

    // Called by every commit while the log is long: only the first call of a round wakes the thread.
    void request() {
        {
            std::lock_guard<std::mutex> lock(mutex);
            if (wanted)
                return;
            wanted = true;
        }
        wake.notify_one();
    }

    static int onCommit(void* user, sqlite3* db, const char* name, int pages) {
        if (pages >= kCheckpointPagesAtMost)
            sqlite3_wal_checkpoint_v2(db, name, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
        else if (pages >= kCheckpointPages)
            static_cast<Checkpointer*>(user)->request();
        return SQLITE_OK;
    }

    void run() {
        sqlite3* db = nullptr;
        for (;;) {
            {
                std::unique_lock<std::mutex> lock(mutex);
                wake.wait(lock, [this] { return quit || wanted; });
                if (quit)
                    break;
                wanted = false;
            }
            if (!db) {
                if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
                    log("UserDefault::checkpoint cannot open %s: %s", path.c_str(),
                        db ? sqlite3_errmsg(db) : "out of memory");
                    sqlite3_close(db);
                    db = nullptr;
                    continue;
                }
                sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
                // A connection finds the log only once it has read the database: until then a checkpoint
                // through it does nothing.
                sqlite3_exec(db, "PRAGMA schema_version", nullptr, nullptr, nullptr);
            }
            int rc = sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
            if (rc != SQLITE_OK && rc != SQLITE_BUSY)
                log("UserDefault::checkpoint failed: %s", sqlite3_errmsg(db));
            // A pause between checkpoints: during a burst of sets back-to-back checkpoints only keep the disk
            // busy under the writer.
            std::unique_lock<std::mutex> lock(mutex);
            wake.wait_for(lock, std::chrono::milliseconds(kCheckpointPauseMs), [this] { return quit; });
        }
        sqlite3_close(db);
    }

    const std::string path;
    std::mutex mutex;
    std::condition_variable wake;
    bool wanted = false;
    bool quit = false;
    std::thread thread;
};

UserDefault* UserDefault::getInstance() {
    std::lock_guard<std::mutex> lock(instanceMutex());
    if (!s_instance) {
        s_instance = new UserDefault();
        ProcessState::registerTeardownOnce("UserDefault", [] { UserDefault::destroyInstance(); });
    }
    return s_instance;
}

void UserDefault::destroyInstance() {
    std::lock_guard<std::mutex> lock(instanceMutex());
    delete s_instance;
    s_instance = nullptr;
}

const char* UserDefault::getStoreFileName() {
    return kStoreFileName;
}

UserDefault::UserDefault() {
    std::lock_guard<std::mutex> lock(_mutex);
    openLocked();
}

UserDefault::~UserDefault() {
    std::lock_guard<std::mutex> lock(_mutex);
    closeLocked(true);
}

// --- opening, closing and setting a damaged store aside ------------------------------------------------

void UserDefault::openLocked() {
    _path = FileUtils::getInstance()->getWritablePath() + kStoreFileName;
    std::string error;
    if (pathExists(_path) && !isReadableStore(_path, &error)) {
        startFreshLocked(error);
        return;
    }
    if (openAtLocked(_path, &error))
        return;
    if (pathExists(_path)) {
        startFreshLocked(error);
        return;
    }
    log("UserDefault::open cannot open %s (%s); values are kept in memory for this run", _path.c_str(),
        error.c_str());
    if (!openAtLocked(kMemoryStore, &error))
        log("UserDefault::open cannot open an in-memory store either (%s)", error.c_str());
}

// Closes the damaged store without touching it, sets it aside, opens a fresh one and copies into it every
// row that can still be read; one log line tells it all.
void UserDefault::startFreshLocked(const std::string& reason) {
    closeLocked(false);
    const std::string aside = setAsideLocked(reason);
    std::string error;
    const bool opened = openAtLocked(_path, &error);
    if (!aside.empty()) {
        const std::string salvaged = opened ? salvageLocked(aside) : std::string();
        log("UserDefault::open store %s cannot be read (%s); kept as %s, starting a fresh store%s",
            _path.c_str(), reason.c_str(), aside.c_str(), salvaged.c_str());
    }
    if (opened)
        return;
    log("UserDefault::open cannot open %s (%s); values are kept in memory for this run", _path.c_str(),
        error.c_str());
    if (!openAtLocked(kMemoryStore, &error))
        log("UserDefault::open cannot open an in-memory store either (%s)", error.c_str());
}

// Reads the set-aside store front to back until the first unreadable page, then back to front down to it,
// copying each row into the fresh store in one transaction. Returns the log line's ending.
std::string UserDefault::salvageLocked(const std::string& aside) {
    sqlite3* old = nullptr;
    if (sqlite3_open_v2(aside.c_str(), &old, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(old);
        return "; nothing in it could be read";
    }
    long saved = 0;
    auto copyRows = [&](sqlite3_stmt* stmt, std::string* lastKey) {
        int rc;
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            const unsigned char* key = sqlite3_column_text(stmt, 0);
            const unsigned char* type = sqlite3_column_text(stmt, 1);
            if (!key || !type)
                continue;
            sqlite3_bind_text(_upsert, 1, reinterpret_cast<const char*>(key), sqlite3_column_bytes(stmt, 0),
                              SQLITE_TRANSIENT);
            sqlite3_bind_text(_upsert, 2, reinterpret_cast<const char*>(type), -1, SQLITE_TRANSIENT);
            sqlite3_bind_value(_upsert, 3, sqlite3_column_value(stmt, 2));
            if (sqlite3_step(_upsert) == SQLITE_DONE)
                ++saved;
            sqlite3_reset(_upsert);
            sqlite3_clear_bindings(_upsert);
            lastKey->assign(reinterpret_cast<const char*>(key),
                            static_cast<size_t>(sqlite3_column_bytes(stmt, 0)));
        }
        return rc == SQLITE_DONE;
    };
    sqlite3_exec(_db, "BEGIN", nullptr, nullptr, nullptr);
    std::string forwardLast, backwardLast;
    bool complete = false;
    bool readable = false;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(old, kDumpAll, -1, &stmt, nullptr) == SQLITE_OK) {
        readable = true;
        complete = copyRows(stmt, &forwardLast);
    }
    sqlite3_finalize(stmt);
    stmt = nullptr;
    if (readable && !complete) {
        const bool from = !forwardLast.empty();
        if (sqlite3_prepare_v2(old, from ? kDumpFrom : kDumpBackward, -1, &stmt, nullptr) == SQLITE_OK) {
            if (from)
                sqlite3_bind_text(stmt, 1, forwardLast.data(), static_cast<int>(forwardLast.size()),
                                  SQLITE_STATIC);
            copyRows(stmt, &backwardLast);
        }
        sqlite3_finalize(stmt);
    }
    sqlite3_exec(_db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(old);
    _dirty = saved > 0;

    std::string text = "; " + std::to_string(saved) + " row(s) saved from it, ";
    if (!readable)
        return "; nothing in it could be read";
    if (complete)
        return text + "none lost";
    std::string lost = "the unreadable row(s)";
    if (!forwardLast.empty())
        lost += " after \"" + forwardLast + "\"";
    if (!backwardLast.empty())
        lost += std::string(forwardLast.empty() ? "" : " and") + " before \"" + backwardLast + "\"";
    return text + lost + " lost";
}

bool UserDefault::openAtLocked(const std::string& path, std::string* error) {
    int rc = sqlite3_open_v2(path.c_str(), &_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_busy_timeout(_db, 2000);
        // Write-ahead log with synchronous NORMAL: each commit is one append to the log, whole or absent
        // after a crash; the log is synced at checkpoints (flush).
        rc = sqlite3_exec(_db, "PRAGMA journal_mode = WAL", nullptr, nullptr, nullptr);
    }
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(_db, "PRAGMA synchronous = NORMAL", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(_db, kCreateTable, nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_prepare_v3(_db, kSelect, -1, SQLITE_PREPARE_PERSISTENT, &_select, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_prepare_v3(_db, kUpsert, -1, SQLITE_PREPARE_PERSISTENT, &_upsert, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_prepare_v3(_db, kDelete, -1, SQLITE_PREPARE_PERSISTENT, &_delete, nullptr);
    if (rc != SQLITE_OK) {
        *error = _db ? sqlite3_errmsg(_db) : sqlite3_errstr(rc);
        closeLocked(false);
        return false;
    }
    if (path != kMemoryStore) {
        // Checkpoints leave the commit path: see Checkpointer.
        sqlite3_exec(_db, "PRAGMA wal_autocheckpoint = 0", nullptr, nullptr, nullptr);
        sqlite3_exec(_db, ("PRAGMA journal_size_limit = " + std::to_string(kLogSizeLimit)).c_str(), nullptr,
                     nullptr, nullptr);
        _checkpointer.reset(new Checkpointer(path));
        sqlite3_wal_hook(_db, &Checkpointer::onCommit, _checkpointer.get());
    }
    _openPath = path;
    _dirty = false;
    _flushCount = 0;
    return true;
}

void UserDefault::closeLocked(bool checkpoint) {
    if (_db)
        sqlite3_wal_hook(_db, nullptr, nullptr);
    _checkpointer.reset();  // its connection closes first, so that ours is the last (and checkpoints)
    sqlite3_finalize(_select);
    sqlite3_finalize(_upsert);
    sqlite3_finalize(_delete);
    _select = _upsert = _delete = nullptr;
    if (_db) {
        // A store we gave up on is left exactly as it is: no checkpoint into it on close.
        if (!checkpoint)
            sqlite3_db_config(_db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        sqlite3_close(_db);
        _db = nullptr;
    }
    _openPath.clear();
}

std::string UserDefault::setAsideLocked(const std::string& reason) {
    std::string aside;
    for (int n = 1;; ++n) {
        aside = _path + ".corrupt-" + std::to_string(n);
        if (!pathExists(aside) && !pathExists(aside + "-wal"))
            break;
    }
    if (::rename(_path.c_str(), aside.c_str()) != 0) {
        log("UserDefault::open store %s cannot be read (%s) and cannot be moved aside: %s", _path.c_str(),
            reason.c_str(), std::strerror(errno));
        return std::string();
    }
    // The log belongs to the damaged file: it goes with it, so that it is never replayed into the new store.
    std::string wal = _path + "-wal";
    if (pathExists(wal))
        ::rename(wal.c_str(), (aside + "-wal").c_str());
    ::unlink((_path + "-shm").c_str());
    return aside;
}

bool UserDefault::recoverIfCorruptLocked(int rc, const char* operation) {
    int primary = rc & 0xff;
    if (primary != SQLITE_CORRUPT && primary != SQLITE_NOTADB)
        return false;
    if (_openPath == kMemoryStore)
        return false;
    std::string reason = std::string(operation) + ": " + sqlite3_errmsg(_db);
    startFreshLocked(reason);
    return _db != nullptr;
}

// --- reading and writing -------------------------------------------------------------------------------

void UserDefault::decodeRow(sqlite3_stmt* stmt, int typeColumn, Stored* out) {
    const char* type = reinterpret_cast<const char*>(sqlite3_column_text(stmt, typeColumn));
    int storage = sqlite3_column_type(stmt, typeColumn + 1);
    if (type && std::strcmp(type, "int") == 0)
        out->kind = Kind::INT;
    else if (type && std::strcmp(type, "bool") == 0)
        out->kind = Kind::BOOL;
    else if (type && std::strcmp(type, "float") == 0)
        out->kind = Kind::FLOAT;
    else if (type && std::strcmp(type, "double") == 0)
        out->kind = Kind::DOUBLE;
    else if (type && std::strcmp(type, "string") == 0)
        out->kind = Kind::STRING;
    else  // a row written by something else: go by how SQLite stored it
        out->kind =
            storage == SQLITE_INTEGER ? Kind::INT : (storage == SQLITE_FLOAT ? Kind::DOUBLE : Kind::STRING);
    switch (out->kind) {
        case Kind::INT:
        case Kind::BOOL:
            out->integer = sqlite3_column_int64(stmt, typeColumn + 1);
            break;
        case Kind::FLOAT:
        case Kind::DOUBLE:
            out->real = sqlite3_column_double(stmt, typeColumn + 1);
            break;
        case Kind::STRING: {
            const unsigned char* text = sqlite3_column_text(stmt, typeColumn + 1);
            int len = sqlite3_column_bytes(stmt, typeColumn + 1);
            out->text.assign(text ? reinterpret_cast<const char*>(text) : "", static_cast<size_t>(len));
            break;
        }
    }
}

bool UserDefault::readLocked(const std::string& key, Stored* out) {
    for (int attempt = 0; attempt < 2; ++attempt) {
        bool found = false;
        if (readOnceLocked(key, out, &found))
            return found;
    }
    return false;
}

// False when the read met a damaged store (which is then replaced by a fresh one holding what was saved).
bool UserDefault::readOnceLocked(const std::string& key, Stored* out, bool* foundOut) {
    *foundOut = false;
    if (!_select)
        return true;
    sqlite3_bind_text(_select, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    int rc = sqlite3_step(_select);
    bool found = rc == SQLITE_ROW;
    if (found) {
        decodeRow(_select, 0, out);
    } else if (rc != SQLITE_DONE) {
        log("UserDefault::get failed for key \"%s\": %s", key.c_str(), sqlite3_errmsg(_db));
    }
    sqlite3_reset(_select);
    sqlite3_clear_bindings(_select);
    *foundOut = found;
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        return !recoverIfCorruptLocked(rc, "read");
    return true;
}

void UserDefault::writeLocked(const char* operation, const std::string& key, const Stored& value) {
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (!_upsert)
            return;
        sqlite3_bind_text(_upsert, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        sqlite3_bind_text(_upsert, 2, kindName(static_cast<int>(value.kind)), -1, SQLITE_STATIC);
        switch (value.kind) {
            case Kind::INT:
            case Kind::BOOL:
                sqlite3_bind_int64(_upsert, 3, value.integer);
                break;
            case Kind::FLOAT:
            case Kind::DOUBLE:
                sqlite3_bind_double(_upsert, 3, value.real);
                break;
            case Kind::STRING:
                sqlite3_bind_text(_upsert, 3, value.text.data(), static_cast<int>(value.text.size()),
                                  SQLITE_STATIC);
                break;
        }
        int rc = sqlite3_step(_upsert);
        std::string message = rc == SQLITE_DONE ? std::string() : sqlite3_errmsg(_db);
        sqlite3_reset(_upsert);
        sqlite3_clear_bindings(_upsert);
        if (rc == SQLITE_DONE) {
            _dirty = true;
            return;
        }
        log("UserDefault::%s failed for key \"%s\": %s", operation, key.c_str(), message.c_str());
        if (!recoverIfCorruptLocked(rc, operation))
            return;
    }
}

std::string UserDefault::textOf(const Stored& value) {
    switch (value.kind) {
        case Kind::INT:
            return std::to_string(value.integer);
        case Kind::BOOL:
            return value.integer ? "true" : "false";
        case Kind::FLOAT:
            return shortestText(static_cast<float>(value.real));
        case Kind::DOUBLE:
            return shortestText(value.real);
        case Kind::STRING:
            return value.text;
    }
    return std::string();
}

bool UserDefault::getBoolForKey(const std::string& key) {
    return getBoolForKey(key, false);
}

bool UserDefault::getBoolForKey(const std::string& key, bool defaultValue) {
    std::lock_guard<std::mutex> lock(_mutex);
    Stored v;
    if (!readLocked(key, &v))
        return defaultValue;
    switch (v.kind) {
        case Kind::INT:
        case Kind::BOOL:
            return v.integer != 0;
        case Kind::FLOAT:
        case Kind::DOUBLE:
            return v.real != 0;
        case Kind::STRING: {
            std::string lower;
            for (char c : v.text)
                lower.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
            return lower == "true" || std::strtod(v.text.c_str(), nullptr) != 0;
        }
    }
    return defaultValue;
}

int UserDefault::getIntegerForKey(const std::string& key) {
    return getIntegerForKey(key, 0);
}

int UserDefault::getIntegerForKey(const std::string& key, int defaultValue) {
    std::lock_guard<std::mutex> lock(_mutex);
    Stored v;
    if (!readLocked(key, &v))
        return defaultValue;
    switch (v.kind) {
        case Kind::INT:
        case Kind::BOOL:
            return clampToInt(v.integer);
        case Kind::FLOAT:
        case Kind::DOUBLE:
            return clampToInt(v.real);
        case Kind::STRING:
            return clampToInt(std::strtoll(v.text.c_str(), nullptr, 10));
    }
    return defaultValue;
}

double UserDefault::getDoubleForKey(const std::string& key, double defaultValue) {
    std::lock_guard<std::mutex> lock(_mutex);
    Stored v;
    if (!readLocked(key, &v))
        return defaultValue;
    switch (v.kind) {
        case Kind::INT:
        case Kind::BOOL:
            return static_cast<double>(v.integer);
        case Kind::FLOAT:
        case Kind::DOUBLE:
            return v.real;
        case Kind::STRING:
            return std::strtod(v.text.c_str(), nullptr);
    }
    return defaultValue;
}

float UserDefault::getFloatForKey(const std::string& key, float defaultValue) {
    return static_cast<float>(getDoubleForKey(key, static_cast<double>(defaultValue)));
}

std::string UserDefault::getStringForKey(const std::string& key) {
    return getStringForKey(key, std::string());
}

std::string UserDefault::getStringForKey(const std::string& key, const std::string& defaultValue) {
    std::lock_guard<std::mutex> lock(_mutex);
    Stored v;
    if (!readLocked(key, &v))
        return defaultValue;
    return textOf(v);
}

void UserDefault::setBoolForKey(const std::string& key, bool value) {
    Stored v;
    v.kind = Kind::BOOL;
    v.integer = value ? 1 : 0;
    std::lock_guard<std::mutex> lock(_mutex);
    writeLocked("setBoolForKey", key, v);
}

void UserDefault::setIntegerForKey(const std::string& key, int value) {
    Stored v;
    v.kind = Kind::INT;
    v.integer = value;
    std::lock_guard<std::mutex> lock(_mutex);
    writeLocked("setIntegerForKey", key, v);
}

void UserDefault::setFloatForKey(const std::string& key, float value) {
    Stored v;
    v.kind = Kind::FLOAT;
    v.real = static_cast<double>(value);
    std::lock_guard<std::mutex> lock(_mutex);
    writeLocked("setFloatForKey", key, v);
}

void UserDefault::setDoubleForKey(const std::string& key, double value) {
    Stored v;
    v.kind = Kind::DOUBLE;
    v.real = value;
    std::lock_guard<std::mutex> lock(_mutex);
    writeLocked("setDoubleForKey", key, v);
}

void UserDefault::setStringForKey(const std::string& key, const std::string& value) {
    Stored v;
    v.kind = Kind::STRING;
    v.text = value;
    std::lock_guard<std::mutex> lock(_mutex);
    writeLocked("setStringForKey", key, v);
}

bool UserDefault::hasKey(const std::string& key) {
    std::lock_guard<std::mutex> lock(_mutex);
    Stored v;
    return readLocked(key, &v);
}

void UserDefault::deleteValueForKey(const std::string& key) {
    std::lock_guard<std::mutex> lock(_mutex);
    if (!_delete)
        return;
    sqlite3_bind_text(_delete, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    int rc = sqlite3_step(_delete);
    if (rc != SQLITE_DONE)
        log("UserDefault::deleteValueForKey failed for key \"%s\": %s", key.c_str(), sqlite3_errmsg(_db));
    sqlite3_reset(_delete);
    sqlite3_clear_bindings(_delete);
    if (rc == SQLITE_DONE)
        _dirty = true;
    else
        recoverIfCorruptLocked(rc, "deleteValueForKey");
}

void UserDefault::eraseValueForKey(const std::string& key) {
    {
        std::lock_guard<std::mutex> lock(_mutex);
        if (!_db)
            return;
        sqlite3_exec(_db, "PRAGMA secure_delete = ON", nullptr, nullptr, nullptr);
    }
    deleteValueForKey(key);
    std::lock_guard<std::mutex> lock(_mutex);
    if (!_db)
        return;
    sqlite3_exec(_db, "PRAGMA secure_delete = OFF", nullptr, nullptr, nullptr);
    if (_openPath == kMemoryStore)
        return;
    // The log still holds the pages as they were before the deletion: copy the new ones back and cut it.
    // A checkpoint the background thread is running at the same moment makes this one answer busy at once
    // (the busy timeout does not wait for another checkpointer), so it is tried again for a while.
    int rc = SQLITE_BUSY;
    for (int attempt = 0; attempt < kEraseCheckpointAttempts; ++attempt) {
        rc = sqlite3_wal_checkpoint_v2(_db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
        if (rc != SQLITE_BUSY && rc != SQLITE_LOCKED)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    if (rc != SQLITE_OK)
        log("UserDefault::eraseValueForKey checkpoint failed: %s", sqlite3_errmsg(_db));
    else
        _dirty = false;
}

void UserDefault::flush() {
    std::lock_guard<std::mutex> lock(_mutex);
    ++_flushCount;
    if (!_db || !_dirty || _openPath == kMemoryStore)
        return;
    int rc = sqlite3_wal_checkpoint_v2(_db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    if (rc != SQLITE_OK && rc != SQLITE_BUSY)
        log("UserDefault::flush checkpoint failed: %s", sqlite3_errmsg(_db));
    else
        _dirty = false;
}

std::vector<std::pair<std::string, std::string>> UserDefault::dumpAll() {
    std::vector<std::pair<std::string, std::string>> out;
    for (Entry& e : dumpTyped())
        out.emplace_back(std::move(e.key), std::move(e.text));
    return out;
}

std::vector<UserDefault::Entry> UserDefault::dumpTyped() {
    std::lock_guard<std::mutex> lock(_mutex);
    std::vector<Entry> out;
    if (!_db)
        return out;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(_db, kDumpAll, -1, &stmt, nullptr) != SQLITE_OK) {
        log("UserDefault::dumpAll failed: %s", sqlite3_errmsg(_db));
        return out;
    }
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        const unsigned char* keyText = sqlite3_column_text(stmt, 0);
        Entry entry;
        entry.key.assign(keyText ? reinterpret_cast<const char*>(keyText) : "",
                         static_cast<size_t>(sqlite3_column_bytes(stmt, 0)));
        Stored v;
        decodeRow(stmt, 1, &v);
        entry.type = kindName(static_cast<int>(v.kind));
        entry.text = textOf(v);
        out.push_back(std::move(entry));
    }
    if (rc != SQLITE_DONE)
        log("UserDefault::dumpAll failed: %s", sqlite3_errmsg(_db));
    sqlite3_finalize(stmt);
    return out;
}

std::string UserDefault::getStorePath() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _openPath;
}

int UserDefault::getFlushCount() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _flushCount;
}

}  // namespace korrin2d
