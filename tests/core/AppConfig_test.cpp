/*
 * Follows the app's configuration from an HTTP answer to the typed values read out of it. Text
 * goes straight into acceptText() or arrives through requestAppConfig() from a local HTTP peer; an
 * accepted JSON object replaces the held document and the stored text, and a refused one changes
 * neither. AppConfigUtils then reads single members, giving defaults for what is absent or of the
 * wrong type, and draws ad networks by weight. The configuration, the HTTP client and the host URL
 * are shared by the process, so the fixture puts them back around each test.
 */
#include "core/AppConfig.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "core/AppConfigUtils.h"
#include "korrin2d/network/HttpClient.h"
#include "korrin2d/storage/UserDefault.h"
#include "peers/HttpPeer.h"
#include "peers/StaticFileHost.h"
#include "CoreTestWorld.h"

namespace {

// Every member set, each to a value other than its default.
const char* const kFullConfig = R"({
  "ad": {
    "v2": {
      "ssp_type": 1,
      "ad_id": {
        "header_banner": {"admob": "m-header", "adg": 12345},
        "footer_banner": {"admob": "m-footer", "adg": "12345"},
        "ticket_rewarded_video": {"admob": "m-video", "adg": 6, "admob_for_huewai": "h-video"},
        "side_story_rewarded_video": {"admob": "m-side", "adg": 7, "admob_for_huewai": "h-side"}
      },
      "admob_mediation": {"app_id": "m-app"}
    },
    "id_admob_or_adx_rectangle": "m-rect",
    "rectangle_ad": {"admob": 2, "adgeneration": 5},
    "startup_interstitial": {"adgeneration": 4},
    "movie": {"max_play_movie_count": 3, "side_max_play_movie_count": 2}
  },
  "piece": {"max_piece_num": 9},
  "latest_version": 41,
  "local_push": {"msg_for_not_join_event": "join us"},
  "tracking": {"adjust": {"app_token": "tok", "environment": 1}}
})";

// Keeps each result in order of arrival, so that a test comparing the whole list also notices a
// second answer to one request.
struct Recorder : AppConfigResultCallBack {
    void callback(_e_AppConfigResult_ result) override { results.push_back(result); }
    std::vector<int> results;
};

class AppConfigTest : public ::testing::Test {
protected:
    // The old instance goes first, so that no document of an earlier test is read. The peer has to
    // be started before its URL becomes the host for requests.
    void SetUp() override {
        AppConfig::destroyInstance();
        ASSERT_GT(peer.start(), 0);
        AppConfig::setHostUrl(peer.baseUrl());
    }
    // The client goes first, so that no request is still running when the configuration it answers
    // to is destroyed and the peer stops. The default host is put back for later tests.
    void TearDown() override {
        korrin2d::HttpClient::destroyInstance();
        AppConfig::destroyInstance();
        AppConfig::setHostUrl(AppConfig::kDefaultHostUrl);
        peer.stop();
    }

    AppConfig* config() { return AppConfig::getInstance(); }
    std::string confJson() {
        return world.harness.store()->getStringForKey(AppConfig::kConfJsonKey, "<none>");
    }

    // A further call changes the answer for the same path, which lets DownloadResults serve a new
    // status and body for each case.
    void serve(int status, const std::string& body) {
        peers::PeerResponse answer;
        answer.status = status;
        answer.body = body;
        peer.setRoute("GET", AppConfig::kConfigPath, answer);
    }
    // Requests the configuration and waits for the answer.
    std::vector<int> download() {
        Recorder recorder;
        config()->requestAppConfig(&recorder);
        EXPECT_TRUE(world.harness.runUntil([&] { return !recorder.results.empty(); }));
        return recorder.results;
    }

    CoreTestWorld world;
    peers::HttpPeer peer;
};

