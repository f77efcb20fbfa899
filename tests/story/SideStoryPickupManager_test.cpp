/*
 * Checks how the list of featured side stories is parsed, downloaded, kept and filtered by date.
 * The data tests feed single lines to the parser and ask whether a given day falls in the period.
 * The manager tests serve a real file from a temporary local host, send a request, step frames
 * until the callback is answered and then look at the held entries. They share singletons
 * (manager, clock, host URL), so each manager test starts with its own StoryWorld, and those that
 * download add a PickupHost after it.
 */
#include "story/SideStoryPickupManager.h"

#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "StoryWorld.h"
#include "core/AppConfig.h"
#include "korrin2d/network/HttpClient.h"
#include "peers/StaticFileHost.h"
#include "story/SideStoryPickupData.h"
#include "core/TimeManager.h"

namespace {

// Noon is the default hour, which keeps a case away from the midnight edges of its day. Fields not
// assigned here keep whatever __time_st gives them.
__time_st at(int year, int month, int day, int hour = 12) {
    __time_st t;
    t.year = year;
    t.month = month;
    t.day = day;
    t.hour = hour;
    return t;
}

// A line of the list, the times written as the time service writes them (Japan time).
const char* const kChristmasToNewYear = "1\tFri Dec 25 00:00:00 2026 JST\tTue Jan 05 23:59:59 2027 JST";

// Sets the synchronised clock so that its UTC breakdown shows the given device-local time.
void setClock(const __time_st& local) {
    // The braces zero the minutes and seconds. std::tm counts years from 1900 and months from 0,
    // so 2 January 2027 at noon becomes tm_year 127, tm_mon 0, tm_mday 2, tm_hour 12. timegm reads
    // these as UTC, so the zone of the test machine does not shift the result.
    std::tm t{};
    t.tm_year = local.year - 1900;
    t.tm_mon = local.month - 1;
    t.tm_mday = local.day;
    t.tm_hour = local.hour;
    TimeManager::getInstance()->callback(nullptr, static_cast<double>(timegm(&t)));
}

class Callback : public SideStoryPickupResponseCallback {
public:
    void onSideStoryPickupGetResult(bool ok) override { results.push_back(ok); }
    std::vector<bool> results;
};

// The static-file host over a data folder of its own, holding the list under its real path.
class PickupHost {
public:
    PickupHost() {
        // mkdtemp writes the generated name over the X characters, so this has to be a writable
        // array and not a pointer to a literal.
        char pattern[] = "/tmp/pickup_host_XXXXXX";
        dir_ = mkdtemp(pattern);
        host_ = std::make_unique<peers::StaticFileHost>(dir_);
        EXPECT_GT(host_->start(), 0);
        // The old URL is saved before it is replaced, and the destructor puts it back, so a test
        // may change the URL again without affecting the next one.
        saved_ = AppConfig::getHostUrl();
        AppConfig::setHostUrl(host_->baseUrl());
    }
    ~PickupHost() {
        host_->stop();
        AppConfig::setHostUrl(saved_);
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }
    void writeList(const std::string& text) {
        // The two parts are joined as plain text with no separator added; the parent folders are
        // created on demand because the temporary folder starts out empty.
        const std::filesystem::path file = dir_ + SideStoryPickupManager::kPickupPath;
        std::filesystem::create_directories(file.parent_path());
        // The temporary stream truncates any earlier list and is closed at the end of the
        // statement, so the whole text is on disk before a request can follow.
        std::ofstream(file, std::ios::binary) << text;
    }
    void removeList() { std::filesystem::remove(dir_ + SideStoryPickupManager::kPickupPath); }

private:
    std::string dir_;
    std::string saved_;
    std::unique_ptr<peers::StaticFileHost> host_;
};

// Sends the request and steps frames until its answer has been handled.
void fetch(StoryWorld& world, Callback& callback) {
    // Waits for one more result than before, whatever its value, so a failed answer ends the wait
    // too. A failing ASSERT here leaves only this helper; the calling test goes on.
    const size_t before = callback.results.size();
    SideStoryPickupManager::getInstance()->request(&callback);
    ASSERT_TRUE(world.harness.runUntil([&] { return callback.results.size() > before; }));
}

}  // namespace

