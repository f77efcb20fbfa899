#include "peers/TransferServer.h"

#include <gtest/gtest.h>
#include <httplib.h>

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
        return res ? std::make_pair(res->status, res->body) : std::make_pair(-1, std::string());
    }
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
    EXPECT_EQ(regist("X", "player_1:other_pw"), "{\"error_code\":105}");
    EXPECT_EQ(transfer("A", "player_1:secret_1"), "{\"error_code\":104}");
    EXPECT_EQ(transfer("B", "player_1:wrong_pw"), "{\"error_code\":103}");
    EXPECT_EQ(transfer("B", "nobody_1:secret_1"), "{\"error_code\":103}");
    EXPECT_EQ(transfer("B", "player_1:secret_1"),
              "{\"error_code\":0,\"data\":\"a\\tb\",\"market\":\"google\"}");
    EXPECT_EQ(transfer("C", "player_1:secret_1"), "{\"error_code\":101}");
    EXPECT_EQ(regist("A", "player_1:secret_1"), "{\"error_code\":101}");
    EXPECT_EQ(report(0, "C", "player_1:secret_1"), "{\"error_code\":102}");
    EXPECT_EQ(report(0, "B", "player_1:secret_1"), "{\"error_code\":0}");
    EXPECT_EQ(report(0, "B", "player_1:secret_1"), "{\"error_code\":0}");  // the same report again
    EXPECT_EQ(regist("A", "player_1:secret_1"), "{\"error_code\":102}");
    EXPECT_EQ(regist("B", "player_1:secret_1"), "{\"error_code\":0,\"transfer_id\":\"player_1\"}");
    EXPECT_EQ(server.savedCount(), 1);
}

TEST_F(TransferServerTest, AFailedRestoreLeavesTheSaveWithItsOwner) {
    regist("A", "player_2:secret_2");
    transfer("B", "player_2:secret_2");
    EXPECT_EQ(report(1, "B", "player_2:secret_2"), "{\"error_code\":0}");
    EXPECT_EQ(regist("A", "player_2:secret_2"), "{\"error_code\":0,\"transfer_id\":\"player_2\"}");
}

TEST_F(TransferServerTest, AnUnreadableBodyChangesNothing) {
    EXPECT_EQ(post("regist", "not json").first, 400);
    EXPECT_EQ(post("regist", "{\"uuid\":1}").first, 400);
    EXPECT_EQ(post("transfer_result", "{\"uuid\":\"A\",\"transfer_id\":\"a:b\"}").first, 400);
    EXPECT_EQ(server.savedCount(), 0);
    peers::PeerResponse scripted;
    scripted.body = "{\"error_code\":7}";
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
    EXPECT_EQ(res->body, local.transferServer().baseUrl() + ";\n");
    local.stop();
}