TEST_F(AppConfigTest, EveryMemberReadsItsDefaultBeforeAnyDownload) {
    std::string out = "kept";
    EXPECT_FALSE(config()->hasDocument());
    EXPECT_EQ(AppConfigUtils::getAdSspType(), 0);
    // Network 1 reads "admob" ids, which are strings, so an absent one is a failure. Network 0
    // reads "adg" ids, which are ints, so an absent one takes the default 0 and succeeds with the
    // text "0".
    EXPECT_FALSE(AppConfigUtils::getAdId(1, 0, out));
    EXPECT_TRUE(AppConfigUtils::getAdId(0, 0, out));
    EXPECT_EQ(out, "0");
    EXPECT_FALSE(AppConfigUtils::getAdIdForHuewai(5, out));
    EXPECT_FALSE(AppConfigUtils::getAdmobAppId(out));
    EXPECT_FALSE(AppConfigUtils::getTrackingAdjustAppToken(out));
    EXPECT_EQ(AppConfigUtils::getIdAdmobOrAdxRectangle(), "");
    // -1 means that no network is chosen: without a document both weights read as 0, and there is
    // nothing to draw from.
    EXPECT_EQ(AppConfigUtils::getShowRectangleAd(), -1);
    EXPECT_EQ(AppConfigUtils::getShowStartupInterstitalAD(), -1);
    EXPECT_EQ(AppConfigUtils::getMaxMoviePlayCount(), 0);
    EXPECT_EQ(AppConfigUtils::getMaxPieceNum(), 0);
    EXPECT_EQ(AppConfigUtils::getLatestVersion(), 0);
    EXPECT_EQ(AppConfigUtils::getLocalPushMessageForNotJoinEvent(), "");
    EXPECT_EQ(config()->getString("ad"), nullptr);
    EXPECT_FALSE(config()->getBool("ad"));
    EXPECT_EQ(config()->getDouble("ad"), 0.0);
}

TEST_F(AppConfigTest, ReadsEveryMemberOfAnAcceptedConfiguration) {
    ASSERT_EQ(config()->acceptText(kFullConfig), APP_CONFIG_RESULT_OK);
    std::string out;
    EXPECT_EQ(AppConfigUtils::getAdSspType(), 1);
    ASSERT_TRUE(AppConfigUtils::getAdId(1, 0, out));
    EXPECT_EQ(out, "m-header");
    ASSERT_TRUE(AppConfigUtils::getAdId(0, 0, out));
    EXPECT_EQ(out, "12345");
    // An AdGeneration id written as a JSON string is not an int: its text is "0".
    ASSERT_TRUE(AppConfigUtils::getAdId(0, 1, out));
    EXPECT_EQ(out, "0");
    // Slots 5 and 6 are the ticket and side-story videos; this lookup takes their
    // "admob_for_huewai" member where getAdId() with network 1 takes "admob".
    ASSERT_TRUE(AppConfigUtils::getAdIdForHuewai(5, out));
    EXPECT_EQ(out, "h-video");
    ASSERT_TRUE(AppConfigUtils::getAdIdForHuewai(6, out));
    EXPECT_EQ(out, "h-side");
    ASSERT_TRUE(AppConfigUtils::getAdmobAppId(out));
    EXPECT_EQ(out, "m-app");
    ASSERT_TRUE(AppConfigUtils::getTrackingAdjustAppToken(out));
    EXPECT_EQ(out, "tok");
    EXPECT_EQ(AppConfigUtils::getIdAdmobOrAdxRectangle(), "m-rect");
    EXPECT_EQ(AppConfigUtils::getRectangleAdRatioForAdmob(), 2);
    EXPECT_EQ(AppConfigUtils::getRectangleAdRatioForAdgenaration(), 5);
    EXPECT_EQ(AppConfigUtils::getStartupInterstitalRatioForAdgenaration(), 4);
    EXPECT_TRUE(AppConfigUtils::isEnableStartupInterstitalOnlyAdgenaration());
    // The draw gives 0 for AdMob and 1 for AdGeneration, the reverse of the network numbers
    // getAdId() takes. Only AdGeneration has a weight here, 4, so the result doesn't depend on
    // chance.
    EXPECT_EQ(AppConfigUtils::getShowStartupInterstitalAD(), 1);
    EXPECT_EQ(AppConfigUtils::getMaxMoviePlayCount(), 3);
    EXPECT_EQ(AppConfigUtils::getSideStoryMaxMoviePlayCount(), 2);
    EXPECT_EQ(AppConfigUtils::getMaxPieceNum(), 9);
    EXPECT_EQ(AppConfigUtils::getLatestVersion(), 41);
    EXPECT_EQ(AppConfigUtils::getLocalPushMessageForNotJoinEvent(), "join us");
    EXPECT_EQ(AppConfigUtils::getTrackingAdjustEnvironment(), 1);
}

