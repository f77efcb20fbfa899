/*
 * Plays the devices of a save handover against the transfer server and checks the error codes it
 * answers. One device stores a save with regist, another fetches it with transfer, and that one
 * then reports the outcome with transfer_result, which moves the ownership or leaves it. The
 * devices are told apart by uuid, and a save is found by an ID and password joined with a colon.
 * The server keeps state between calls, so the order of the lines within a test matters. Further
 * tests cover the database file, unreadable bodies and the published address.
 */
#include "peers/TransferServer.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "peers/LocalPeers.h"

namespace {

class TransferServerTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_GT(server.start(), 0); }
    void TearDown() override { server.stop(); }

    // The status and body of one POST, sent without a content type.
    std::pair<int, std::string> post(const std::string& name, const std::string& body) {
        httplib::Client client(server.baseUrl());
        auto res = client.Post(("/sorelune/" + name).c_str(), body, "");
        client.stop();
        // A status of -1 marks a request that got no answer, so it cannot be mistaken for an HTTP
        // status.
        return res ? std::make_pair(res->status, res->body) : std::make_pair(-1, std::string());
    }
    // The arguments are put into the JSON as they are, so a caller must escape them already: the
    // C++ text "a\\tb" sends a backslash and a t, which JSON reads as a tab.
    std::string regist(const std::string& uuid, const std::string& idText, const std::string& data = "line") {
        return post("regist", "{\"uuid\":\"" + uuid + "\",\"transfer_id\":\"" + idText +
                                  "\",\"market\":\"google\",\"data\":\"" + data + "\"}")
            .second;
    }
    std::string transfer(const std::string& uuid, const std::string& idText) {
        return post("transfer", "{\"uuid\":\"" + uuid + "\",\"transfer_id\":\"" + idText +
                                    "\",\"market\":\"google\",\"different_os_enable\":true}")
            .second;
    }
    // A result of 0 reports a successful restore and hands the save over; 1 reports a failed one
    // and leaves the owner as it was.
    std::string report(int result, const std::string& uuid, const std::string& idText) {
        return post("transfer_result", "{\"result\":" + std::to_string(result) + ",\"uuid\":\"" + uuid +
                                           "\",\"transfer_id\":\"" + idText + "\",\"market\":\"google\"}")
            .second;
    }

    peers::TransferServer server;
};

}  // namespace

TEST_F(TransferServerTest, AnswersTheCodesTheAppMaps) {
    EXPECT_EQ(regist("A", "short:secret_1"), "{\"error_code\":105}");
    EXPECT_EQ(regist("A", "player_1:bad-pass"), "{\"error_code\":105}");
    EXPECT_EQ(regist("A", "player_1:secret_1", "a\\tb"), "{\"error_code\":0,\"transfer_id\":\"player_1\"}");
    // X uses an ID that is taken, with another password, and gets the same 105 as for a badly
    // formed entry.
    EXPECT_EQ(regist("X", "player_1:other_pw"), "{\"error_code\":105}");
    // The owner cannot fetch its own save; 104 says so.
    EXPECT_EQ(transfer("A", "player_1:secret_1"), "{\"error_code\":104}");
    EXPECT_EQ(transfer("B", "player_1:wrong_pw"), "{\"error_code\":103}");
    // An unknown ID gives the same code as a wrong password, so the answer does not tell which IDs
    // exist.
    EXPECT_EQ(transfer("B", "nobody_1:secret_1"), "{\"error_code\":103}");
    EXPECT_EQ(transfer("B", "player_1:secret_1"),
              "{\"error_code\":0,\"data\":\"a\\tb\",\"market\":\"google\"}");
    // B has fetched the save but not reported yet. Until it does, C cannot fetch it and A cannot
    // overwrite it, and both get 101.
    EXPECT_EQ(transfer("C", "player_1:secret_1"), "{\"error_code\":101}");
    EXPECT_EQ(regist("A", "player_1:secret_1"), "{\"error_code\":101}");
    // Only the device that fetched the save may report on it, so C is turned away and the handover
    // stays open for B.
    EXPECT_EQ(report(0, "C", "player_1:secret_1"), "{\"error_code\":102}");
    EXPECT_EQ(report(0, "B", "player_1:secret_1"), "{\"error_code\":0}");
    EXPECT_EQ(report(0, "B", "player_1:secret_1"), "{\"error_code\":0}");  // the same report again
    // A has lost the save and is told so by 102, while B, the new owner, may store it again.
    EXPECT_EQ(regist("A", "player_1:secret_1"), "{\"error_code\":102}");
    EXPECT_EQ(regist("B", "player_1:secret_1"), "{\"error_code\":0,\"transfer_id\":\"player_1\"}");
    // Storing again under the same ID replaces the save and does not add one.
    EXPECT_EQ(server.savedCount(), 1);
}