TEST(SideStoryPickupData, PeriodsAcrossTheYearEnd) {
    struct Case {
        const char* line;
        __time_st now;
        bool featured;
    };
    // Only month and day decide when both ends are given. December 25 to January 5 wraps round the
    // year end, so December 30 and January 2 are inside while January 6 and December 20 are
    // outside, and the same holds in 2030 and 2031. A missing start or end leaves that side of the
    // period open.
    const Case cases[] = {
        {kChristmasToNewYear, at(2026, 12, 30), true},
        {kChristmasToNewYear, at(2027, 1, 2), true},
        {kChristmasToNewYear, at(2027, 1, 6), false},
        {kChristmasToNewYear, at(2026, 12, 20), false},
        {kChristmasToNewYear, at(2030, 12, 31), true},  // the period repeats every year
        {kChristmasToNewYear, at(2031, 1, 3), true},
        {"1\tMon Mar 01 00:00:00 2027 JST\tWed Mar 31 00:00:00 2027 JST", at(2028, 3, 15), true},
        {"1\tMon Mar 01 00:00:00 2027 JST\tWed Mar 31 00:00:00 2027 JST", at(2028, 4, 15), false},
        {"1\tMon Mar 01 00:00:00 2027 JST\tWed Mar 31 00:00:00 2027 JST", at(2028, 2, 15), false},
        {"1\t\tWed Mar 31 00:00:00 2027 JST", at(2027, 1, 2), true},  // no start: featured at once
        {"1\t\tWed Mar 31 00:00:00 2027 JST", at(2027, 4, 2), false},
        {"1\tMon Mar 01 00:00:00 2027 JST\t", at(2027, 12, 2), true},  // no end
        {"1\tMon Mar 01 00:00:00 2027 JST\t", at(2027, 2, 2), false},
        {"2\t\t", at(2027, 2, 2), true},
        {"3", at(2027, 2, 2), true},  // too few fields: side 0 without a period
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message()
                     << k.line << " at " << k.now.year << "-" << k.now.month << "-" << k.now.day);
        SideStoryPickupData* data = SideStoryPickupData::parse(k.line);
        EXPECT_EQ(data->isEnable(k.now), k.featured);
        data->release();
    }
}

TEST(SideStoryPickupData, ParseFieldsAndCopy) {
    SideStoryPickupData* data = SideStoryPickupData::parse("2\t\tWed Mar 31 00:00:00 2027 JST\textra");
    // Story numbers in the text count from 1 and the field counts from 0, so "2" is read as 1. The
    // fourth field is ignored.
    EXPECT_EQ(data->side, 1);
    // A day below 1 marks a time that was not given; toString shows such a time as 0.
    EXPECT_LT(data->start.day, 1);
    EXPECT_GE(data->end.day, 1);
    EXPECT_EQ(data->toString(), "side[1],[0]=>[" + std::to_string(parseTime(data->end)) + "]");

    SideStoryPickupData* few = SideStoryPickupData::parse("4\tMon Mar 01 00:00:00 2027 JST");
    // Two fields are too few, so the whole line is discarded: neither the number 4 nor the valid
    // start time is kept.
    EXPECT_EQ(few->side, 0);
    EXPECT_LT(few->start.day, 1);
    EXPECT_LT(few->end.day, 1);
    EXPECT_EQ(few->toString(), "side[0],[0]=>[0]");

    // The destination comes first: the entry that had only defaults takes over the side and the
    // end time of the other.
    SideStoryPickupData::copy(few, data);
    EXPECT_EQ(few->side, 1);
    EXPECT_EQ(few->end.month, data->end.month);
    EXPECT_EQ(few->end.day, data->end.day);
    few->release();
    data->release();
}

TEST(SideStoryPickupManager, ReadsTheListUpToItsFirstEmptyLine) {
    StoryWorld world;
    PickupHost host;
    // The comment line and the line of blanks are skipped, and the spaces around the second entry
    // are trimmed. The truly empty line ends the reading, so the entry for 3 is not taken and two
    // entries remain.
    host.writeList(std::string("# featured side stories\n") + kChristmasToNewYear +
                   "\n   \n  2\t\tWed Mar 31 00:00:00 2027 JST  \n\n3\t\t\n");
    Callback callback;
    auto* manager = SideStoryPickupManager::getInstance();
    EXPECT_FALSE(manager->isExistData());
    EXPECT_FALSE(manager->isRequestNow());
    fetch(world, callback);
    EXPECT_EQ(callback.results, std::vector<bool>{true});
    EXPECT_TRUE(manager->isExistData());
    ASSERT_EQ(manager->getEntries().size(), 2u);
    EXPECT_EQ(manager->getEntries()[0]->side, 0);
    EXPECT_EQ(manager->getEntries()[1]->side, 1);

    // A second answer adds its entries to those held.
    host.writeList("1\t\t\n");
    fetch(world, callback);
    EXPECT_EQ(manager->getEntries().size(), 3u);
}