// Mistyped and out-of-range members, and paths through a non-object, read as their defaults.
TEST_F(AppConfigTest, MistypedAndOutOfRangeMembersGiveTheDefaults) {
    struct Case {
        const char* json;
        int latestVersion;
    };
    // Both ends of the int range are read, and one step beyond either gives 0. 3.0 and 3e0 are
    // whole in value but not written as integers, so they give 0 too, and keys match by exact
    // case. The lowest int is built as -2147483647 - 1 because 2147483648 alone doesn't fit an
    // int.
    const Case cases[] = {
        {R"({"latest_version": 7})", 7},
        {R"({"latest_version": -2147483648})", -2147483647 - 1},
        {R"({"latest_version": 2147483647})", 2147483647},
        {R"({"latest_version": 2147483648})", 0},
        {R"({"latest_version": -2147483649})", 0},
        {R"({"latest_version": 3.0})", 0},
        {R"({"latest_version": 3e0})", 0},
        {R"({"latest_version": "3"})", 0},
        {R"({"latest_version": true})", 0},
        {R"({"latest_version": null})", 0},
        {R"({"latest_version": [3]})", 0},
        {R"({"Latest_version": 3})", 0},
    };
    // Each accepted text replaces the whole document, so the 2147483647 of one case can't show
    // through where the next expects 0.
    for (const Case& c : cases) {
        ASSERT_EQ(config()->acceptText(c.json), APP_CONFIG_RESULT_OK) << c.json;
        EXPECT_EQ(AppConfigUtils::getLatestVersion(), c.latestVersion) << c.json;
    }

    // Here "v2" is a number and "piece" an array, so paths that go through them stop early and
    // give the default instead of failing.
    ASSERT_EQ(config()->acceptText(
                  R"({"ad": {"v2": 5, "rectangle_ad": {"admob": "2", "adgeneration": 1.5},
                      "id_admob_or_adx_rectangle": 12}, "piece": [], "tracking": {"adjust": {"app_token": 3}},
                      "flag": true, "ratio": 2.5, "whole": 2})"),
              APP_CONFIG_RESULT_OK);
    // A failed lookup must leave the caller's string untouched, which the marker text makes
    // visible.
    std::string out = "kept";
    EXPECT_EQ(AppConfigUtils::getAdSspType(), 0);
    EXPECT_FALSE(AppConfigUtils::getAdId(1, 0, out));
    EXPECT_EQ(out, "kept");
    EXPECT_EQ(AppConfigUtils::getRectangleAdRatioForAdmob(), 0);
    EXPECT_EQ(AppConfigUtils::getRectangleAdRatioForAdgenaration(), 0);
    EXPECT_EQ(AppConfigUtils::getIdAdmobOrAdxRectangle(), "");
    EXPECT_EQ(AppConfigUtils::getMaxPieceNum(), 0);
    EXPECT_FALSE(AppConfigUtils::getTrackingAdjustAppToken(out));
    EXPECT_TRUE(config()->getBool("flag"));
    // Conversion is strict in each direction: 2 is not taken as true, and below it is not taken as
    // a double either, whereas 2.5 is.
    EXPECT_FALSE(config()->getBool("whole"));
    EXPECT_EQ(config()->getDouble("ratio"), 2.5);
    EXPECT_EQ(config()->getDouble("whole"), 0.0);
    // The path goes two keys beyond "v2", which is the number 5 here; the walk ends at the first
    // value that is not an object.
    EXPECT_EQ(config()->getInt("ad", "v2", "ssp_type", "deeper"), 0);
}