TEST_F(TransferServerTest, ChecksTheEntryFormOfEveryRequest) {
    const std::string ok = "{\"error_code\":0,\"transfer_id\":\"player_4\"}";
    EXPECT_EQ(regist("A", "player_4:secret_4"), ok);
    const std::string longId(65, 'a');
    struct Case {
        std::string idText;
        std::string registCode, otherCode;
    } cases[] = {
        {"player_4", "105", "103"},            // no colon: no password at all
        {"player_4:", "105", "103"},           // an empty password
        {":secret_4", "105", "103"},           // an empty ID
        {longId + ":secret_4", "105", "103"},  // longer than the box takes
        {"player_4:secret 4", "105", "103"},   // a character outside the set
        {"player-4:secret_4", "105", "103"},
    };
    // The same bad entry is sent to all three requests: regist answers 105, while transfer and
    // transfer_result answer 103.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.idText);
        EXPECT_EQ(regist("B", c.idText), "{\"error_code\":" + c.registCode + "}");
        EXPECT_EQ(transfer("B", c.idText), "{\"error_code\":" + c.otherCode + "}");
        EXPECT_EQ(report(0, "B", c.idText), "{\"error_code\":" + c.otherCode + "}");
    }
    EXPECT_EQ(regist("A", "player_4:secret_4"), ok);  // nothing above touched the save
}

TEST_F(TransferServerTest, AHandoverFromStartToReport) {
    const std::string data = "{\"error_code\":0,\"data\":\"line\",\"market\":\"google\"}";
    const std::string registered = "{\"error_code\":0,\"transfer_id\":\"player_5\"}";
    EXPECT_EQ(regist("A", "player_5:secret_5"), registered);
    EXPECT_EQ(regist("B", "player_5:secret_5"), "{\"error_code\":105}");  // A owns it, B knows the password
    EXPECT_EQ(transfer("B", "player_5:secret_5"), data);
    EXPECT_EQ(transfer("B", "player_5:secret_5"), data);  // B restarted before it reported
    // C was never part of this handover, so it gets 105 even while the save is waiting for B's
    // report.
    EXPECT_EQ(regist("C", "player_5:secret_5"), "{\"error_code\":105}");
    EXPECT_EQ(report(1, "B", "player_5:secret_5"), "{\"error_code\":0}");
    EXPECT_EQ(report(1, "B", "player_5:secret_5"), "{\"error_code\":0}");  // the same report again
    // The failed restore closed the handover, so A can store again at once.
    EXPECT_EQ(regist("A", "player_5:secret_5"), registered);

    EXPECT_EQ(transfer("B", "player_5:secret_5"), data);
    EXPECT_EQ(report(0, "B", "player_5:secret_5"), "{\"error_code\":0}");
    EXPECT_EQ(transfer("B", "player_5:secret_5"), "{\"error_code\":104}");  // B owns it now
    EXPECT_EQ(regist("C", "player_5:secret_5"), "{\"error_code\":105}");    // C never had it
    // A and C are both refused, but with different codes, because the server remembers from whom
    // the save was taken.
    EXPECT_EQ(regist("A", "player_5:secret_5"), "{\"error_code\":102}");
    // A takes its save back: B is the one taken from then.
    EXPECT_EQ(transfer("A", "player_5:secret_5"), data);
    // B still owns the save but may not change it while A's fetch is waiting for a report.
    EXPECT_EQ(regist("B", "player_5:secret_5"), "{\"error_code\":101}");
    EXPECT_EQ(report(0, "A", "player_5:secret_5"), "{\"error_code\":0}");
    EXPECT_EQ(regist("A", "player_5:secret_5"), registered);
    EXPECT_EQ(regist("B", "player_5:secret_5"), "{\"error_code\":102}");
}

