// The local transfer server: regist, transfer and transfer_result under "/<app id>/", answering with the
// error codes the app maps (0; 1 and 103 no data; 101 handed to another device and not yet reported; 102
// already taken over; 104 the device that registered it; 105 an ID or password not of the entry form).
// Saves live in SQLite, in the peer's own temporary folder or in a kept database file (setDatabaseFile),
// the password only as a salted Argon2id hash.
// Bodies are read as JSON whatever their content type; one that cannot be read gets 400 and changes
// nothing. Nothing is logged of a password, an ID or a body. Routes set on the peer win over this.
#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "peers/HttpPeer.h"

struct sqlite3;

namespace peers {

class TransferServer : public HttpPeer {
public:
    TransferServer();
    ~TransferServer() override;

    // Keeps the saves in `path` (created with its folders when missing; never removed by the peer) instead
    // of a temporary folder, and opens it now. Before the first request; false (logged) when the file
    // cannot be opened or is not a save store.
    bool setDatabaseFile(const std::string& path);
    // The database file in use: the kept one, else the temporary one once a request has opened it.
    std::string databaseFile() const;

    // How many saves are stored (tests).
    int savedCount() const;
    // Forgets every save.
    void clearSaves();

protected:
    bool serve(const PeerRequest& request, PeerResponse& response) override;

private:
    int regist(const std::string& uuid, const std::string& id, const std::string& password,
               const std::string& data, std::string& transferId);
    int transfer(const std::string& uuid, const std::string& id, const std::string& password,
                 std::string& data);
    int transferResult(int result, const std::string& uuid, const std::string& id,
                       const std::string& password);
    bool open();

    mutable std::mutex _mutex;
    std::string _folder;  // the temporary folder, removed with the peer
    std::string _file;
    sqlite3* _db = nullptr;
};

}  // namespace peers