TEST_F(AppConfigTest, AdIdsRefuseUnknownNetworksAndSlots) {
    ASSERT_EQ(config()->acceptText(kFullConfig), APP_CONFIG_RESULT_OK);
    struct Case {
        int network, slot;
        const char* message;
    };
    const Case cases[] = {{2, 0, "invalid sspType."},
                          {-1, 0, "invalid sspType."},
                          {1, 7, "invalid adType."},
                          {0, -1, "invalid adType."},
                          {1, 4, nullptr}};  // slot 4 has no "admob" here
    for (const Case& c : cases) {
        // Without clearing, a message logged by an earlier case would satisfy the check of a later
        // one.
        world.harness.log().clear();
        std::string out = "kept";
        EXPECT_FALSE(AppConfigUtils::getAdId(c.network, c.slot, out)) << c.network << "/" << c.slot;
        EXPECT_EQ(out, "kept");
        if (c.message != nullptr) {
            EXPECT_TRUE(world.logged(c.message)) << c.network << "/" << c.slot;
        }
    }
    std::string out = "kept";
    // Only the video slots 5 and 6 have such an id, so the neighbours on both sides are refused.
    EXPECT_FALSE(AppConfigUtils::getAdIdForHuewai(4, out));
    EXPECT_FALSE(AppConfigUtils::getAdIdForHuewai(7, out));
    EXPECT_EQ(out, "kept");
    EXPECT_TRUE(world.logged("invalid adType."));
}

TEST_F(AppConfigTest, RectangleNetworkFollowsTheWeights) {
    struct Case {
        int admob, adg;
        int expectAdmob, expectAdg, expectNone;  // out of 1000 draws; -1: about half
    };
    const Case cases[] = {
        {3, 0, 1000, 0, 0}, {0, 0, 0, 0, 1000}, {0, 4, 0, 1000, 0}, {-1, 0, 0, 0, 1000}, {1, 1, -1, -1, 0},
    };
    // A fixed seed repeats the same draws in each run on a given C library, so the even split
    // can't fail now and then.
    std::srand(7);
    for (const Case& c : cases) {
        ASSERT_EQ(config()->acceptText("{\"ad\":{\"rectangle_ad\":{\"admob\":" + std::to_string(c.admob) +
                                       ",\"adgeneration\":" + std::to_string(c.adg) + "}}}"),
                  APP_CONFIG_RESULT_OK);
        int seen[3] = {0, 0, 0};
        for (int i = 0; i < 1000; ++i) {
            const int pick = AppConfigUtils::getShowRectangleAd();
            ASSERT_GE(pick, -1);
            ASSERT_LE(pick, 1);
            // Shifts the pick -1, 0 or 1 to an index: seen[0] counts no network, seen[1] AdMob and
            // seen[2] AdGeneration.
            ++seen[pick + 1];
        }
        const std::string label = std::to_string(c.admob) + "/" + std::to_string(c.adg);
        EXPECT_EQ(seen[0], c.expectNone) << label;
        // With weights 1 and 1 about 500 draws each are expected. None may be empty, so two counts
        // above 400 also keep each of them below 600.
        if (c.expectAdmob < 0) {
            EXPECT_GT(seen[1], 400) << label;
            EXPECT_GT(seen[2], 400) << label;
        } else {
            EXPECT_EQ(seen[1], c.expectAdmob) << label;
            EXPECT_EQ(seen[2], c.expectAdg) << label;
        }
    }
    // The last case, 1 and 1, is still loaded; with both weights above 0 neither network is the
    // only one.
    EXPECT_FALSE(AppConfigUtils::isEnableRectangleAdOnlyAdmob());
    EXPECT_FALSE(AppConfigUtils::isEnableRectangleAdOnlyAdgenaration());
}

