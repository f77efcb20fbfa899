/*
 * Sends the takeover requests to a local HTTP peer and checks the result code and the text that
 * come back through the callback. A test scripts a route with answer(), issues a request, and
 * await() then runs the world until the callback has recorded something; post() joins these steps
 * for the POST requests. The fixture points the host URL at the peer before each test and puts it
 * back afterwards. URL building and the JSON request bodies are checked as direct static calls
 * that need no reply.
 */
#include "takeover/TakeoverNetwork.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/CoreTestWorld.h"
#include "korrin2d/base/ProcessState.h"
#include "korrin2d/network/HttpClient.h"
#include "peers/HttpPeer.h"

namespace {

// Keeps the results in arrival order, but only the latest string. cbTransferResult() carries no
// text, so text and differentMarket then still hold what an earlier callback left there.
struct Seen : TakeoverNetworkResultCallBack {
    void cbGetUrlResult(_e_TakeoverNetworkResult_ r, std::string u) override {
        results.push_back(r);
        text = u;
    }
    void cbRegist(_e_TakeoverNetworkResult_ r, std::string id) override {
        results.push_back(r);
        text = id;
    }
    void cbTransfer(_e_TakeoverNetworkResult_ r, std::string data, bool different) override {
        results.push_back(r);
        text = data;
        differentMarket = different;
    }
    void cbTransferResult(_e_TakeoverNetworkResult_ r) override { results.push_back(r); }
    std::vector<int> results;
    std::string text;
    bool differentMarket = false;
};

class TakeoverNetworkTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The peer must be listening before baseUrl() is read, so a failed start ends the test
        // here.
        ASSERT_GT(peer.start(), 0);
        AppConfig::setHostUrl(peer.baseUrl());
        // The callback is a member of the fixture, so each test has to register its own before it
        // sends a request.
        TakeoverNetwork::getInstance()->setCallBack(&seen);
    }
    void TearDown() override {
        // The client goes while the peer is still up. The host URL is a static setting and would
        // otherwise carry over into the next test.
        korrin2d::HttpClient::destroyInstance();
        peer.stop();
        AppConfig::setHostUrl(AppConfig::kDefaultHostUrl);
    }
    void answer(const std::string& path, int status, const std::string& body) {
        peers::PeerResponse r;
        r.status = status;
        r.body = body;
        // The path alone decides the method: the address file is fetched with GET, the other
        // requests are POSTs.
        peer.setRoute(path == TakeoverNetwork::kAddressPath ? "GET" : "POST", path, r);
    }
    // Clears the old results first, so it must be called right after the request and relies on the
    // callback arriving during the run, not inside the request call. A timeout fails the
    // expectation and returns -1, which matches no expected result.
    int await() {
        seen.results.clear();
        EXPECT_TRUE(world.harness.runUntil([&] { return !seen.results.empty(); }));
        return seen.results.empty() ? -1 : seen.results[0];
    }
    // The name serves both as the last part of the route and as the choice of request. A name
    // other than "regist" or "transfer" sends the transfer result, so a misspelt one would still
    // send something.
    int post(const std::string& name, const std::string& body, int status = 200) {
        answer("/sorelune/" + name, status, body);
        const std::string base = peer.baseUrl();
        TakeoverNetwork* n = TakeoverNetwork::getInstance();
        if (name == "regist") {
            n->requestRegist(base.c_str(), "sorelune", "u", "id:pw", "line");
        } else if (name == "transfer") {
            n->requestTransfer(base.c_str(), "sorelune", "id:pw", "u", true);
        } else {
            n->requestTransferResult(base.c_str(), "sorelune", "id:pw", 0, "u");
        }
        return await();
    }

    // Members are destroyed in reverse order: seen, then world, then peer. The world therefore
    // ends while the peer object still exists.
    peers::HttpPeer peer;
    CoreTestWorld world;
    Seen seen;
};

}  // namespace

