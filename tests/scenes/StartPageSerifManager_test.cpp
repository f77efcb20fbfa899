/*
 * Downloads line files from a local HTTP server through StartPageSerifManager and checks how they
 * are parsed, filtered by date and chosen from. The fixture sets a fixed Japan time; download()
 * serves a body, sends the request and runs frames until the callback, after which texts() reads
 * the whole stored list and candidates() just the lines valid at that time. The manager keeps its
 * list between downloads, so resetProcess() comes before a case that must start clean. The last
 * test parses single lines without a server.
 */
#include "scenes/StartPageSerifManager.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "core/CoreTestWorld.h"
#include "korrin2d/base/ProcessState.h"
#include "korrin2d/network/HttpClient.h"
#include "peers/HttpPeer.h"

namespace {

// Collects the answers in a list, so that no callback (empty) differs from a failed one (false),
// and notes whether the manager still counts the request as running while it calls back.
struct Results : StartPageSerifResponseCallback {
    void onStartPageSerifGetResult(bool ok) override {
        results.push_back(ok);
        requestNowInside = StartPageSerifManager::getInstance()->isRequestNow();
    }
    std::vector<bool> results;
    bool requestNowInside = false;
};

// 2026-12-21 09:30:00 in Japan time.
constexpr long kNow = 1797813000;
constexpr const char* kPath = "/startpage_serif.txt";

class StartPageSerifManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetProcess();
        ASSERT_GT(peer.start(), 0);
    }
    // A fresh process on a device in Japan whose clock stands at kNow.
    void resetProcess() {
        if (world.harness.isBooted()) {
            // An ASSERT leaves only this helper, so after a failed restart the test is marked as
            // failed but the caller goes on.
            ASSERT_TRUE(world.harness.restart());
        }
        // kNow is 00:30:00 in UTC; the offset of 9 * 3600 seconds makes the device read 09:30:00.
        korrin2d::Device::setClock(korrin2d::Device::fixedClock(kNow, 9 * 3600));
        // Hands the time manager the same moment, already shifted to Japan time, as if a time
        // request had been answered.
        TimeManager::getInstance()->callback(nullptr, static_cast<double>(kNow + kJapanOffsetSeconds));
    }
    void TearDown() override {
        // The client goes before the server, so that no transfer is left open against a stopped
        // peer.
        korrin2d::HttpClient::destroyInstance();
        peer.stop();
    }
    StartPageSerifManager* manager() { return StartPageSerifManager::getInstance(); }

    bool download(const std::string& body, int status = 200) {
        peers::PeerResponse answer;
        answer.status = status;
        answer.body = body;
        peer.setRoute("GET", kPath, answer);
        Results results;
        // The request is given the address of a local object, so the frames below have to run
        // until the callback has come.
        manager()->request((peer.baseUrl() + kPath).c_str(), &results);
        EXPECT_TRUE(manager()->isRequestNow());
        EXPECT_TRUE(world.harness.runUntil([&] { return !results.results.empty(); }));
        // The running flag is still set inside the callback and clear once the wait is over.
        EXPECT_TRUE(results.requestNowInside);
        EXPECT_FALSE(manager()->isRequestNow());
        return !results.results.empty() && results.results[0];
    }
    std::vector<std::string> texts() {
        std::vector<std::string> out;
        for (const StartPageSerifData* data : manager()->getList()) {
            out.push_back(data->text);
        }
        return out;
    }
    // The lines offered at kNow: the synchronised clock is pinned again, since the frames spent waiting for
    // the download (behind the time request in the one network queue) moved it on.
    std::vector<std::string> candidates() {
        TimeManager::getInstance()->callback(nullptr, static_cast<double>(kNow + kJapanOffsetSeconds));
        std::vector<StartPageSerifData*> list;
        manager()->getStartPageSerifList(list);
        std::vector<std::string> out;
        for (const StartPageSerifData* data : list) {
            out.push_back(data->text);
        }
        return out;
    }

    peers::HttpPeer peer;
    CoreTestWorld world;
};

// Ten fields parted by tabs: type, start x, three more numbers, move time, begin, end, text and
// link. An empty begin or end leaves that side open. The caller adds the line ends.
std::string line(int type, const std::string& begin, const std::string& end, const std::string& text) {
    return std::to_string(type) + "\t10\t20\t30\t40\t1.5\t" + begin + "\t" + end + "\t" + text +
           "\thttp://x/";
}

}  // namespace

TEST_F(StartPageSerifManagerTest, ReadsTheFileByTheListRules) {
    // An empty line ends the reading, so b is lost in the first case, while a line of blanks is
    // passed over. The line with the numbers 0 to 4 has five fields, one too few, and still counts
    // as a record with empty text.
    const struct {
        const char* name;
        std::string body;
        std::vector<std::string> texts;
    } files[] = {
        {"empty line ends", "# c\n" + line(0, "", "", "a") + "\n\n" + line(1, "", "", "b") + "\n", {"a"}},
        {"blanks trimmed", "   " + line(0, "", "", "a") + "   \n   \n" + line(0, "", "", "b"), {"a", "b"}},
        {"short line is an empty record", "0\t1\t2\t3\t4\n" + line(0, "", "", "a"), {"", "a"}},
        {"CR kept in the last field", line(0, "", "", "a") + "\r\n", {"a"}},
        {"no final LF", line(0, "", "", "a\\nb"), {"a\nb"}},
    };
    for (const auto& f : files) {
        SCOPED_TRACE(f.name);
        resetProcess();
        EXPECT_TRUE(download(f.body));
        EXPECT_EQ(texts(), f.texts);
        EXPECT_TRUE(manager()->isExistData());
    }
    resetProcess();
    EXPECT_TRUE(download(line(0, "", "", "a") + "\r\n"));
    // The CR ends up in the link, the last field, where the comparison of texts above cannot show
    // it.
    EXPECT_EQ(manager()->getList()[0]->link, "http://x/\r");
}