TEST_F(AppConfigTest, SelectIndexDrawsByWeight) {
    int none[] = {0, 0};
    // The weights -3 and 2 add up to -1, so nothing is drawn even though the second weight alone
    // is positive.
    int negative[] = {-3, 2};
    EXPECT_EQ(AppConfigUtils::selectIndex(none, 2), -1);
    EXPECT_EQ(AppConfigUtils::selectIndex(negative, 2), -1);
    EXPECT_EQ(AppConfigUtils::selectIndex(nullptr, 2), -1);
    // The weights add up to 4, so of 2000 draws about 500 fall on index 1 and 1500 on index 3; the
    // limits below leave 150 for chance. The zeros at the front and in the middle check that an
    // index without weight is skipped in either place.
    int weights[] = {0, 1, 0, 3};
    int seen[4] = {0, 0, 0, 0};
    std::srand(11);
    for (int i = 0; i < 2000; ++i) {
        const int pick = AppConfigUtils::selectIndex(weights, 4);
        ASSERT_GE(pick, 0);
        ASSERT_LT(pick, 4);
        ++seen[pick];
    }
    EXPECT_EQ(seen[0], 0);
    EXPECT_EQ(seen[2], 0);
    EXPECT_GT(seen[1], 350);
    EXPECT_GT(seen[3], 1350);
}

