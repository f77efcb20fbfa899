/*
 * Downloads a tab-separated text list from a scripted HTTP peer and checks what the manager keeps
 * of it and which text it hands out for a character. A test sets the peer's answer, calls
 * request() and steps frames until the callback reports, then reads the list or the rotation. The
 * manager is a singleton, so downloads and rotation steps add up within a test, and the order of
 * the calls decides the expected texts. The last two tests check how the address of a list is put
 * together.
 */
#include "core/ReviewMsgManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CoreTestWorld.h"
#include "core/RemoteTextList.h"
#include "korrin2d/network/HttpClient.h"
#include "peers/HttpPeer.h"
#include "peers/StaticFileHost.h"

namespace {

// Keeps every report instead of one flag, so an empty vector means no answer yet and a second
// report for the same request shows up in the size.
struct Results : ReviewMsgResponseCallback {
    void onReviewMsgGetResult(bool result) override { results.push_back(result); }
    std::vector<bool> results;
};

// The shipped strings files name the list; the static-file host is a peer whose routes a test scripts.
class ReviewMsgManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The peer has to run before its base URL is read for the host setting.
        ASSERT_GT(peer.start(), 0);
        AppConfig::setHostUrl(peer.baseUrl());
    }
    void TearDown() override {
        // The client goes before the peer it talks to. The host setting is process-wide, so it is
        // put back for the tests that expect the default address.
        korrin2d::HttpClient::destroyInstance();
        peer.stop();
        AppConfig::setHostUrl(AppConfig::kDefaultHostUrl);
    }

    ReviewMsgManager* manager() { return ReviewMsgManager::getInstance(); }

    // Serves `body` with `status` and downloads it; the result reported.
    bool download(const std::string& body, int status = 200) {
        peers::PeerResponse answer;
        answer.status = status;
        answer.body = body;
        peer.setRoute("GET", ReviewMsgManager::kListPath, answer);
        return request();
    }
    bool request() {
        Results results;
        manager()->request(&results);
        // The answer arrives while frames are stepped, so the request alone is not enough to read
        // a result.
        EXPECT_TRUE(world.harness.runUntil([&] { return !results.results.empty(); }));
        EXPECT_EQ(results.results.size(), 1u);
        // EXPECT does not stop the function, so after a timeout the vector can still be empty
        // here; that case gives false instead of reading element 0.
        return !results.results.empty() && results.results[0];
    }
    std::vector<std::string> texts() {
        std::vector<std::string> out;
        for (const ReviewMsgData* data : manager()->getList()) {
            out.push_back(data->toString());
        }
        return out;
    }
    // The next n texts handed out for a character.
    std::vector<std::string> rotation(_e_chara_id chara, int n) {
        std::vector<std::string> out;
        for (int i = 0; i < n; ++i) {
            // Each call moves the manager's rotation on, so reading texts here changes what the
            // next call gives.
            out.push_back(manager()->getReviewSampleText(chara));
        }
        return out;
    }

    CoreTestWorld world{CoreTestWorld::Resources::Sample};
    peers::HttpPeer peer;
};

}  // namespace

// A line of blanks and a line starting with # are skipped, while a truly empty line ends the list.
// Blanks around a line go, the one before the tab stays, and a third column is ignored. The number
// is read from its leading digits, so 0007x is 7. The last line has no tab and would fail the
// download if it were reached.
TEST_F(ReviewMsgManagerTest, ReadsRecordsUntilAnEmptyLine) {
    EXPECT_FALSE(manager()->isExistData());
    EXPECT_TRUE(
        download("# sample texts\n"
                 "   \n"
                 "  Lovely story \t1\textra  \n"
                 "#Not read\t2\n"
                 "Second\t0007x\n"
                 "\n"
                 "After the end\t1\n"
                 "no tab at all\n"));
    EXPECT_EQ(texts(), (std::vector<std::string>{"chara_id[1]:review_msg[Lovely story ]",
                                                 "chara_id[7]:review_msg[Second]"}));
    EXPECT_TRUE(manager()->isExistData());
    EXPECT_FALSE(manager()->isRequestNow());
    EXPECT_EQ(peer.receivedRequests().size(), 1u);
}

TEST_F(ReviewMsgManagerTest, ABadLineEmptiesTheList) {
    ASSERT_TRUE(download("Kept\t1\n"));
    // One line without a tab fails the whole download: First, which stands before it, is not kept,
    // and Kept from the earlier list goes as well.
    EXPECT_FALSE(download("First\t1\nno tab at all\nThird\t2\n"));
    EXPECT_TRUE(texts().empty());
    EXPECT_TRUE(manager()->isExistData());
    // The texts handed out stay those of the last good download.
    EXPECT_EQ(manager()->getReviewSampleText(CHARA_ID_VAREN), "Kept");
}

