/*
 * Checks how a downloaded list of apps, one record per line with platform, package and end time,
 * decides whether an app is announced. The first fixture parses single records under a fixed
 * device clock. The second serves the list from a local HTTP peer: serve() sets the body,
 * synchronise() lets the first time answer fetch it, and download() asks for it again. The body
 * has to be set before synchronise(), because that call already starts the fetch. Host URL, Java
 * host and HTTP client are shared by the process, so TearDown resets them.
 */
#include "core/NewAppTitleManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HostSettings.h"
#include "TimeTestWorld.h"
#include "core/TimeManager.h"
#include "java/JavaHost.h"
#include "korrin2d/files/FileUtils.h"
#include "korrin2d/network/HttpClient.h"
#include "peers/HttpPeer.h"
#include "peers/StaticFileHost.h"

namespace {

constexpr int kJapan = 9 * 3600;
constexpr const char* kOwnPackage = "jp.co.velnari.lirae.games.sorelune";

// Static because request() is given the plain function recordResult, which has no object to keep
// its result in.
std::vector<bool> s_results;
void recordResult(bool result) {
    s_results.push_back(result);
}

class NewAppTitleDataTest : public ::testing::Test {
protected:
    void SetUp() override {
        korrin2d::Device::setClock(korrin2d::Device::fixedClock(utcSeconds(2026, 12, 1), kJapan));
    }
    void TearDown() override { korrin2d::Device::reset(); }
};

// The time service and the list on local peers, the shipped strings files, the simulated Java part.
class NewAppTitleManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        s_results.clear();
        time.putDeviceAt(utcSeconds(2026, 12, 1), kJapan);
        // Midnight UTC is 09:00 on 21 December in Japan, so the synchronised clock starts there,
        // 20 days ahead of the device's own clock.
        time.service.setEpochSeconds(utcSeconds(2026, 12, 21));
        ASSERT_GT(lists.start(), 0);
        AppConfig::setHostUrl(lists.baseUrl());
        javahost::JavaHost::getInstance()->install(host::HostSettings(),
                                                   korrin2d::FileUtils::getInstance()->getWritablePath());
        // In minutes, while kJapan is in seconds: 32400 / 60 = 540.
        NtpManager::timezone_diff = kJapan / 60;
    }
    void TearDown() override {
        javahost::JavaHost::getInstance()->uninstall();
        korrin2d::HttpClient::destroyInstance();
        lists.stop();
        AppConfig::setHostUrl(AppConfig::kDefaultHostUrl);
    }

    void serve(const std::string& body, int status = 200) {
        peers::PeerResponse answer;
        answer.status = status;
        answer.body = body;
        lists.setRoute("GET", NewAppTitleManager::kListPath, answer);
    }
    // The first time answer of the process, which starts the list.
    void synchronise() {
        TimeManager::getInstance();
        ASSERT_TRUE(time.world.harness.runUntil(
            [&] { return time.world.logged("NewAppTitleManager::onDownloadCallBack result="); }, 30.0));
    }
    bool download() {
        s_results.clear();
        NewAppTitleManager::getInstance()->request(recordResult);
        EXPECT_TRUE(time.world.harness.runUntil([] { return !s_results.empty(); }));
        return !s_results.empty() && s_results[0];
    }
    // Puts the synchronised clock at a device-local time.
    void setClock(int year, int month, int day) {
        // Hands the manager an answer without any request. The seconds are the local wall clock
        // read as if it were UTC, here noon of that day.
        TimeManager::getInstance()->callback(nullptr, static_cast<double>(utcSeconds(year, month, day, 12)));
    }
    size_t records() { return NewAppTitleManager::getInstance()->getList().size(); }
    bool announced() { return NewAppTitleManager::getInstance()->isExistNewAppTitle(); }

    TimeTestWorld time{CoreTestWorld::Resources::Sample};
    peers::HttpPeer lists;
};

}  // namespace

