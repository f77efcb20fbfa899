/*
 * Hands a save from one device to another, guarded by an ID and a password. serve() parses the
 * request, takes the mutex, opens the store on first use and passes on to regist(), transfer() or
 * transferResult(). Each of these loads the save's row, checks it and writes it back whole. A save
 * goes from registered to handed to taken, and a failed restore returns it to registered. The
 * private methods and open() lock nothing themselves, so their caller must hold _mutex.
 */
#include "peers/TransferServer.h"

#include <rapidjson/document.h>
#include <sodium.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>

#include "korrin2d/base/Log.h"

namespace peers {

namespace {

constexpr int kOk = 0;
constexpr int kNoData = 103;
constexpr int kHandedElsewhere = 101;
constexpr int kAlreadyTaken = 102;
constexpr int kSameDevice = 104;
constexpr int kBadForm = 105;

// The states of one save.
constexpr int kRegistered = 0;
constexpr int kHanded = 1;  // sent to `receiver`, not yet reported
constexpr int kTaken = 2;   // reported restored by `owner` (the receiving device); the old device is out

// Six to 64 ASCII letters, digits or underscores, whatever the locale. Empty text fails, which is
// how an ID text without a colon gets refused later.
bool isEntryForm(const std::string& text) {
    if (text.size() < 6 || text.size() > 64) {
        return false;
    }
    for (char c : text) {
        const bool ok =
            (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
        if (!ok) {
            return false;
        }
    }
    return true;
}

// "ID:password"; without the colon both stay empty.
void splitIdText(const std::string& idText, std::string& id, std::string& password) {
    // The first colon splits: "player_1:secret_9" gives "player_1" and "secret_9". A further colon
    // stays in the password, which then fails isEntryForm().
    const size_t colon = idText.find(':');
    if (colon == std::string::npos) {
        return;
    }
    id = idText.substr(0, colon);
    password = idText.substr(colon + 1);
}

// `ok` is only ever lowered here, never raised, so several reads can share one flag that is tested
// once at the end.
std::string stringMember(const rapidjson::Value& object, const char* name, bool& ok) {
    const auto member = object.FindMember(name);
    if (member == object.MemberEnd() || !member->value.IsString()) {
        ok = false;
        return std::string();
    }
    return std::string(member->value.GetString(), member->value.GetStringLength());
}

// `extra` must bring its own leading comma, as it is put straight before the closing brace.
// Refusals go out with HTTP status 200 too; the app reads error_code.
PeerResponse json(int code, const std::string& extra = std::string()) {
    PeerResponse response;
    response.status = 200;
    response.contentType = "application/json";
    response.body = "{\"error_code\":" + std::to_string(code) + extra + "}";
    return response;
}

std::string jsonString(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            default:
                if (static_cast<unsigned char>(c) < 0x20) {
                    char escaped[8];
                    std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned char>(c));
                    out += escaped;
                } else {
                    out += c;
                }
        }
    }
    return out + "\"";
}

// One row of the saves table in memory. `found` is no column; it tells a loaded row from a blank
// one.
struct Save {
    bool found = false;
    std::string hash;
    std::string data;
    std::string owner;
    std::string receiver;
    int state = kRegistered;
    std::string reporter;  // the device whose restore report was taken last
};

// A NULL column reads as empty text. The byte count is asked for after the text, so that it is the
// length of the UTF-8 form just fetched.
std::string columnText(sqlite3_stmt* statement, int column) {
    const unsigned char* value = sqlite3_column_text(statement, column);
    return value ? std::string(reinterpret_cast<const char*>(value),
                               static_cast<size_t>(sqlite3_column_bytes(statement, column)))
                 : std::string();
}

Save load(sqlite3* db, const std::string& id) {
    Save save;
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT hash, data, owner, receiver, state, reporter FROM saves WHERE id = ?",
                           -1, &statement, nullptr) != SQLITE_OK) {
        return save;
    }
    sqlite3_bind_text(statement, 1, id.c_str(), -1, SQLITE_TRANSIENT);
    if (sqlite3_step(statement) == SQLITE_ROW) {
        save.found = true;
        save.hash = columnText(statement, 0);
        save.data = columnText(statement, 1);
        save.owner = columnText(statement, 2);
        save.receiver = columnText(statement, 3);
        save.state = sqlite3_column_int(statement, 4);
        save.reporter = columnText(statement, 5);
    }
    sqlite3_finalize(statement);
    return save;
}