// Quotes, semicolons and white space are stripped from both ends of the body. A body made of
// nothing else gives an empty URL but still counts as success, result 0. Status 500 gives 3 and an
// empty text, which also shows that the URL of an earlier case is not passed on.
TEST_F(TakeoverNetworkTest, TheAddressFileIsTrimmed) {
    const struct {
        std::string body;
        int status;
        int result;
        std::string url;
    } cases[] = {
        {"\"https://t.example/api\";\n", 200, 0, "https://t.example/api"},
        {"  'http://127.0.0.1:9'  \r\n", 200, 0, "http://127.0.0.1:9"},
        {"; \t\n\"'", 200, 0, ""},
        {"https://t.example", 500, 3, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        answer(TakeoverNetwork::kAddressPath, c.status, c.body);
        TakeoverNetwork::getInstance()->requestGetTakeoverUrl();
        EXPECT_EQ(await(), c.result);
        EXPECT_EQ(seen.text, c.url);
    }
    // With the peer stopped there is no HTTP status at all, and this has to arrive as a connection
    // failure through the same callback.
    peer.stop();
    TakeoverNetwork::getInstance()->requestGetTakeoverUrl();
    EXPECT_EQ(await(), TAKEOVER_RESULT_CONNECTION_FAILED);
}

// The same reply goes to three requests because the codes map differently: 103 gives 3 for a
// registration but 2 for the other two. The transfer result needs only a parsable body and fails
// on 102 and 103. The other two also need their string field, so error_code 0 with a missing,
// numeric or null field gives 3. A code sent as the string "101" is not read as 101.
TEST_F(TakeoverNetworkTest, EveryCodeMapsPerRequest) {
    const struct {
        const char* reply;
        int regist, transfer, transferResult;
    } cases[] = {
        {"{\"error_code\":0,\"transfer_id\":\"T\",\"data\":\"D\"}", 0, 0, 0},
        {"{\"error_code\":1}", 3, 2, 0},
        {"{\"error_code\":101}", 5, 5, 0},
        {"{\"error_code\":102}", 4, 4, 4},
        {"{\"error_code\":103}", 3, 2, 2},
        {"{\"error_code\":104}", 3, 6, 0},
        {"{\"error_code\":105}", 13, 3, 0},
        {"{\"error_code\":106}", 3, 14, 0},
        {"{\"error_code\":999}", 3, 3, 0},
        {"{\"error_code\":\"101\",\"transfer_id\":\"T\",\"data\":\"D\"}", 0, 0, 0},
        {"[]", 3, 3, 0},
        {"{}", 3, 3, 0},
        {"not json", 3, 3, 3},
        {"{\"error_code\":0}", 3, 3, 0},
        {"{\"error_code\":0,\"transfer_id\":5,\"data\":null}", 3, 3, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply);
        EXPECT_EQ(post("regist", c.reply), c.regist);
        EXPECT_EQ(post("transfer", c.reply), c.transfer);
        EXPECT_EQ(post("transfer_result", c.reply), c.transferResult);
    }
    // The status outweighs the body: with status 200 the transfer result accepts "{}" and gives 0,
    // with 404 the same body gives 3.
    EXPECT_EQ(post("regist", "{}", 500), 3);
    EXPECT_EQ(post("transfer_result", "{}", 404), 3);
}

// The flag is true for another market and false both for "google" and for a reply without a
// market. The second post follows a true one, so the flag has to be set anew by each reply. The
// escaped \t must arrive as a real TAB.
TEST_F(TakeoverNetworkTest, TheTransferReplyCarriesDataAndMarket) {
    EXPECT_EQ(post("transfer", "{\"error_code\":0,\"data\":\"a\\tb\",\"market\":\"other\"}"), 0);
    EXPECT_EQ(seen.text, "a\tb");
    EXPECT_TRUE(seen.differentMarket);
    EXPECT_EQ(post("transfer", "{\"error_code\":0,\"data\":\"x\",\"market\":\"google\"}"), 0);
    EXPECT_FALSE(seen.differentMarket);
    EXPECT_EQ(post("transfer", "{\"error_code\":0,\"data\":\"x\"}"), 0);
    EXPECT_FALSE(seen.differentMarket);
    EXPECT_EQ(post("regist", "{\"error_code\":0,\"transfer_id\":\"ID1\"}"), 0);
    EXPECT_EQ(seen.text, "ID1");
}

// The 10000 brackets are never closed, so the text is not valid JSON anyway. Getting a 3 back at
// all shows that the depth does not exhaust the stack.
TEST_F(TakeoverNetworkTest, ADeeplyNestedReplyIsRefused) {
    std::string deep = "{\"error_code\":0,\"transfer_id\":\"T\",\"x\":";
    for (int i = 0; i < 10000; ++i)
        deep += "[";
    EXPECT_EQ(post("regist", deep), 3);
}

TEST_F(TakeoverNetworkTest, ABaseThatIsNotSecureOrTooLongIsNotUsed) {
    TakeoverNetwork* n = TakeoverNetwork::getInstance();
    EXPECT_EQ(TakeoverNetwork::requestUrl("https://t.example", "app", "regist"),
              "https://t.example/app/regist");
    EXPECT_EQ(TakeoverNetwork::requestUrl("http://127.0.0.1:80", "app", "regist"),
              "http://127.0.0.1:80/app/regist");
    EXPECT_EQ(TakeoverNetwork::requestUrl("http://localhost", "app", "transfer"),
              "http://localhost/app/transfer");
    EXPECT_EQ(TakeoverNetwork::requestUrl("http://t.example", "app", "regist"), "");
    EXPECT_EQ(TakeoverNetwork::requestUrl("http://127.0.0.1.evil.example", "app", "regist"), "");
    EXPECT_EQ(TakeoverNetwork::requestUrl("", "app", "regist"), "");
    const std::string longBase = "https://t.example/" + std::string(490, 'a');
    EXPECT_EQ(TakeoverNetwork::requestUrl(longBase.c_str(), "app", "regist"), "");
    // A refused base must still answer through the callback, or the caller would wait for ever.
    n->requestRegist("http://t.example", "app", "u", "id:pw", "line");
    EXPECT_EQ(await(), TAKEOVER_RESULT_UNEXPECTED_ERROR);
    n->requestTransfer(longBase.c_str(), "app", "id:pw", "u", true);
    EXPECT_EQ(await(), TAKEOVER_RESULT_UNEXPECTED_ERROR);
    EXPECT_TRUE(peer.receivedRequests().empty());
}

// The texts are compared exactly, so the field order is part of the check; the transfer result,
// for example, puts its result first. TABs and quotes are escaped, while the Japanese text stays
// as it is.
TEST(TakeoverNetworkBodies, AreCompactAndOrdered) {
    EXPECT_EQ(TakeoverNetwork::createReqDataForRegist("u1", "myid:pass", "a\tb\tこんにちは"),
              "{\"uuid\":\"u1\",\"transfer_id\":\"myid:pass\",\"market\":\"google\",\"data\":"
              "\"a\\tb\\tこんにちは\"}");
    EXPECT_EQ(
        TakeoverNetwork::createReqDataForTransfer("u2", "id:pw", true),
        "{\"uuid\":\"u2\",\"transfer_id\":\"id:pw\",\"market\":\"google\",\"different_os_enable\":true}");
    EXPECT_EQ(TakeoverNetwork::createReqDataForTransferResult(1, "u3", "id:pw"),
              "{\"result\":1,\"uuid\":\"u3\",\"transfer_id\":\"id:pw\",\"market\":\"google\"}");
    EXPECT_EQ(TakeoverNetwork::createReqDataForOptout("jp.app", "ad\"id"),
              "{\"os\":\"android\",\"app_name\":\"jp.app\",\"adid\":\"ad\\\"id\"}");
}