TEST(TransferServerStore, AKeptDatabaseOutlivesThePeerAndHoldsNoPassword) {
    const std::filesystem::path folder = std::filesystem::path(::testing::TempDir()) / "kept-transfer-db";
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    // The inner folder does not exist yet, so opening the database has to create the missing
    // folders as well.
    const std::string file = (folder / "inner" / "saves.db").string();
    const std::string body = "{\"uuid\":\"A\",\"transfer_id\":\"keeper_1:Pw_kept_77\",\"data\":\"kept\"}";
    {
        peers::TransferServer first;
        ASSERT_TRUE(first.setDatabaseFile(file));
        EXPECT_TRUE(std::filesystem::exists(file));  // made at once, before any request
        ASSERT_GT(first.start(), 0);
        httplib::Client client(first.baseUrl());
        auto res = client.Post("/sorelune/regist", body, "");
        ASSERT_TRUE(res);
        EXPECT_EQ(res->body, "{\"error_code\":0,\"transfer_id\":\"keeper_1\"}");
        client.stop();
        // The first peer is stopped and destroyed before the file is read and opened again, so
        // what the second one knows can only come from the file.
        first.stop();
    }
    ASSERT_TRUE(std::filesystem::exists(file));
    std::ifstream in(file, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    // The raw bytes are searched, so the password would be found in whatever part of the file it
    // had been written as plain text.
    EXPECT_EQ(bytes.str().find("Pw_kept_77"), std::string::npos);

    peers::TransferServer second;
    ASSERT_TRUE(second.setDatabaseFile(file));
    EXPECT_EQ(second.databaseFile(), file);
    ASSERT_GT(second.start(), 0);
    httplib::Client client(second.baseUrl());
    auto res =
        client.Post("/sorelune/transfer",
                    "{\"uuid\":\"B\",\"transfer_id\":\"keeper_1:Pw_kept_77\",\"market\":\"google\"}", "");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->body, "{\"error_code\":0,\"data\":\"kept\",\"market\":\"google\"}");
    client.stop();
    second.stop();

    const std::string notAStore = (folder / "not-a-store.db").string();
    std::ofstream(notAStore) << "plain text, not a database";
    peers::TransferServer third;
    // An existing file that is not a database makes the call return false.
    EXPECT_FALSE(third.setDatabaseFile(notAStore));
    std::filesystem::remove_all(folder, ec);
}

TEST_F(TransferServerTest, AFailedRestoreLeavesTheSaveWithItsOwner) {
    regist("A", "player_2:secret_2");
    transfer("B", "player_2:secret_2");
    // The two answers above are not checked, but this report is accepted only if both calls took
    // effect.
    EXPECT_EQ(report(1, "B", "player_2:secret_2"), "{\"error_code\":0}");
    EXPECT_EQ(regist("A", "player_2:secret_2"), "{\"error_code\":0,\"transfer_id\":\"player_2\"}");
}

TEST_F(TransferServerTest, AnUnreadableBodyChangesNothing) {
    // The four bodies fail in different ways: no JSON at all, a uuid that is a number, no data,
    // and no result. Each gets HTTP status 400, whereas the refusals in the other tests come as an
    // error_code in the body.
    EXPECT_EQ(post("regist", "not json").first, 400);
    EXPECT_EQ(post("regist", "{\"uuid\":1}").first, 400);
    EXPECT_EQ(post("regist", "{\"uuid\":\"A\",\"transfer_id\":\"player_3:secret_3\"}").first, 400);
    EXPECT_EQ(post("transfer_result", "{\"uuid\":\"A\",\"transfer_id\":\"a:b\"}").first, 400);
    EXPECT_EQ(server.savedCount(), 0);
    peers::PeerResponse scripted;
    scripted.body = "{\"error_code\":7}";
    // The scripted route replaces the server's own handling, so even a well-formed regist stores
    // nothing.
    server.setRoute("POST", "/sorelune/regist", scripted);
    EXPECT_EQ(regist("A", "player_3:secret_3"), "{\"error_code\":7}");
    EXPECT_EQ(server.savedCount(), 0);
}

TEST(LocalPeersTransfer, TheAddressFileNamesTheTransferServer) {
    peers::LocalPeers local;
    ASSERT_TRUE(local.start(std::string(SORELUNE_SOURCE_DIR) + "/resources/peer"));
    httplib::Client client(local.staticFileHost().baseUrl());
    auto res = client.Get("/quellbay/app/sorelune/conf/takeover_server.conf");
    client.stop();
    ASSERT_TRUE(res);
    // The expected address is taken from the running server because its port is known only after
    // the start. The file ends the address with a semicolon and a line break.
    EXPECT_EQ(res->body, local.transferServer().baseUrl() + ";\n");
    local.stop();
}