// Replaces the whole row, so a caller must start from the loaded Save to keep what it does not
// change, such as the hash and the reporter.
void store(sqlite3* db, const std::string& id, const Save& save) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db,
                           "INSERT OR REPLACE INTO saves (id, hash, data, owner, receiver, state, reporter) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?)",
                           -1, &statement, nullptr) != SQLITE_OK) {
        return;
    }
    sqlite3_bind_text(statement, 1, id.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(statement, 2, save.hash.c_str(), -1, SQLITE_TRANSIENT);
    // Bound with its length, so the data may hold NUL bytes; the fields bound with -1 end at their
    // first NUL.
    sqlite3_bind_text(statement, 3, save.data.c_str(), static_cast<int>(save.data.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(statement, 4, save.owner.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(statement, 5, save.receiver.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int(statement, 6, save.state);
    sqlite3_bind_text(statement, 7, save.reporter.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_step(statement);
    sqlite3_finalize(statement);
}

// The devices a save was taken from: each gets 102 when it registers the save again.
bool wasTakenFrom(sqlite3* db, const std::string& id, const std::string& uuid) {
    sqlite3_stmt* statement = nullptr;
    bool found = false;
    if (sqlite3_prepare_v2(db, "SELECT 1 FROM taken_from WHERE id = ? AND uuid = ?", -1, &statement,
                           nullptr) == SQLITE_OK) {
        sqlite3_bind_text(statement, 1, id.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(statement, 2, uuid.c_str(), -1, SQLITE_TRANSIENT);
        found = sqlite3_step(statement) == SQLITE_ROW;
    }
    // Finalizing a null statement does nothing, so this also serves the path where the prepare
    // failed.
    sqlite3_finalize(statement);
    return found;
}

// The primary key over id and uuid lets INSERT OR IGNORE pass over a device that is already
// listed.
void setTakenFrom(sqlite3* db, const std::string& id, const std::string& uuid, bool taken) {
    sqlite3_stmt* statement = nullptr;
    const char* sql = taken ? "INSERT OR IGNORE INTO taken_from (id, uuid) VALUES (?, ?)"
                            : "DELETE FROM taken_from WHERE id = ? AND uuid = ?";
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK) {
        return;
    }
    sqlite3_bind_text(statement, 1, id.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(statement, 2, uuid.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_step(statement);
    sqlite3_finalize(statement);
}

bool passwordMatches(const Save& save, const std::string& password) {
    // The stored string carries its own salt and cost settings, so nothing else is needed to check
    // a password against it.
    return crypto_pwhash_str_verify(save.hash.c_str(), password.c_str(), password.size()) == 0;
}

std::string hashOf(const std::string& password) {
    char hash[crypto_pwhash_STRBYTES];
    // Hashing fails when its working memory cannot be had. The empty string stands for that, as a
    // real hash is never empty.
    if (crypto_pwhash_str(hash, password.c_str(), password.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0) {
        return std::string();
    }
    return hash;
}

}  // namespace

TransferServer::TransferServer() = default;

TransferServer::~TransferServer() {
    // Stopped here because the members and the serve() override are already gone when the base
    // destructor runs. It comes before the lock, since a request in progress needs _mutex to
    // finish.
    stop();
    std::lock_guard<std::mutex> lock(_mutex);
    if (_db != nullptr) {
        sqlite3_close(_db);
        _db = nullptr;
    }
    // _folder is set only when open() made a temporary folder, so a kept database file is not
    // touched. The database is closed first, before its file goes.
    if (!_folder.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(_folder, ignored);
    }
}

bool TransferServer::setDatabaseFile(const std::string& path) {
    std::lock_guard<std::mutex> lock(_mutex);
    // Refused once a store is open, so saves cannot be split between two files.
    if (_db != nullptr || path.empty()) {
        return false;
    }
    _file = path;
    if (!open()) {
        // With the name cleared, the next open() falls back to a temporary folder.
        _file.clear();
        return false;
    }
    return true;
}

std::string TransferServer::databaseFile() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _file;
}

bool TransferServer::open() {
    if (_db != nullptr) {
        return true;
    }
    if (sodium_init() < 0) {
        korrin2d::log("TransferServer: the hashing library could not start");
        return false;
    }
    if (_file.empty()) {
        std::string folder = (std::filesystem::temp_directory_path() / "k2d-transfer-XXXXXX").string();
        // mkdtemp writes the final name over the X's, so it needs a writable buffer, and only
        // afterwards is `folder` the real path.
        if (mkdtemp(folder.data()) == nullptr) {
            return false;
        }
        _folder = folder;
        _file = _folder + "/saves.db";
    } else {
        const std::filesystem::path parent = std::filesystem::path(_file).parent_path();
        std::error_code ignored;
        // A bare file name has no parent to create. A failure to create folders is ignored,
        // because opening the file then fails and is handled below.
        if (!parent.empty()) {
            std::filesystem::create_directories(parent, ignored);
        }
    }
    if (sqlite3_open(_file.c_str(), &_db) != SQLITE_OK) {
        korrin2d::log("TransferServer: the save store could not open");
        // SQLite usually hands out a handle even when opening fails, and it must be closed.
        // Setting _db back to null lets a later call try again.
        sqlite3_close(_db);
        _db = nullptr;
        return false;
    }
    // sqlite3_open does not read the file yet, so one that is not a database is first noticed
    // here. Tables that exist keep their rows, which is how kept saves outlive the peer.
    const int made =
        sqlite3_exec(_db,
                     "CREATE TABLE IF NOT EXISTS saves (id TEXT PRIMARY KEY, hash TEXT, data TEXT, "
                     "owner TEXT, receiver TEXT, state INTEGER, reporter TEXT);"
                     "CREATE TABLE IF NOT EXISTS taken_from (id TEXT, uuid TEXT, "
                     "PRIMARY KEY (id, uuid));",
                     nullptr, nullptr, nullptr);
    if (made != SQLITE_OK) {
        korrin2d::log("TransferServer: the save store is not one this peer can use");
        sqlite3_close(_db);
        _db = nullptr;
        return false;
    }
    return true;
}

int TransferServer::savedCount() const {
    std::lock_guard<std::mutex> lock(_mutex);
    // Counting does not open the store, so before the first request the answer is 0 unless a
    // database file was set.
    if (_db == nullptr) {
        return 0;
    }
    int count = 0;
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(_db, "SELECT COUNT(*) FROM saves", -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW) {
        count = sqlite3_column_int(statement, 0);
    }
    sqlite3_finalize(statement);
    return count;
}

void TransferServer::clearSaves() {
    std::lock_guard<std::mutex> lock(_mutex);
    if (_db != nullptr) {
        // Both tables go together: rows left in taken_from could still bring a device 102 on an ID
        // that another device has registered afresh.
        sqlite3_exec(_db, "DELETE FROM saves; DELETE FROM taken_from", nullptr, nullptr, nullptr);
    }
}

bool TransferServer::serve(const PeerRequest& request, PeerResponse& response) {
    // False means the request is not one of this server's and leaves the response untouched; true
    // means it has been answered, be it with 400 or 500.
    if (request.method != "POST") {
        return false;
    }
    // Only the last path segment counts: "/app/regist" and "/a/b/regist" both match, while
    // "/regist" has its only slash at 0 and is turned down.
    const size_t slash = request.path.rfind('/');
    if (slash == std::string::npos || slash == 0) {
        return false;
    }
    const std::string name = request.path.substr(slash + 1);
    if (name != "regist" && name != "transfer" && name != "transfer_result") {
        return false;
    }
    rapidjson::Document body;
    body.Parse(request.body.c_str(), request.body.size());
    bool ok = !body.HasParseError() && body.IsObject();
    std::string uuid;
    std::string idText;
    if (ok) {
        uuid = stringMember(body, "uuid", ok);
        idText = stringMember(body, "transfer_id", ok);
    }
    std::string id;
    std::string password;
    // An ID text without its colon names no save; it is answered as a malformed entry below.
    if (ok) {
        splitIdText(idText, id, password);
    }
    if (!ok) {
        response.status = 400;
        response.body = "bad request";
        return true;
    }
    // Held from here to the reply, so load, check and store act as one step. Otherwise two devices
    // could both find a save free and both receive it.
    std::lock_guard<std::mutex> lock(_mutex);
    if (!open()) {
        response.status = 500;
        response.body = "store unavailable";
        return true;
    }
    if (name == "regist") {
        bool dataOk = true;
        const std::string data = stringMember(body, "data", dataOk);
        if (!dataOk) {
            response.status = 400;
            response.body = "bad request";
            return true;
        }
        std::string transferId;
        const int code = regist(uuid, id, password, data, transferId);
        response = json(code, code == kOk ? ",\"transfer_id\":" + jsonString(transferId) : std::string());
    } else if (name == "transfer") {
        std::string data;
        const int code = transfer(uuid, id, password, data);
        response = json(
            code, code == kOk ? ",\"data\":" + jsonString(data) + ",\"market\":\"google\"" : std::string());
    } else {
        const auto member = body.FindMember("result");
        // The result must be a JSON integer; a string such as "0" gets 400 and the handover stays
        // pending.
        if (member == body.MemberEnd() || !member->value.IsInt()) {
            response.status = 400;
            response.body = "bad request";
            return true;
        }
        response = json(transferResult(member->value.GetInt(), uuid, id, password));
    }
    return true;
}

// Stores a new save or overwrites the owner's own. The password is checked before anything about
// the save is told, so a wrong one gets the same 105 whatever the save's state. Registering again
// replaces the data and makes the state registered, even for a save this device took over.
int TransferServer::regist(const std::string& uuid, const std::string& id, const std::string& password,
                           const std::string& data, std::string& transferId) {
    if (!isEntryForm(id) || !isEntryForm(password)) {
        return kBadForm;
    }
    Save save = load(_db, id);
    if (save.found) {
        if (!passwordMatches(save, password)) {
            return kBadForm;  // the ID is someone else's
        }
        if (save.owner != uuid) {
            // A device the save was taken from is told so; any other device meets someone else's ID.
            return wasTakenFrom(_db, id, uuid) ? kAlreadyTaken : kBadForm;
        }
        if (save.state == kHanded) {
            return kHandedElsewhere;  // the handover waits for the receiver's report
        }
    } else {
        // Hashed only for a new ID; a known one keeps its hash, as the password has just matched
        // it. If hashing fails, nothing is stored.
        save.hash = hashOf(password);
        if (save.hash.empty()) {
            return 1;
        }
    }
    save.found = true;
    save.data = data;
    save.owner = uuid;
    save.receiver.clear();
    save.state = kRegistered;
    store(_db, id, save);
    transferId = id;
    return kOk;
}

// Hands the data out without changing the owner yet. If A registered and B asks, the state becomes
// handed with receiver B. B may ask again and gets the same data, C gets 101, and A gets 104,
// since the owner is tested before the state.
int TransferServer::transfer(const std::string& uuid, const std::string& id, const std::string& password,
                             std::string& data) {
    if (!isEntryForm(id) || !isEntryForm(password)) {
        return kNoData;
    }
    Save save = load(_db, id);
    if (!save.found || !passwordMatches(save, password)) {
        return kNoData;
    }
    if (save.owner == uuid) {
        return kSameDevice;
    }
    if (save.state == kHanded && save.receiver != uuid) {
        return kHandedElsewhere;
    }
    // A new handover, or the same receiver asking again (it restarted before it could report).
    save.state = kHanded;
    save.receiver = uuid;
    store(_db, id, save);
    data = save.data;
    return kOk;
}

// Closes a handover. After A's save went to B, a result of 0 makes B the owner and lists A as
// taken from; any other value leaves A the owner, free to register again or have the save fetched
// anew.
int TransferServer::transferResult(int result, const std::string& uuid, const std::string& id,
                                   const std::string& password) {
    if (!isEntryForm(id) || !isEntryForm(password)) {
        return kNoData;
    }
    Save save = load(_db, id);
    if (!save.found || !passwordMatches(save, password)) {
        return kNoData;
    }
    if (save.state != kHanded || save.receiver != uuid) {
        // The first report cleared the receiver, so a repeat lands here and is answered from
        // `reporter` alone, whatever result it carries. This lets a device that lost the reply ask
        // again.
        return save.reporter == uuid ? kOk : kAlreadyTaken;  // the same report again, or no handover
    }
    if (result == 0) {
        setTakenFrom(_db, id, save.owner, true);
        // The new owner may have lost this save before: after A to B and back to A, only B remains
        // listed.
        setTakenFrom(_db, id, uuid, false);
        save.state = kTaken;
        save.owner = uuid;
    } else {
        save.state = kRegistered;  // the old owner keeps the save
    }
    save.receiver.clear();
    save.reporter = uuid;
    store(_db, id, save);
    return kOk;
}

}  // namespace peers
