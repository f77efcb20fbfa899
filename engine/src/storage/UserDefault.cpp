#include "korrin2d/storage/UserDefault.h"
#include "korrin2d/base/ProcessState.h"

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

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

// Opens `path` read-only and checks that it is a whole SQLite database whose "defaults" table (if any) has
// our columns. Read-only, so a damaged file is never written to by the check itself.
bool isReadableStore(const std::string& path, std::string* error) {
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    bool ok = rc == SQLITE_OK;
    if (!ok)
        *error = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    sqlite3_stmt* stmt = nullptr;
    if (ok) {
        ok = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &stmt, nullptr) == SQLITE_OK &&
             sqlite3_step(stmt) == SQLITE_ROW;
        const unsigned char* text = ok ? sqlite3_column_text(stmt, 0) : nullptr;
        if (ok && (!text || std::strcmp(reinterpret_cast<const char*>(text), "ok") != 0)) {
            *error = text ? reinterpret_cast<const char*>(text) : "integrity check failed";
            ok = false;
        } else if (!ok) {
            *error = sqlite3_errmsg(db);
        }
        sqlite3_finalize(stmt);
        stmt = nullptr;
    }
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
    if (pathExists(_path) && !isReadableStore(_path, &error))
        setAsideLocked(error);
    if (openAtLocked(_path, &error))
        return;
    if (pathExists(_path)) {
        setAsideLocked(error);
        if (openAtLocked(_path, &error))
            return;
    }
    log("UserDefault::open cannot open %s (%s); values are kept in memory for this run", _path.c_str(),
        error.c_str());
    if (!openAtLocked(kMemoryStore, &error))
        log("UserDefault::open cannot open an in-memory store either (%s)", error.c_str());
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
    _openPath = path;
    _dirty = false;
    _flushCount = 0;
    return true;
}

void UserDefault::closeLocked(bool checkpoint) {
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

void UserDefault::setAsideLocked(const std::string& reason) {
    std::string aside;
    for (int n = 1;; ++n) {
        aside = _path + ".corrupt-" + std::to_string(n);
        if (!pathExists(aside) && !pathExists(aside + "-wal"))
            break;
    }
    if (::rename(_path.c_str(), aside.c_str()) != 0) {
        log("UserDefault::open store %s cannot be read (%s) and cannot be moved aside: %s", _path.c_str(),
            reason.c_str(), std::strerror(errno));
        return;
    }
    // The log belongs to the damaged file: it goes with it, so that it is never replayed into the new store.
    std::string wal = _path + "-wal";
    if (pathExists(wal))
        ::rename(wal.c_str(), (aside + "-wal").c_str());
    ::unlink((_path + "-shm").c_str());
    log("UserDefault::open store %s cannot be read (%s); kept as %s, starting a fresh store", _path.c_str(),
        reason.c_str(), aside.c_str());
}

bool UserDefault::recoverIfCorruptLocked(int rc, const char* operation) {
    int primary = rc & 0xff;
    if (primary != SQLITE_CORRUPT && primary != SQLITE_NOTADB)
        return false;
    if (_openPath == kMemoryStore)
        return false;
    std::string reason = std::string(operation) + ": " + sqlite3_errmsg(_db);
    closeLocked(false);
    setAsideLocked(reason);
    std::string error;
    if (!openAtLocked(_path, &error)) {
        log("UserDefault::open cannot open %s (%s); values are kept in memory for this run", _path.c_str(),
            error.c_str());
        if (!openAtLocked(kMemoryStore, &error))
            return false;
    }
    return true;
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
    if (!_select)
        return false;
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
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        recoverIfCorruptLocked(rc, "read");
    return found;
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
    std::lock_guard<std::mutex> lock(_mutex);
    std::vector<std::pair<std::string, std::string>> out;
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
        std::string key(keyText ? reinterpret_cast<const char*>(keyText) : "",
                        static_cast<size_t>(sqlite3_column_bytes(stmt, 0)));
        Stored v;
        decodeRow(stmt, 1, &v);
        out.emplace_back(std::move(key), textOf(v));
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
