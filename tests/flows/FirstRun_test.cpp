// The first-run road in the system world on a fresh writable folder with the local peers, played by the
// autoplay player: the screens and popups passed, the Java calls made, and the whole store after the road
// against tests/flows/expected/first-run.txt; then the same road restarted in the middle.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "autoplay/Player.h"
#include "harness/StoreTable.h"
#include "harness/SystemWorld.h"
#include "java/JavaHost.h"
#include "korrin2d/director/Director.h"
#include "korrin2d/director/Transition.h"
#include "korrin2d/platform/JavaBridge.h"
#include "korrin2d/network/HttpClient.h"
#include "korrin2d/scheduler/Scheduler.h"

namespace {

using testing_support::StoreEntry;
using testing_support::StoreTable;
using testing_support::SystemWorld;

const std::string kSource = SORELUNE_SOURCE_DIR;
const std::string kExpected = kSource + "/tests/flows/expected/first-run.txt";
constexpr int64_t kJapanSeconds = 9 * 3600;

std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// --- the store table's rules -------------------------------------------------------------------------

// The seconds of a time text in Japan time, as the time service ("Wed Apr  1 09:00:03 2026 JST") or the
// consent record ("nil Apr 1 9:00:04 2026 JST") write it; false when it is neither.
bool japanTextSeconds(const std::string& text, int64_t& epoch) {
    static const std::regex form(R"(^\w{3} (\w{3}) +(\d{1,2}) (\d{1,2}):(\d{2}):(\d{2}) (\d{4}) JST$)");
    static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    std::smatch m;
    if (!std::regex_match(text, m, form))
        return false;
    int month = -1;
    for (int i = 0; i < 12; ++i)
        if (m[1] == kMonths[i])
            month = i;
    if (month < 0)
        return false;
    struct tm fields = {};
    fields.tm_year = std::stoi(m[6]) - 1900;
    fields.tm_mon = month;
    fields.tm_mday = std::stoi(m[2]);
    fields.tm_hour = std::stoi(m[3]);
    fields.tm_min = std::stoi(m[4]);
    fields.tm_sec = std::stoi(m[5]);
    epoch = static_cast<int64_t>(timegm(&fields)) - kJapanSeconds;
    return true;
}

// The rules of first-run.txt; times must fall within the road: from `start` to the device clock now.
void addRules(StoreTable& table, SystemWorld& world, int64_t start) {
    auto window = [&world, start](std::string& expected) {
        const int64_t end = world.clock().now();
        expected = "a time of the road, " + std::to_string(start) + " to " + std::to_string(end) + " s";
        return std::make_pair(start, end);
    };
    auto textInRoad = [window](const StoreEntry& e, std::string& expected) {
        const auto [from, to] = window(expected);
        int64_t at = 0;
        return japanTextSeconds(e.value, at) && at >= from && at <= to;
    };
    table.addRule("time-text-in-road", [textInRoad](const StoreEntry& e, const std::string&,
                                                    std::string& want) { return textInRoad(e, want); });
    table.addRule("time-text-in-road-or-empty",
                  [textInRoad](const StoreEntry& e, const std::string&, std::string& want) {
                      const bool ok = e.value.empty() || textInRoad(e, want);
                      want = "\"\" or " + want;
                      return ok;
                  });
    // Seconds of the Japan-time fields read as UTC (the day test's local-shifted seconds).
    table.addRule("local-seconds-in-road",
                  [window](const StoreEntry& e, const std::string&, std::string& want) {
                      const auto [from, to] = window(want);
                      want += " (+9 h)";
                      const int64_t at = std::atoll(e.value.c_str()) - kJapanSeconds;
                      return at >= from && at <= to;
                  });
    // The text of a file the static-file host serves, as stored (without its trailing line breaks).
    table.addRule("served-file", [](const StoreEntry& e, const std::string& path, std::string& want) {
        std::string text = readText(kSource + "/resources/peer" + path);
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
            text.pop_back();
        want = "the text of " + path;
        return !text.empty() && e.value == text;
    });
}

// --- the road ---------------------------------------------------------------------------------------

// What a stretch of the road passed: screens by class in order, popups as "Class: text".
struct Passed {
    std::vector<std::string> screens;
    std::vector<std::string> popups;
};

bool inTransition() {
    return dynamic_cast<korrin2d::TransitionScene*>(korrin2d::Director::getInstance()->getRunningScene()) !=
           nullptr;
}

Passed passedBy(const autoplay::Player& player) {
    Passed passed;
    passed.screens = player.screens();
    for (const autoplay::Passed& p : player.popups())
        passed.popups.push_back(p.text.empty() ? p.className : p.className + ": " + p.text);
    return passed;
}

// The first-run road played by the player from wherever the world is: to its end, or until `stopAt` is the
// running screen and has been for `secondsOn` of game time (then the road is left unfinished). False when it
// does not get there.
bool play(SystemWorld& world, Passed& passed, const std::string& stopAt = "", double secondsOn = 0) {
    std::ostringstream out;
    autoplay::Player player("first-run", world, out);
    bool stopped = false;
    double on = 0;
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (player.status() == autoplay::Player::Status::Running && std::chrono::steady_clock::now() < limit) {
        world.step();
        player.afterFrame(testing_support::kFrame);
        if (!stopAt.empty() && world.harness().runningScreen() == stopAt && !inTransition()) {
            on += testing_support::kFrame;
            if (on >= secondsOn) {
                stopped = true;
                break;
            }
        }
        // Work on other threads (the peers, the Java part's answers) gets wall time to arrive.
        if (autoplay::Player::otherThreadsBusy())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    passed = passedBy(player);
    if (stopAt.empty() ? player.status() == autoplay::Player::Status::Passed : stopped)
        return true;
    ADD_FAILURE() << "the road did not get " << (stopAt.empty() ? "home" : "to " + stopAt) << ": "
                  << player.failure() << "\n"
                  << out.str();
    return false;
}

StoreTable firstRunTable(SystemWorld& world, int64_t start, const std::string& extra = "") {
    StoreTable table;
    addRules(table, world, start);
    std::string error;
    EXPECT_TRUE(table.load(kExpected, &error)) << error;
    if (!extra.empty()) {
        EXPECT_TRUE(table.add(extra, &error)) << error;
    }
    return table;
}

size_t javaCalls(const std::string& classPath, const std::string& method) {
    return korrin2d::JavaBridge::getInstance()->recordedCalls(classPath, method).size();
}

size_t requests(SystemWorld& world, const std::string& path) {
    return world.peers().staticFileHost().receivedRequests("GET", path).size();
}

const char* const kPrivacy = "jp/co/velnari/privacysettings/PrivacySettingsBridge";
const char* const kTracking = "jp/co/velnari/tracking/AdbrixBridge";
const char* const kActivity = "jp/co/velnari/game/MainActivity";
const char* const kPacks[] = {"/quellbay/app/sorelune/packs/sorelune_en_1.zip",
                              "/quellbay/app/sorelune/packs/sorelune_hd_1.zip"};
const std::vector<std::string> kFreshScreens = {"SplashScene",  "LangSelectScene", "StartPageScene",
                                                "OpeningScene", "IntroScene",      "StoryScene",
                                                "HowtoScene",   "TitleScene"};

}  // namespace

TEST(FirstRunRoad, AFreshInstallPlaysToHomeWithTheExpectedStore) {
    SystemWorld world;
    const int64_t start = world.clock().now();
    ASSERT_TRUE(world.boot());
    Passed passed;
    ASSERT_TRUE(play(world, passed));
    world.runFor(3.0);

    EXPECT_EQ(passed.screens, kFreshScreens);
    EXPECT_EQ(
        passed.popups,
        (std::vector<std::string>{
            "LangChangePopup: Switch to\nEnglish?",
            "LangChangeFinishPopup: The language is now\nEnglish.",
            "TermsOfServicePopup: Privacy policy",
            "PopupModalLayer: You have finished the prologue.\nTake a look at how to play,\nthen enjoy your "
            "romance♪",
        }));
    // The review popup waits for a later day.
    EXPECT_EQ(world.harness().findByClassName("ReviewPopup"), nullptr);

    // The Java part: the language list once, consent and the attribution start once each, the return
    // reminder pending.
    EXPECT_EQ(javaCalls(kActivity, "showSelectLangListView"), 1u);
    EXPECT_EQ(javaCalls(kPrivacy, "consentPrivacyPolicy"), 1u);
    EXPECT_EQ(javaCalls(kTracking, "initialize"), 1u);
    EXPECT_EQ(javaCalls(kActivity, "playOpeningMovie"), 1u);
    EXPECT_EQ(world.java().activity().state().localPushes.count("push_app_return"), 1u);
    for (const char* pack : kPacks)
        EXPECT_EQ(requests(world, pack), 1u) << pack;

    EXPECT_EQ(firstRunTable(world, start).compare(StoreTable::readStore()), "");
}

// The same road with French and German picked from the Java part's language list: the popups speak the
// picked language from the language choice on, and the store is the English one under that language's keys.
TEST(FirstRunRoad, InFrenchAndGermanThePopupsSpeakThePickedLanguage) {
    struct Case {
        int language;
        const char* folder;
        std::vector<std::string> popups;
    };
    // The two popups of the language choice come before the picked language takes effect.
    const Case cases[] = {
        {3,
         "fr",
         {"LangChangePopup: Switch to\nFrançais?", "LangChangeFinishPopup: The language is now\nFrançais.",
          "TermsOfServicePopup: Politique de confidentialité",
          "PopupModalLayer: Le prologue est terminé.\nDécouvre comment jouer,\npuis savoure ta romance♪"}},
        {4,
         "de",
         {"LangChangePopup: Switch to\nDeutsch?", "LangChangeFinishPopup: The language is now\nDeutsch.",
          "TermsOfServicePopup: Datenschutzerklärung",
          "PopupModalLayer: Der Prolog ist zu Ende.\nSieh dir an, wie das Spiel geht,\nund genieß deine "
          "Romanze♪"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        testing_support::SystemWorldOptions options;
        options.settings = "language_pick = " + std::to_string(c.language) + "\n";
        SystemWorld world(options);
        const int64_t start = world.clock().now();
        ASSERT_TRUE(world.boot());
        Passed passed;
        ASSERT_TRUE(play(world, passed));
        world.runFor(1.0);
        EXPECT_EQ(passed.screens, kFreshScreens);
        EXPECT_EQ(passed.popups, c.popups);

        std::string text = readText(kExpected);
        text = std::regex_replace(text, std::regex("_en( +)"), std::string("_") + c.folder + "$1");
        text = std::regex_replace(text, std::regex("selected_language +int +0"),
                                  "selected_language int " + std::to_string(c.language));
        // The first launch's version-up marks the policy of the language it started in (English) as never
        // consented.
        text += "last_privacy_policy_version_en int 0\n";
        StoreTable table;
        addRules(table, world, start);
        std::string error;
        ASSERT_TRUE(table.parse(text, &error)) << error;
        EXPECT_EQ(table.compare(StoreTable::readStore()), "");
    }
}

// A restart in the middle of the road: the next launch goes on from where the store says (a first run is
// complete only once the prologue is over, so until then it comes back to name entry; the consent and the
// packs are kept), nothing is fetched or counted twice, and the store ends as after an uninterrupted road.
TEST(FirstRunRoad, RestartedInTheMiddleTheRoadGoesOnFromWhereTheStoreSays) {
    const std::vector<std::string> toNameEntry = {"SplashScene", "StartPageScene", "OpeningScene",
                                                  "IntroScene",  "StoryScene",     "HowtoScene",
                                                  "TitleScene"};
    struct Case {
        const char* name;
        const char* stopAt;
        double secondsOn;
        std::vector<std::string> screensAfter;
    };
    const Case cases[] = {
        {"after the consent", "OpeningScene", 0, toNameEntry},
        {"after the packs", "IntroScene", 0, toNameEntry},
        {"after the name", "StoryScene", 0, toNameEntry},
        {"inside the prologue", "StoryScene", 1.5, toNameEntry},
        {"on the how-to screen",
         "HowtoScene",
         0,
         {"SplashScene", "StartPageScene", "OpeningScene", "TitleScene"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SystemWorld world;
        const int64_t start = world.clock().now();
        ASSERT_TRUE(world.boot());
        Passed before;
        ASSERT_TRUE(play(world, before, c.stopAt, c.secondsOn));
        world.runFor(0.5);
        ASSERT_TRUE(world.restart());
        Passed after;
        ASSERT_TRUE(play(world, after))
            << testing::PrintToString(after.screens) << testing::PrintToString(after.popups);
        world.runFor(1.0);

        EXPECT_EQ(after.screens, c.screensAfter);
        // Consent was given before the restart: the next start page shows its start-up notice instead.
        EXPECT_EQ(std::count_if(after.popups.begin(), after.popups.end(),
                                [](const std::string& p) { return p.rfind("TermsOfServicePopup", 0) == 0; }),
                  0);
        EXPECT_NE(std::find_if(after.popups.begin(), after.popups.end(),
                               [](const std::string& p) { return p.rfind("ImportantNoticePopup", 0) == 0; }),
                  after.popups.end());
        for (const char* pack : kPacks)
            EXPECT_EQ(requests(world, pack), 1u) << pack;
        // The notice closed unticked is remembered; the rest is the store of an uninterrupted road.
        EXPECT_EQ(firstRunTable(world, start, "is_show_container_guidance bool true\n")
                      .compare(StoreTable::readStore()),
                  "");
    }
}