TEST_F(NewAppTitleDataTest, AnnouncesAnotherAndroidAppUntilItsTime) {
    NewAppTitleData* data = NewAppTitleData::parse("android,jp.example.other,Mon Dec 21 09:00:00 2026 JST,x");
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->m_until, timeSt(2026, 12, 21, 9, 0, 0));
    EXPECT_TRUE(data->isNewAppTarget(kOwnPackage, timeSt(2026, 12, 21, 9, 0, 0)));  // exactly now
    EXPECT_TRUE(data->isNewAppTarget(kOwnPackage, timeSt(2025, 1, 1)));
    EXPECT_FALSE(data->isNewAppTarget(kOwnPackage, timeSt(2026, 12, 21, 9, 0, 1)));
    EXPECT_FALSE(data->isNewAppTarget("jp.example.other", timeSt(2025, 1, 1)));  // this app itself
    // 09:00 JST less nine hours is 00:00 UTC, the value in the text form. The fourth field of the
    // input is gone.
    EXPECT_EQ(data->toString(), "android,jp.example.other," + std::to_string(utcSeconds(2026, 12, 21)));
    data->release();

    data = NewAppTitleData::parse("ios,jp.example.other,Mon Dec 21 09:00:00 2026 JST");
    EXPECT_FALSE(data->isNewAppTarget(kOwnPackage, timeSt(2025, 1, 1)));
    data->release();

    // Two fields: a time of all zeros, which never counts.
    data = NewAppTitleData::parse("android,jp.example.other");
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->m_until, timeSt(0, 0, 0));
    EXPECT_FALSE(data->isNewAppTarget(kOwnPackage, timeSt(1970, 1, 2)));
    data->release();

    EXPECT_EQ(NewAppTitleData::parse("android"), nullptr);
}

TEST_F(NewAppTitleManagerTest, TheFirstTimeAnswerLoadsTheListOnce) {
    // Five lines give four records, as the # line is left out. Only the last can announce: the
    // first names this app itself, the second ended in 2018 and the third is for ios. The blanks
    // around the last one must be dropped for android to match.
    serve(
        "# platform,package,until\n"
        "android,jp.co.velnari.lirae.games.sorelune,Tue Dec 31 23:59:59 2030 JST\n"
        "android,jp.example.old,Sat Mar 31 23:59:59 2018 JST\n"
        "ios,jp.example.next,Sun Jan 31 23:59:59 2027 JST\n"
        "  android,jp.example.next,Sun Jan 10 23:59:59 2027 JST  \n");
    synchronise();
    EXPECT_EQ(records(), 4u);
    EXPECT_EQ(lists.receivedRequests().size(), 1u);
    EXPECT_TRUE(announced());

    setClock(2027, 1, 11);  // past the last day of the announcement
    // The records for this app and for ios still run past 11 January, yet neither counts.
    EXPECT_FALSE(announced());
    EXPECT_EQ(lists.receivedRequests().size(), 1u);
}

TEST_F(NewAppTitleManagerTest, DownloadsAppendAndABadLineEmptiesTheList) {
    serve("android,jp.example.next,Sun Jan 10 23:59:59 2027 JST\n");
    synchronise();
    ASSERT_EQ(records(), 1u);

    EXPECT_TRUE(download());
    EXPECT_EQ(records(), 2u);

    // The body would parse, so the status 500 alone makes the download fail, and both records
    // stay.
    serve("android,jp.example.other,Sun Jan 10 23:59:59 2027 JST\n", 500);
    EXPECT_FALSE(download());
    EXPECT_EQ(records(), 2u);

    serve("android,jp.example.other,Sun Jan 10 23:59:59 2027 JST\n\nnot a record\n");
    EXPECT_TRUE(download());  // the empty line ends the list before the bad one
    EXPECT_EQ(records(), 3u);

    // The good first line does not survive either: one unreadable line drops it together with the
    // three records held from earlier downloads.
    serve("android,jp.example.other,Sun Jan 10 23:59:59 2027 JST\nnot a record\n");
    EXPECT_FALSE(download());
    EXPECT_EQ(records(), 0u);
    EXPECT_FALSE(announced());
}

TEST_F(NewAppTitleManagerTest, TheSampleListOfTheStaticFileHostAnnouncesAnApp) {
    peers::StaticFileHost host(std::string(SORELUNE_SOURCE_DIR) + "/resources/peer");
    ASSERT_GT(host.start(), 0);
    AppConfig::setHostUrl(host.baseUrl());
    synchronise();
    EXPECT_FALSE(NewAppTitleManager::getInstance()->getList().empty());
    EXPECT_TRUE(announced());
    // The host is local to this test and gone by TearDown, so the client is destroyed here before
    // the host stops, in the order TearDown uses.
    korrin2d::HttpClient::destroyInstance();
    host.stop();
}