TEST_F(ReviewMsgManagerTest, FailedDownloadsKeepTheList) {
    ASSERT_TRUE(download("Kept\t1\n"));
    EXPECT_FALSE(download("Other\t1\n", 404));
    EXPECT_FALSE(download("Other\t1\n", 500));
    EXPECT_EQ(texts(), std::vector<std::string>{"chara_id[1]:review_msg[Kept]"});

    EXPECT_TRUE(download(""));  // an empty body reads to its end
    EXPECT_EQ(texts().size(), 1u);

    peers::HttpPeer gone;
    ASSERT_GT(gone.start(), 0);
    // A peer that has started and stopped again supplies a well-formed address where nothing
    // answers any more.
    const std::string url = gone.baseUrl() + ReviewMsgManager::kListPath;
    gone.stop();
    Results results;
    manager()->request(url.c_str(), &results);
    ASSERT_TRUE(world.harness.runUntil([&] { return !results.results.empty(); }));
    EXPECT_EQ(results.results, std::vector<bool>{false});
}

TEST_F(ReviewMsgManagerTest, EachCharacterGetsItsOwnAndTheCommonTexts) {
    ASSERT_TRUE(download("X\t1\nY\t0\nZ\t2\n"));
    // Number 0 marks the common text. In file order Varen chooses from X, Y and Tolmic from Y, Z,
    // so position 1 gives Tolmic Z first and then wraps to Y.
    EXPECT_EQ(rotation(CHARA_ID_VAREN, 3), (std::vector<std::string>{"X", "Y", "X"}));
    // One rotation position for all characters: it stands at 1 now.
    EXPECT_EQ(rotation(CHARA_ID_TOLMIC, 2), (std::vector<std::string>{"Z", "Y"}));
    EXPECT_EQ(rotation(CHARA_ID_PENROW, 1), std::vector<std::string>{"Y"});
    // The prologue id gets no text at all, not even the common Y.
    EXPECT_EQ(manager()->getReviewSampleText(CHARA_ID_PROLOGUE), "");

    // A second download appends: every text comes twice.
    ASSERT_TRUE(download("X\t1\nY\t0\nZ\t2\n"));
    // Varen now chooses from X, Y, X, Y and goes on at position 1, which is Y.
    EXPECT_EQ(rotation(CHARA_ID_VAREN, 4), (std::vector<std::string>{"Y", "X", "Y", "X"}));
}

TEST_F(ReviewMsgManagerTest, NoTextsGiveAnEmptyText) {
    EXPECT_EQ(manager()->getReviewSampleText(CHARA_ID_VAREN), "");
    ASSERT_TRUE(download("Only for Brisa\t3\n"));
    EXPECT_EQ(manager()->getReviewSampleText(CHARA_ID_VAREN), "");
    EXPECT_EQ(manager()->getReviewSampleText(CHARA_ID_BRISA), "Only for Brisa");
}

TEST_F(ReviewMsgManagerTest, TheSampleListOfTheStaticFileHostReads) {
    peers::StaticFileHost host(std::string(SORELUNE_SOURCE_DIR) + "/resources/peer");
    ASSERT_GT(host.start(), 0);
    AppConfig::setHostUrl(host.baseUrl());
    EXPECT_TRUE(request());
    EXPECT_FALSE(texts().empty());
    for (int chara = CHARA_ID_VAREN; chara <= CHARA_ID_PENROW; ++chara) {
        EXPECT_NE(manager()->getReviewSampleText(static_cast<_e_chara_id>(chara)), "") << chara;
    }
    // This host is local to the test and stops before TearDown runs, so the client has to go here
    // already.
    korrin2d::HttpClient::destroyInstance();
    host.stop();
}

TEST(RemoteTextList, TheAddressComesFromTheStringsFileAndTheHostSetting) {
    CoreTestWorld world{CoreTestWorld::Resources::Sample};
    const std::string builtin = "https://static.velnari.example/app/sorelune/conf/review_msg.txt";
    EXPECT_EQ(RemoteTextList::builtinUrl(ReviewMsgManager::kListPath), builtin);
    EXPECT_EQ(RemoteTextList::addressOf(ReviewMsgManager::kListPath), builtin);
    // The setting replaces the scheme and host of the built-in address; the path stays.
    AppConfig::setHostUrl("http://127.0.0.1:8080");
    EXPECT_EQ(RemoteTextList::addressOf(ReviewMsgManager::kListPath),
              "http://127.0.0.1:8080/app/sorelune/conf/review_msg.txt");
    AppConfig::setHostUrl(AppConfig::kDefaultHostUrl);
    // A list the table does not name has no address.
    EXPECT_EQ(RemoteTextList::addressOf("/app/unknown.txt"), "none");
}

TEST(RemoteTextList, WithoutTheKeyTheDownloadFails) {
    CoreTestWorld world;  // resources without strings files
    Results results;
    // With no address to ask, the request still reports, with false, and the log shows none where
    // the address would stand.
    ReviewMsgManager::getInstance()->request(&results);
    ASSERT_TRUE(world.harness.runUntil([&] { return !results.results.empty(); }));
    EXPECT_EQ(results.results, std::vector<bool>{false});
    EXPECT_FALSE(ReviewMsgManager::getInstance()->isExistData());
    EXPECT_TRUE(world.logged("ReviewMsgManager::request none"));
}