// Bodies as received in a 200 answer: what the trim lets through, and what is not one JSON object.
TEST_F(AppConfigTest, JudgesBodies) {
    // Builds bodies on both sides of the nesting limit: 63 opened objects around an innermost {}
    // make 64 levels, which pass, and one more wrapper makes 65, which don't. The body with 100000
    // levels goes far beyond, where a parser that recursed without a limit could run out of stack.
    std::string nested64, deep;
    for (int i = 0; i < 63; ++i)
        nested64 += "{\"a\":";
    nested64 += "{}" + std::string(63, '}');
    const std::string nested65 = "{\"a\":" + nested64 + "}";
    for (int i = 0; i < 100000; ++i)
        deep += "{\"a\":";
    deep += "1" + std::string(100000, '}');
    // The body is a std::string with its own length, because one case has a zero byte inside that
    // would end a C string early.
    struct Case {
        std::string body;
        int result;
    };
    // White space, semicolons and quotes are trimmed from the ends only, so text after the object
    // is refused. An escaped object in double quotes fails either way: whole, it is a JSON string,
    // and without the quotes its backslashes remain. The 9-byte case has a zero byte and a brace
    // after a complete object, so a zero byte must not count as the end. Malformed UTF-8 is
    // refused, including overlong forms and surrogates, while proper three- and four-byte
    // characters pass.
    const Case cases[] = {
        {R"({"latest_version":5})", APP_CONFIG_RESULT_OK},
        {"{\"latest_version\":5};\n", APP_CONFIG_RESULT_OK},
        {"'{\"latest_version\":5}'", APP_CONFIG_RESULT_OK},
        {"\n\t {\"latest_version\":5} \r\n", APP_CONFIG_RESULT_OK},
        {nested64, APP_CONFIG_RESULT_OK},
        {"{\"latest_version\":5} trailing", APP_CONFIG_RESULT_INVALID_DATA},
        {"{\"latest_version\":5}{}", APP_CONFIG_RESULT_INVALID_DATA},
        {R"("{\"latest_version\":5}")", APP_CONFIG_RESULT_INVALID_DATA},
        {"not json", APP_CONFIG_RESULT_INVALID_DATA},
        {"", APP_CONFIG_RESULT_INVALID_DATA},
        {" ;\n'\"", APP_CONFIG_RESULT_INVALID_DATA},
        {"{\"latest_version\":5", APP_CONFIG_RESULT_INVALID_DATA},
        {"[1, 2]", APP_CONFIG_RESULT_INVALID_DATA},
        {"42", APP_CONFIG_RESULT_INVALID_DATA},
        {"null", APP_CONFIG_RESULT_INVALID_DATA},
        {deep, APP_CONFIG_RESULT_INVALID_DATA},
        {std::string(100000, '['), APP_CONFIG_RESULT_INVALID_DATA},
        {nested65, APP_CONFIG_RESULT_INVALID_DATA},
        {std::string("{\"a\":1}\0{", 9), APP_CONFIG_RESULT_INVALID_DATA},
        {"{\"a\":\"\xff\"}", APP_CONFIG_RESULT_INVALID_DATA},
        // A UTF-8 sequence cut short by the end of the text (a fuzzed body read past its end before).
        {"{\"ad\":{\"@rt\":{\"w\xf2", APP_CONFIG_RESULT_INVALID_DATA},
        {"{\"a\":\"\xe3\x81", APP_CONFIG_RESULT_INVALID_DATA},
        {"{\"a\":\"\xc0\xaf\"}", APP_CONFIG_RESULT_INVALID_DATA},
        {"{\"a\":\"\xed\xa0\x80\"}", APP_CONFIG_RESULT_INVALID_DATA},
        {"{\"a\":\"\xe3\x81\x82\xf0\x9f\x98\x80\"}", APP_CONFIG_RESULT_OK},
        {"<html><body><h1>404 Not Found</h1></body></html>", APP_CONFIG_RESULT_INVALID_DATA},
    };
    int i = 0;
    for (const Case& c : cases) {
        // Starts each case from version 1, so that an unchanged document can be told from an
        // emptied one, which would read 0.
        ASSERT_EQ(config()->acceptText("{\"latest_version\": 1}"), APP_CONFIG_RESULT_OK);
        // Only the first 60 characters are printed, because the deepest body has about 600000.
        EXPECT_EQ(config()->acceptText(c.body), c.result) << "case " << i << ": " << c.body.substr(0, 60);
        // An invalid body leaves the configuration as it was.
        if (c.result != APP_CONFIG_RESULT_OK) {
            EXPECT_EQ(AppConfigUtils::getLatestVersion(), 1) << "case " << i;
            EXPECT_EQ(confJson(), "{\"latest_version\": 1}") << "case " << i;
        }
        ++i;
    }
}

TEST_F(AppConfigTest, StoresTheTrimmedTextOfAnAcceptedDownload) {
    serve(200, "'{\"latest_version\": 3}';\n");
    // Taken before the download, since only the increase counts: the accepted text has to be
    // flushed to the store, not just set in it.
    const int flushes = world.harness.store()->getFlushCount();
    EXPECT_EQ(download(), std::vector<int>{APP_CONFIG_RESULT_OK});
    EXPECT_EQ(AppConfigUtils::getLatestVersion(), 3);
    EXPECT_EQ(confJson(), "{\"latest_version\": 3}");
    EXPECT_GT(world.harness.store()->getFlushCount(), flushes);
    ASSERT_EQ(peer.receivedRequests().size(), 1u);
    EXPECT_EQ(peer.receivedRequests()[0].method, "GET");
    EXPECT_EQ(peer.receivedRequests()[0].path, "/quellbay/app/sorelune/conf/app_android.conf");
}

TEST_F(AppConfigTest, DownloadResults) {
    struct Case {
        int status;
        std::string body;
        int result;
    };
    // The accepted case comes last, because the failing ones expect version 0 and no stored text,
    // and nothing resets the configuration between cases. The 500 answer carries a valid object to
    // show that the status is judged before the body.
    const Case cases[] = {
        {404, "{}", APP_CONFIG_RESULT_DOWNLOAD_FAILED},
        {404, "<html>Not Found</html>", APP_CONFIG_RESULT_DOWNLOAD_FAILED},
        {500, "{\"latest_version\": 9}", APP_CONFIG_RESULT_DOWNLOAD_FAILED},
        {301, "", APP_CONFIG_RESULT_DOWNLOAD_FAILED},
        {200, "not json", APP_CONFIG_RESULT_INVALID_DATA},
        {200, "{\"latest_version\": 2}", APP_CONFIG_RESULT_OK},
    };
    for (const Case& c : cases) {
        serve(c.status, c.body);
        EXPECT_EQ(download(), std::vector<int>{c.result}) << c.status << " " << c.body;
        // Nothing but the accepted 200 replaces the document or "conf_json".
        EXPECT_EQ(AppConfigUtils::getLatestVersion(), c.result == APP_CONFIG_RESULT_OK ? 2 : 0);
        EXPECT_EQ(confJson(), c.result == APP_CONFIG_RESULT_OK ? c.body : "<none>");
    }

    // No answer at all: the host is gone.
    peer.stop();
    // The version stays 2 from the last case: a failed download leaves the accepted document in
    // use.
    EXPECT_EQ(download(), std::vector<int>{APP_CONFIG_RESULT_DOWNLOAD_FAILED});
    EXPECT_EQ(AppConfigUtils::getLatestVersion(), 2);
}

TEST_F(AppConfigTest, ANewerRequestTakesOverTheReceiver) {
    serve(200, "{}");
    Recorder first, second;
    config()->requestAppConfig(&first);
    config()->requestAppConfig(&second);
    // Both requests are answered, but the receiver is the one set last when the answers come in,
    // so the second gets two results and the first none.
    ASSERT_TRUE(world.harness.runUntil([&] { return second.results.size() == 2; }));
    EXPECT_TRUE(first.results.empty());

    // Without a receiver the answer is only kept.
    config()->requestAppConfig(nullptr);
    // No receiver can signal the answer here, so the wait is for the client to have no work left.
    // The empty object it brings still counts as a document.
    ASSERT_TRUE(world.harness.runUntil([] { return !korrin2d::HttpClient::hasPendingWork(); }));
    EXPECT_TRUE(config()->hasDocument());
}

// A screen waiting for the configuration is freed while the download is in flight: the answer is still
// kept (it needs no screen), and what it would tell the screen is dropped with a log line.
TEST_F(AppConfigTest, AReceiverFreedWhileTheDownloadIsInFlightIsSkipped) {
    serve(200, "{}");
    struct Screen : korrin2d::Node, AppConfigResultCallBack {
        void callback(_e_AppConfigResult_) override { ++*answers; }
        int* answers = nullptr;
    };
    int answers = 0;
    auto* screen = new Screen();
    screen->answers = &answers;
    config()->requestAppConfig(screen);
    // Frees the screen, whose only reference this was, before the world has run far enough to
    // deliver the answer.
    screen->release();
    ASSERT_TRUE(world.harness.runUntil([] { return !korrin2d::HttpClient::hasPendingWork(); }));
    EXPECT_EQ(answers, 0);
    EXPECT_TRUE(world.logged("AppConfig::callback dropped: its receiver was freed"));
    EXPECT_TRUE(config()->hasDocument());
}

// The sample configuration the local static-file host serves parses and sets every road of the game.
TEST_F(AppConfigTest, TheSampleConfigurationOfTheLocalHost) {
    // This URL takes the place of the peer's from SetUp(), so download() now fetches the
    // configuration from the file host.
    peers::StaticFileHost host(SORELUNE_SOURCE_DIR "/resources/peer");
    ASSERT_GT(host.start(), 0);
    AppConfig::setHostUrl(host.baseUrl());
    EXPECT_EQ(download(), std::vector<int>{APP_CONFIG_RESULT_OK});
    std::string out;
    for (int slot = 0; slot < AppConfigUtils::SLOT_COUNT; ++slot) {
        EXPECT_TRUE(AppConfigUtils::getAdId(1, slot, out)) << slot;
        ASSERT_TRUE(AppConfigUtils::getAdId(0, slot, out));
        // Network 0 succeeds even for an absent id, so only a text other than "0" proves that the
        // slot is filled.
        EXPECT_NE(out, "0") << slot;
    }
    EXPECT_TRUE(AppConfigUtils::getAdIdForHuewai(5, out));
    EXPECT_TRUE(AppConfigUtils::getAdmobAppId(out));
    EXPECT_NE(AppConfigUtils::getIdAdmobOrAdxRectangle(), "");
    EXPECT_NE(AppConfigUtils::getShowRectangleAd(), -1);
    EXPECT_GT(AppConfigUtils::getMaxMoviePlayCount(), 0);
    EXPECT_GT(AppConfigUtils::getMaxPieceNum(), 0);
    // Not above the simulated device's version code 1.
    EXPECT_EQ(AppConfigUtils::getLatestVersion(), 1);
    // The client is destroyed before its host stops, the same order TearDown() keeps for the peer.
    korrin2d::HttpClient::destroyInstance();
    host.stop();
}

}  // namespace