TEST_F(StartPageSerifManagerTest, AFailedAnswerStoresNothing) {
    EXPECT_FALSE(download(line(0, "", "", "a"), 500));
    EXPECT_FALSE(manager()->isExistData());
    EXPECT_TRUE(manager()->getList().empty());
    StartPageSerifData out;
    out.text = "kept";
    // With nothing stored the call answers false and leaves the caller's record as it was.
    EXPECT_FALSE(manager()->getStartPageSerif(out));
    EXPECT_EQ(out.text, "kept");
    // A 200 without any line is data all the same.
    EXPECT_TRUE(download("# only a comment\n"));
    EXPECT_TRUE(manager()->isExistData());
}

TEST_F(StartPageSerifManagerTest, SpecialLinesWinAndBoundsAreInclusive) {
    const std::string now = "Mon Dec 21 09:30:00 2026 JST";
    const std::string past = "Sun Dec 20 09:30:00 2026 JST";
    const std::string later = "Tue Dec 22 09:30:00 2026 JST";
    // At 09:30:00 d1 has no bounds and d2 begins and ends in this very second, so both count. The
    // type 2 line ended a second earlier, and once expired it no longer pushes the ordinary lines
    // aside.
    EXPECT_TRUE(download(line(0, "", "", "d1") + "\n" + line(0, now, now, "d2") + "\n" +
                         line(2, past, "Mon Dec 21 09:29:59 2026 JST", "over") + "\n" +
                         line(0, later, "", "not yet")));
    EXPECT_EQ(candidates(), (std::vector<std::string>{"d1", "d2"}));

    resetProcess();
    EXPECT_TRUE(download(line(0, "", "", "d1") + "\n" + line(2, now, later, "special") + "\n" +
                         line(0, "", "", "d2")));
    EXPECT_EQ(candidates(), (std::vector<std::string>{"special"}));
    StartPageSerifData out;
    // The pick is random, so a single draw could hit the special line by luck.
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(manager()->getStartPageSerif(out));
        EXPECT_EQ(out.text, "special");
    }
}

TEST_F(StartPageSerifManagerTest, TheChoiceIsTheSeededGeneratorsRemainder) {
    EXPECT_TRUE(download(line(0, "", "", "a") + "\n" + line(0, "", "", "b") + "\n" + line(0, "", "", "c")));
    // Reads the first number after the seed, then sets the seed again so the manager draws the
    // same one. A remainder of 0, 1 or 2 means a, b or c; another rand() call in between would
    // break the match.
    std::srand(42);
    const int r = std::rand();
    std::srand(42);
    StartPageSerifData out;
    ASSERT_TRUE(manager()->getStartPageSerif(out));
    EXPECT_EQ(out.text, std::string(1, static_cast<char>('a' + r % 3)));
    EXPECT_EQ(out.startX, 10);
    EXPECT_FLOAT_EQ(out.moveTime, 1.5f);
}

TEST(StartPageSerifData, ParsesFieldsSafely) {
    // Two fields are too few and give a zero record; six are enough. Numbers skip leading blanks
    // and stop at the first character that does not fit, so 7x is 7 and 2.5s is 2.5. The type of
    // twenty digits is held at 2147483647, and an eleventh field is ignored.
    const struct {
        std::string line;
        int type, startX;
        float moveTime;
        std::string text, link;
    } cases[] = {
        {"5\t6", 0, 0, 0.0f, "", ""},
        {"1\t2\t3\t4\t5\t0.25", 1, 2, 0.25f, "", ""},
        {"  7x\t -3\t3\t4\t5\t 2.5s\t\t\tt", 7, -3, 2.5f, "t", ""},
        {"99999999999999999999\t+4\t3\t4\t5\t1\t\t\ta\\nb\\n\tl\textra", 2147483647, 4, 1.0f, "a\nb\n", "l"},
        {"\t\t\t\t\t", 0, 0, 0.0f, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        StartPageSerifData* data = StartPageSerifData::parse(c.line);
        EXPECT_EQ(data->type, c.type);
        EXPECT_EQ(data->startX, c.startX);
        EXPECT_FLOAT_EQ(data->moveTime, c.moveTime);
        EXPECT_EQ(data->text, c.text);
        EXPECT_EQ(data->link, c.link);
        // parse() hands over one reference, given back by release() below. The copy starts with a
        // count of its own and lives on the stack, so it must not be released.
        EXPECT_EQ(data->getReferenceCount(), 1u);
        StartPageSerifData copy(*data);
        EXPECT_EQ(copy.text, data->text);
        EXPECT_EQ(copy.getReferenceCount(), 1u);
        data->release();
    }
}