TEST(SideStoryPickupManager, FailedAnswersLeaveTheListAlone) {
    StoryWorld world;
    PickupHost host;
    Callback callback;
    auto* manager = SideStoryPickupManager::getInstance();
    fetch(world, callback);  // 404: no list on the host
    EXPECT_EQ(callback.results, std::vector<bool>{false});
    EXPECT_FALSE(manager->isExistData());
    EXPECT_TRUE(manager->getEntries().empty());

    host.writeList("1\t\t\n");
    fetch(world, callback);
    host.removeList();
    fetch(world, callback);
    EXPECT_EQ(callback.results, (std::vector<bool>{false, true, false}));
    // The entry comes from the successful answer in the middle; the 404 after it neither clears
    // the list nor resets isExistData.
    EXPECT_EQ(manager->getEntries().size(), 1u);
    EXPECT_TRUE(manager->isExistData());

    // No host at all: no answer.
    AppConfig::setHostUrl("http://127.0.0.1:1");
    // A refused connection still calls back, with false, so fetch() does not run into its time
    // limit.
    fetch(world, callback);
    EXPECT_EQ(callback.results.back(), false);
    EXPECT_EQ(manager->getEntries().size(), 1u);
}

// The screen waiting for the featured side stories is freed while the list is in flight: the list is still
// read (it needs no screen) and the screen's answer is dropped with a log line.
TEST(SideStoryPickupManager, ACallbackFreedWhileTheListIsInFlightIsSkipped) {
    StoryWorld world;
    PickupHost host;
    host.writeList("1\t\t\n");
    // The counter lives outside the screen, so it can be read after the screen has been freed.
    struct Screen : korrin2d::Node, SideStoryPickupResponseCallback {
        void onSideStoryPickupGetResult(bool) override { ++*answers; }
        int* answers = nullptr;
    };
    int answers = 0;
    auto* screen = new Screen();
    screen->answers = &answers;
    auto* manager = SideStoryPickupManager::getInstance();
    manager->request(screen);
    screen->release();
    // Waits for the network work to finish instead of using fetch(), which would wait for an
    // answer that does not come.
    ASSERT_TRUE(world.harness.runUntil([] { return !korrin2d::HttpClient::hasPendingWork(); }));
    EXPECT_EQ(answers, 0);
    EXPECT_TRUE(world.harness.log().contains(
        "SideStoryPickupManager::onDownloadCallBack dropped: its receiver was freed"));
    EXPECT_EQ(manager->getEntries().size(), 1u);
}

TEST(SideStoryPickupManager, AnAnswerWithoutDataLinesStillSucceeds) {
    StoryWorld world;
    PickupHost host;
    host.writeList("# nothing featured\n\n1\t\t\n");
    Callback callback;
    fetch(world, callback);
    EXPECT_EQ(callback.results, std::vector<bool>{true});
    // isExistData tells that a list was read, not that it has entries: the empty second line stops
    // the reading before the entry for 1.
    EXPECT_TRUE(SideStoryPickupManager::getInstance()->isExistData());
    EXPECT_TRUE(SideStoryPickupManager::getInstance()->getEntries().empty());

    // Nothing held: the caller's list is not touched.
    SideStoryPickupData* mine = SideStoryPickupData::create();
    std::vector<SideStoryPickupData*> list{mine};
    EXPECT_FALSE(SideStoryPickupManager::getInstance()->getSideStoryPickupList(list));
    EXPECT_EQ(list.size(), 1u);
    mine->release();
}

TEST(SideStoryPickupManager, FeaturedNowFollowsTheSynchronisedClock) {
    StoryWorld world;
    PickupHost host;
    host.writeList(std::string(kChristmasToNewYear) +
                   "\n2\tMon Mar 01 00:00:00 2027 JST\tWed Mar 31 00:00:00 2027 JST\n3\t\t\n");
    Callback callback;
    fetch(world, callback);
    auto* manager = SideStoryPickupManager::getInstance();

    std::vector<SideStoryPickupData*> list;
    setClock(at(2027, 1, 2));
    // January 2 is inside the first period and outside the March one; the third entry has no
    // period and is featured on both dates.
    EXPECT_TRUE(manager->getSideStoryPickupList(list));
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0]->side, 0);
    EXPECT_EQ(list[1]->side, 2);

    setClock(at(2027, 3, 15));
    EXPECT_TRUE(manager->getSideStoryPickupList(list));
    // The same vector is passed again and holds two entries, not four, so a successful call
    // replaces its former content.
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0]->side, 1);
    EXPECT_EQ(list[1]->side, 2);
}

TEST(SideStoryPickupManager, NothingFeaturedWithoutARequest) {
    StoryWorld world;
    std::vector<SideStoryPickupData*> list;
    EXPECT_FALSE(SideStoryPickupManager::getInstance()->getSideStoryPickupList(list));
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(SideStoryPickupManager::getUrl(),
              AppConfig::getHostUrl() + "/app/sorelune/conf/sidestory_pickup_data.txt");
}
