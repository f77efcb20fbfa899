/*
 * Checks that process-wide state is torn down and comes back at its first-use values. Two short
 * tests drive ProcessState directly with named teardowns. The table test scans the engine and game
 * sources for singletons and static flags, demands a row for every name found, then makes each
 * row's state, restarts once and asks the rows whether they are fresh again. The last test
 * restarts a busy system ten times and compares threads, observers and pending work. Both restart
 * tests point the managers at a silent loopback port and put the default hosts back at the end.
 */
#include "korrin2d/base/ProcessState.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using korrin2d::ProcessState;

TEST(ProcessState, TearsDownInReverseOrderOfRegistrationAndForgets) {
    // The registry is shared by the whole process, so anything registered earlier is torn down
    // first and the test starts from an empty one.
    ProcessState::reset();
    std::vector<std::string> order;
    ProcessState::registerTeardown("first", [&] { order.push_back("first"); });
    ProcessState::registerTeardown("second", [&] { order.push_back("second"); });
    EXPECT_TRUE(ProcessState::isRegistered("first"));
    // Read just before the reset, because the counter goes up by one with each reset and its
    // absolute value depends on what ran before.
    const unsigned int generation = ProcessState::generation();
    ProcessState::reset();
    EXPECT_EQ(order, (std::vector<std::string>{"second", "first"}));
    EXPECT_TRUE(ProcessState::registered().empty());
    EXPECT_EQ(ProcessState::generation(), generation + 1);
    // The teardowns were forgotten by the first reset, so a second one runs nothing and the list
    // stays at two entries.
    ProcessState::reset();
    EXPECT_EQ(order.size(), 2u);
}

TEST(ProcessState, StateRecreatedByATeardownIsTornDownInTheSameReset) {
    ProcessState::reset();
    int recreatedTeardowns = 0;
    // The "late" teardown registers another one while the reset is already running. The reset must
    // go on until the registry is empty; a single pass over the entries it started with would
    // leave "recreated" behind.
    ProcessState::registerTeardown(
        "late", [&] { ProcessState::registerTeardown("recreated", [&] { ++recreatedTeardowns; }); });
    ProcessState::reset();
    EXPECT_EQ(recreatedTeardowns, 1);
    EXPECT_TRUE(ProcessState::registered().empty());
}

// --- every singleton of the engine and the system, against the sources -------------------------------------

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include "ad/AdInterstitalViewController.h"
#include "ad/AdManager.h"
#include "ad/SideStoryMovieAdController.h"
#include "ad/Provider.h"
#include "ad/Status.h"
#include "ad/SideStoryAdConfig.h"
#include "ad/SideStoryMovieAdConfirmPopup.h"
#include "core/AppConfig.h"
#include "core/AudioManager.h"
#include "core/DataTable.h"
#include "core/LanguageManager.h"
#include "core/NewAppTitleManager.h"
#include "core/NtpManager.h"
#include "core/PopupModalLayer.h"
#include "core/ReviewMsgManager.h"
#include "core/TimeManager.h"
#include "core/bridge/CommonBridge.h"
#include "harness/Harness.h"
#include "korrin2d/audio/AudioEngine.h"
#include "korrin2d/base/AutoreleasePool.h"
#include "korrin2d/base/WeakRef.h"
#include "korrin2d/director/Director.h"
#include "korrin2d/director/GLView.h"
#include "korrin2d/events/NotificationCenter.h"
#include "korrin2d/files/FileUtils.h"
#include "korrin2d/files/TextureCache.h"
#include "korrin2d/network/HttpClient.h"
#include "korrin2d/network/HttpRequest.h"
#include "korrin2d/platform/Device.h"
#include "korrin2d/platform/JavaBridge.h"
#include "korrin2d/platform/WebViewOverlay.h"
#include "korrin2d/scene/Node.h"
#include "korrin2d/scene/Scene.h"
#include "korrin2d/scheduler/Scheduler.h"
#include "korrin2d/script/LuaEngine.h"
#include "korrin2d/script/LuaStack.h"
#include "korrin2d/storage/UserDefault.h"
#include "download/InImageDLManager.h"
#include "download/SImageDLManager.h"
#include "scenes/OpeningScene.h"
#include "story/EventManager.h"
#include "story/RecoveryTimeManager.h"
#include "story/SideStoryPickupManager.h"
#include "story/SideStoryScene.h"
#include "story/SideStoryTicketPieceManager.h"
#include "story/TicketManager.h"
#include "story/TicketPieceManager.h"
#include "scenes/OpeningScene.h"
#include "scenes/StartPageScene.h"
#include "scenes/StartPageSerifManager.h"
#include "story/BonusStoryConfig.h"
#include "story/StoryGroupConfig.h"
#include "story/StoryScene.h"
#include "support/ReviewManager.h"
#include "takeover/TakeoverScene.h"
#include "support/ContactScene.h"
#include "support/ReviewPopup.h"
#include "support/TermsOfServicePopup.h"
#include "takeover/TakeoverManager.h"
#include "takeover/TakeoverNetwork.h"

namespace {

namespace fs = std::filesystem;
using namespace korrin2d;

// The process-wide state the sources declare: the class of every getInstance(), every class served by the
// ad core's one-instance base, the type of every function-local static object, and every static flag of a
// class given a value at load.
std::set<std::string> processStateInSources() {
    // Matches a definition such as "Director* Director::getInstance() {". The second group, the
    // class before the colons, is the name kept.
    const std::regex getInstance(R"((\w+)\s*\*\s*(\w+)::getInstance\(\)\s*\{)");
    // Matches "class Provider : public Tools::Singleton<" and keeps Provider, without a namespace,
    // which is why the table lists "Provider" and "Status" for the Ad classes.
    const std::regex served(R"(class\s+(\w+)\s*:\s*public\s+Tools::Singleton<)");
    // Needs leading space and a type that starts with a capital, so "    static Registry
    // registry;" gives Registry, while "static const int table" is passed over.
    const std::regex localStatic(
        R"(^\s+static\s+([A-Z][\w:]*)\s*\*?\s*(?:const\s+)?\w+\s*(?:=\s*new\b|=\s*nullptr|;|\{))");
    // Matches only at the start of a line, where a static member is defined: "bool
    // StartPageScene::isFront = true;" gives "StartPageScene::isFront". The last part of the
    // pattern keeps out a comparison with "==".
    const std::regex flag(R"(^(?:bool|int|double|float)\s+(\w+::\w+)\s*=[^=])");
    std::set<std::string> found;
    for (const char* root : {"engine/src", "engine/include", "Classes"}) {
        for (const auto& entry : fs::recursive_directory_iterator(fs::path(SORELUNE_SOURCE_DIR) / root)) {
            const std::string ext = entry.path().extension().string();
            if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h"))
                continue;
            std::ifstream in(entry.path());
            std::string line;
            // Patterns are tried on one line at a time, so a declaration has to fit on a single
            // line to be found.
            while (std::getline(in, line)) {
                const size_t text = line.find_first_not_of(" \t");
                // Skips blank lines and lines that begin with a line comment, so a commented-out
                // singleton does not demand a row.
                if (text == std::string::npos || line.compare(text, 2, "//") == 0)
                    continue;
                std::smatch m;
                if (std::regex_search(line, m, getInstance))
                    found.insert(m[2]);
                if (std::regex_search(line, m, served))
                    found.insert(m[1]);
                // Looked for in .cpp files only, since in a header an indented static can just as
                // well be a member declaration. ProcessStateOnce is left out by name, so a local
                // static of that type needs no row.
                if (ext == ".cpp" && std::regex_search(line, m, localStatic) && m[1] != "ProcessStateOnce")
                    found.insert(m[1]);
                if (std::regex_search(line, m, flag))
                    found.insert(m[1]);
            }
        }
    }
    // A set, so a class found in several files or by several patterns is reported once.
    return found;
}

// Linux lists one directory per live thread of the process under /proc/self/task, so the count
// includes the calling thread. Only differences between two counts mean anything.
size_t threadCount() {
    size_t n = 0;
    for (const auto& entry : fs::directory_iterator("/proc/self/task")) {
        (void)entry;
        ++n;
    }
    return n;
}

// A loopback port that takes connections and never answers: requests to it stay in flight.
class SilentPort {
public:
    SilentPort() {
        _fd = ::socket(AF_INET, SOCK_STREAM, 0);
        // Zeroed, so the port is 0 and the system picks a free one when the socket is bound. That
        // lets tests run side by side without agreeing on a port.
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(_fd, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        ::listen(_fd, 16);
        // Asks the socket which port it was given; this has to follow the bind, and the answer
        // comes in network byte order.
        socklen_t size = sizeof(address);
        ::getsockname(_fd, reinterpret_cast<sockaddr*>(&address), &size);
        _port = ntohs(address.sin_port);
    }
    // The port answers nothing but must stay open while requests are pending: once it is closed,
    // new connections are refused and requests fail instead of hanging.
    ~SilentPort() { ::close(_fd); }
    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(_port) + path;
    }

private:
    int _fd = -1;
    int _port = 0;
};

// A node that counts the calls it gets as notification observer and timer target, and that can
// stand as the target of an HTTP request.
class Probe : public Node {
public:
    static Probe* create() {
        auto* p = new Probe();
        p->init();
        // The caller gets no reference of its own. A test that needs the probe after the pool
        // drains must retain it; the rows that want to see it freed do not.
        p->autorelease();
        return p;
    }
    void onNotice(Ref*) { ++notices; }
    void tick(float) { ++ticks; }
    void onAnswer(HttpClient*, HttpResponse*) { ++answers; }
    int notices = 0, ticks = 0, answers = 0;
};

// One piece of process state, or one exemption. A row with a null make is skipped when state is
// made, and one with a null fresh is skipped after the restart; its sources still count as
// covered. The name must be the exact string given to registerTeardown, because isRegistered()
// looks it up. A fresh check may call getInstance() and so build the new process's instance.
struct Row {
    const char* name;                  // as registered with the process state ("" for an exemption)
    std::vector<const char*> sources;  // what the source scan finds for it
    std::function<void()> make;        // makes it and moves it off its first-use state
    std::function<bool()> fresh;       // after a restart: its first-use state is back
    const char* exemption = nullptr;   // why it is no process state to reset
};

}  // namespace

TEST(ProcessState, EverySingletonInTheSourcesRegistersAndComesBackFreshAfterARestart) {
    testing_support::Harness h;
    ASSERT_TRUE(h.boot());
    SilentPort silent;
    // The managers' requests go to the silent port and stay in flight.
    AppConfig::setHostUrl(silent.url(""));
    NtpManager::setTimeServiceHost(silent.url(""));
    // Taken after boot but before any row has run, so workers started by the rows, such as those
    // for HTTP or ads, must have ended by the time the count is compared.
    const size_t baseThreads = threadCount();

    // Kept across the restart to look at what the old process left.
    WeakRef<Node> pooled;
    Probe* observer = nullptr;
    Probe* ticker = nullptr;
    WeakRef<Node> httpTarget;

    // The lambdas capture the locals above by reference and run later, first all the make
    // functions in table order, then all the fresh ones.
    const std::vector<Row> rows = {
        {"Director",
         {"Director"},
         [&] {
             // Retained, so its address is still valid as the lookup key in the fresh check, and a
             // timer that survived by mistake would not be hidden by the death of its target.
             ticker = Probe::create();
             ticker->retain();
             Director::getInstance()->getScheduler()->schedule([&](float) { ++ticker->ticks; }, ticker, 0,
                                                               false, "probe");
         },
         [&] { return !Director::getInstance()->getScheduler()->isScheduled("probe", ticker); }},
        {"AutoreleasePool",
         {"AutoreleasePool"},
         [&] { pooled = Probe::create(); },
         [&] { return pooled.expired(); }},
        {"NotificationCenter",
         {"NotificationCenter"},
         [&] {
             // Kept alive on purpose: the centre skips freed observers, so only a living one can
             // show that its registration is really gone.
             observer = Probe::create();
             observer->retain();
             NotificationCenter::getInstance()->addObserver(observer, callfuncO_selector(Probe::onNotice),
                                                            "probe", nullptr);
         },
         [&] { return NotificationCenter::getInstance()->getObserverCount("probe") == 0; }},
        {"FileUtils",
         {"FileUtils"},
         [] { FileUtils::getInstance()->addSearchPath("probe"); },
         [] { return FileUtils::getInstance()->getSearchPaths().empty(); }},
        {"UserDefault",
         {"UserDefault"},
         [] { UserDefault::getInstance()->setIntegerForKey("probe", 1); },
         [] { return true; }},
        {"HttpClient",
         {"HttpClient"},
         [&] {
             // Not retained here, so once the pool has drained only the request in flight can hold
             // the target. The weak reference expiring shows that the restart dropped the request
             // and its hold on the target.
             Probe* target = Probe::create();
             httpTarget = target;
             HttpRequest* request = HttpRequest::create();
             request->setUrl(silent.url("/probe"));
             request->setResponseCallback(target, httpresponse_selector(Probe::onAnswer));
             HttpClient::getInstance()->send(request);
         },
         [&] { return !HttpClient::hasPendingWork() && httpTarget.expired(); }},
        {"TextureCache", {"TextureCache"}, [] { TextureCache::getInstance(); }, [] { return true; }},
        {"LuaEngine",
         {"LuaEngine"},
         [] { LuaEngine::getInstance()->getLuaStack()->executeString("probe = 1"); },
         [] {
             // Reading a global pushes its value, or nil when it is unknown. The result is taken
             // before the pop, and the pop leaves the stack as it was found.
             lua_State* L = LuaEngine::getInstance()->getLuaStack()->getLuaState();
             lua_getglobal(L, "probe");
             const bool gone = lua_isnil(L, -1);
             lua_pop(L, 1);
             return gone;
         }},
        {"AudioEngine",
         {"AudioEngine"},
         [] { AudioEngine::getInstance()->playEffect("probe.mp3"); },
         [] { return AudioEngine::getInstance()->getEvents().empty(); }},
        {"JavaBridge",
         {"JavaBridge"},
         [] {
             JavaBridge::getInstance()->setRecording(true);
             JavaBridge::getInstance()->registerMethod("probe/Probe", "m", "()V",
                                                       [](const auto&) { return JavaValue(); });
         },
         [] { return !JavaBridge::getInstance()->hasClass("probe/Probe"); }},
        {"WebViewOverlay",
         {"WebViewOverlayRegistry"},
         [] { WebViewOverlay::create(); },
         [] { return WebViewOverlay::getLiveViews().empty(); }},
        {"Device",
         {},
         [] { Device::setClock(Device::fixedClock(1000, 0)); },
         [] { return Device::isSystemClock(); }},
        {"AppConfig",
         {"AppConfig"},
         [] { AppConfig::getInstance()->acceptText(R"({"probe":7})"); },
         [] { return AppConfig::getInstance()->getInt({"probe"}) == 0; }},
        {"AudioManager", {"AudioManager"}, [] { AudioManager::getInstance(); }, [] { return true; }},
        {"DataTable", {"DataTable"}, [] { DataTable::getInstance(); }, [] { return true; }},
        {"LanguageManager", {"LanguageManager"}, [] { LanguageManager::getInstance(); }, [] { return true; }},
        {"NewAppTitleManager",
         {"NewAppTitleManager"},
         [] { NewAppTitleManager::getInstance(); },
         [] { return true; }},
        {"ReviewMsgManager",
         {"ReviewMsgManager"},
         [] { ReviewMsgManager::getInstance(); },
         [] { return true; }},
        {"TimeManager",
         {"TimeManager"},
         [] { TimeManager::getInstance(); },
         [] {
             // Counts without calling TimeManager::getInstance(), so a registration found here
             // cannot come from this check itself.
             return NotificationCenter::getInstance()->getObserverCount(TimeManager::kForegroundEvent) == 0;
         }},
        {"NtpManager::timezone_diff",
         {"NtpManager::timezone_diff"},
         [] {
             // Registers the teardown first, then moves the value. The restart has to bring back
             // 540 from 0.
             NtpManager::keepTimezoneForProcess();
             NtpManager::timezone_diff = 0;
         },
         [] { return NtpManager::timezone_diff == 540; }},
        {"CommonBridge flags",
         {"CommonBridge::isBackground", "CommonBridge::isStopBGM"},
         [] {
             // The flags are plain statics, so the row asks for their teardown to be registered
             // and then sets both to the opposite of their first-use values, true and false.
             CommonBridge::keepFlagsForProcess();
             CommonBridge::isBackground = false;
             CommonBridge::isStopBGM = true;
         },
         [] { return CommonBridge::isBackground && !CommonBridge::isStopBGM; }},
        {"EventManager", {"EventManager"}, [] { EventManager::getInstance(); }, [] { return true; }},
        {"SideStoryPickupManager",
         {"SideStoryPickupManager"},
         [] { SideStoryPickupManager::getInstance(); },
         [] { return true; }},
        {"TicketManager", {"TicketManager"}, [] { TicketManager::getInstance(); }, [] { return true; }},
        {"TicketPieceManager",
         {"TicketPieceManager"},
         [] { TicketPieceManager::getInstance(); },
         [] { return true; }},
        {"RecoveryTimeManager",
         {"RecoveryTimeManager"},
         [] { RecoveryTimeManager::getInstance(); },
         [] { return true; }},
        {"SideStoryTicketPieceManager",
         {"SideStoryTicketPieceManager"},
         [] { SideStoryTicketPieceManager::getInstance(); },
         [] { return true; }},
        {"StoryGroupConfig",
         {"StoryGroupConfig"},
         [] { StoryGroupConfig::getInstance(); },
         [] { return true; }},
        {"AdManager",
         {"AdManager"},
         [] { AdManager::getInstance(); },
         [] {
             // As with TimeManager, the manager is not made here, so the count shows only what the
             // restart left.
             return NotificationCenter::getInstance()->getObserverCount(AdManager::kForegroundEvent) == 0;
         }},
        {"Ad::Provider",
         {"Provider"},
         [] { Tools::Singleton<Ad::Provider>::shared()->initialize(10); },
         [] { return !Tools::Singleton<Ad::Provider>::shared()->isInitialized(); }},
        {"Ad::Status",
         {"Status"},
         [] { Tools::Singleton<Ad::Status>::shared()->update(Ad::HeaderBanner, Ad::AdStatus(1)); },
         [] { return Tools::Singleton<Ad::Status>::shared()->get(Ad::HeaderBanner) == Ad::AdStatus(-1); }},
        {"AdInterstitalViewController",
         {"AdInterstitalViewController"},
         [] { AdInterstitalViewController::getInstance(); },
         [] { return true; }},
        {"",
         {"LangSelectScene::selected_lang", "LangSelectScene::req_update_lang"},
         nullptr,
         nullptr,
         "registered by the screen itself when it is made (tested with the screen)"},
        {"ReviewManager",
         {"ReviewManager"},
         [] { ReviewManager::getInstance(); },
         [] { return ReviewManager::instance == nullptr; }},
        {"SideStoryMovieAdController",
         {"SideStoryMovieAdController"},
         [] { SideStoryMovieAdController::getInstance(); },
         [] { return true; }},
        {"ReviewPopup::is_dismiss",
         {"ReviewPopup::is_dismiss"},
         [] { ReviewPopup::requestDismiss(); },
         [] { return !ReviewPopup::is_dismiss; }},
        {"ContactScene::is_front",
         {"ContactScene::is_front"},
         [] { ContactScene::create(); },
         [] { return !ContactScene::is_front; }},
        {"OpeningScene::isMovieEnd",
         {"OpeningScene::isMovieEnd", "OpeningScene::dotCount"},
         [] {
             OpeningScene::onOpeningMovieEnd();
             // The first-use value is 0, so 3 makes a missed reset visible.
             OpeningScene::dotCount = 3;
         },
         [] { return !OpeningScene::isMovieEnd && OpeningScene::dotCount == 0; }},
        {"SImageDLManager",
         {"SImageDLManager"},
         [] { SImageDLManager::getInstance()->downloadData(); },
         [] {
             // getInstance() may build a new manager here; a run number above 0 would mean that
             // the old one, which had started a download, was still in place.
             return SImageDLManager::getInstance()->getRunNumber() == 0 &&
                    SImageDLManager::getInstance()->getDLStatus() == DL_STATUS_IDLE;
         }},
        {"InImageDLManager",
         {"InImageDLManager"},
         [] { InImageDLManager::getInstance()->downloadData(); },
         [] {
             // The same check for the other download manager, which has its own idle constant.
             return InImageDLManager::getInstance()->getRunNumber() == 0 &&
                    InImageDLManager::getInstance()->getDLStatus() == INI_DL_STATUS_IDLE;
         }},
        {"",
         {"AlbumStillDetailScene::isShowPopup", "SideStoryAlbumStillDetailScene::isShowPopup"},
         nullptr,
         nullptr,
         "registered by the screen itself when it is made (tested with the screen)"},
        {"SideStoryAdConfig::pieceTable",
         {"SideStoryAdConfig::pieceTable"},
         [] {
             // Static, so the array is still valid after the lambda returns, whatever
             // usePieceTable() keeps of it. The first entry is 5 and the rest are 0, while the
             // fresh check expects 0 for the first story.
             static const int table[SideStoryAdConfig::kPieceTableSize] = {5};
             SideStoryAdConfig::usePieceTable(table);
         },
         [] { return SideStoryAdConfig::getMaxPieceNum(0, SIDE_STORY_ID_0, 1) == 0; }},
        {"SideStoryMovieAdConfirmPopup::chara_img_no",
         {"SideStoryMovieAdConfirmPopup::chara_img_no"},
         [] {
             SideStoryMovieAdConfirmPopup::createCharaImgNo();
             // Set after the call above, so the value the restart must undo is known to be 9 and
             // not the expected 1.
             SideStoryMovieAdConfirmPopup::chara_img_no = 9;
         },
         [] { return SideStoryMovieAdConfirmPopup::chara_img_no == 1; }},
        {"",
         {"MovieAdConfirmPopup::chara_img_no"},
         nullptr,
         nullptr,
         "registered by the popup itself when it draws a character (tested with the popup)"},
        {"StartPageScene",
         {"StartPageScene::isFirstLoad", "StartPageScene::isFront"},
         [] {
             // Making the screen registers the teardown of its flags; changing them first would
             // leave the row without a registration. Both are then set to false, the opposite of
             // what the fresh check expects.
             StartPageScene::create();
             StartPageScene::isFirstLoad = false;
             StartPageScene::isFront = false;
         },
         [] { return StartPageScene::isFirstLoad && StartPageScene::isFront; }},
        {"StartPageSerifManager",
         {"StartPageSerifManager"},
         [] { StartPageSerifManager::getInstance(); },
         [] { return !StartPageSerifManager::getInstance()->isExistData(); }},
        {"TakeoverNetwork", {"TakeoverNetwork"}, [] { TakeoverNetwork::getInstance(); }, [] { return true; }},
        {"TakeoverManager", {"TakeoverManager"}, [] { TakeoverManager::getInstance(); }, [] { return true; }},
        {"TakeoverScene",
         {"TakeoverScene::req_remove_IDPass_popup", "TakeoverScene::is_front"},
         [] {
             // The same order as for the start page: make the screen so that it registers, then
             // turn each flag away from its first-use value.
             TakeoverScene::create();
             TakeoverScene::req_remove_IDPass_popup = true;
             TakeoverScene::is_front = false;
         },
         [] { return !TakeoverScene::req_remove_IDPass_popup && TakeoverScene::is_front; }},
        {"TermsOfServicePopup",
         {"TermsOfServicePopup::is_showing"},
         [] {
             // The popup has to be made before the flag is touched, since isRegistered() is
             // checked as soon as this lambda returns.
             TermsOfServicePopup::create();
             TermsOfServicePopup::is_showing = true;
         },
         [] { return !TermsOfServicePopup::is_showing; }},
        {"BonusStoryConfig",
         {"BonusStoryConfig"},
         [] { BonusStoryConfig::getInstance(); },
         [] { return true; }},
        {"StoryScene::scale",
         {"StoryScene::scale"},
         [] {
             // The scale is set by a player on entering; a player registers it when it is made.
             StoryScene::create();
             StoryScene::scale = 2.0f;
         },
         [] { return StoryScene::scale == 1.0f; }},
        {"SideStoryScene::scale",
         {"SideStoryScene::scale"},
         [] {
             // Registered by making a player, as for StoryScene; 2.0 is then the value that has to
             // fall back to 1.0.
             SideStoryScene::create();
             SideStoryScene::scale = 2.0f;
         },
         [] { return SideStoryScene::scale == 1.0f; }},
        {"",
         {"PrologueEndPopupCallback::s_live"},
         nullptr,
         nullptr,
         "the count of live callbacks, which go with their boxes"},
        {"", {"ReviewManager", "SImageDLManager"}, nullptr, nullptr, "stateless placeholders"},
        {"", {"Application"}, nullptr, nullptr, "the application object belongs to its host"},
        {"", {"Registry"}, nullptr, nullptr, "the process-state registry itself; the JNI reference table"},
        {"", {"JavaVM"}, nullptr, nullptr, "the stateless virtual-machine handle"},
        {"",
         {"ValueVector", "ValueMap"},
         nullptr,
         nullptr,
         "the empty values handed out by reference, never written"},
        {"",
         {"LogSink", "HttpClient::TraceObserver"},
         nullptr,
         nullptr,
         "the host's log capture and request trace, which outlive a restart"},
    };

    // Every piece of process state in the sources has its row.
    std::set<std::string> covered;
    for (const Row& row : rows)
        covered.insert(row.sources.begin(), row.sources.end());
    // The check goes one way: a name found in the sources must have a row, but a row whose name
    // the scan does not find is not reported.
    for (const std::string& name : processStateInSources())
        EXPECT_TRUE(covered.count(name))
            << name << " is process state with no row in this table: register its "
            << "teardown with korrin2d::ProcessState and add it here";

    for (const Row& row : rows) {
        if (!row.make)
            continue;
        // All rows are made before the single restart, so the teardowns also have to cope with
        // each other's state. Registration is checked right after each one, which ties a failure
        // to its row.
        row.make();
        EXPECT_TRUE(ProcessState::isRegistered(row.name)) << row.name << " did not register its teardown";
    }
    // Runs frames before the restart, so timers, requests and workers are under way when the old
    // process ends.
    h.runFor(0.1);
    ASSERT_TRUE(h.restart());
    // One step of the new process before looking, so that timers or callbacks left over would have
    // had a chance to run.
    h.step();
    for (const Row& row : rows) {
        if (row.fresh) {
            EXPECT_TRUE(row.fresh()) << row.name << " kept state across the restart";
        }
    }
    // The observer is still alive through the row's retain, so a registration left in the centre
    // would be delivered and counted.
    NotificationCenter::getInstance()->postNotification("probe");
    EXPECT_EQ(observer->notices, 0);
    // Counted after the fresh checks, so the instances they rebuild must not have added a thread
    // either.
    EXPECT_EQ(threadCount(), baseThreads) << "a worker thread outlived the restart";
    // Gives back the references taken in the Director and NotificationCenter rows; without this
    // the two probes would leak.
    observer->release();
    ticker->release();
    // The hosts are settings of the class, not of this test, so they are put back for the tests
    // that run later in the same process.
    AppConfig::setHostUrl(AppConfig::kDefaultHostUrl);
    NtpManager::setTimeServiceHost(NtpManager::kDefaultTimeServiceHost);
}

// Ten restarts of a booted system with requests in flight, running timers, the ad workers and an open
// message box: every restart leaves no thread, observer or scheduled entry of the process before (and,
// under the address sanitizer, nothing leaked).
TEST(ProcessState, TenRestartsOfABusySystemLeaveNothingBehind) {
    // Declared before the harness and so destroyed after it, which keeps the port open for as long
    // as requests can be pending.
    SilentPort silent;
    AppConfig::setHostUrl(silent.url(""));
    NtpManager::setTimeServiceHost(silent.url(""));
    // Lives outside the launch function because that function runs again on each restart; the
    // count therefore adds up over all eleven runs.
    int ticks = 0;
    // Builds one busy process: scene, managers, ad workers, a pending request, a timer and an open
    // box. It runs at boot and again at each restart, so whatever it makes must be gone before the
    // next run or the counts below would grow.
    auto launch = [&] {
        Director* director = Director::getInstance();
        director->getOpenGLView()->setDesignResolutionSize(640, 1136, ResolutionPolicy::SHOW_ALL);
        Scene* scene = Scene::create();
        director->runWithScene(scene);
        LanguageManager::getInstance();
        AudioManager::getInstance();
        TimeManager::getInstance();  // its time request stays in flight
        AdManager::getInstance();
        Tools::Singleton<Ad::Provider>::shared()->initialize(10);
        HttpRequest* request = HttpRequest::create();
        request->setUrl(silent.url("/pending"));
        // The scene is the target, but there is no callback to run. The request matters only as
        // pending work tied to an object of this process.
        request->setResponseCallback(scene, nullptr);
        HttpClient::getInstance()->send(request);
        director->getScheduler()->schedule([&](float) { ++ticks; }, scene, 0.1f, false, "timer");
        PopupModalLayer* box = PopupModalLayer::create();
        box->setText("busy");
        box->setType(POPUP_TYPE_OK);
        // The box joins the scene before exec(), and h.find() later looks for it to show that the
        // launch ran again.
        scene->addChild(box);
        box->exec();
        return true;
    };
    testing_support::HarnessOptions options;
    options.sampleResources = true;
    testing_support::Harness h(testing_support::Harness::launching(launch), options);
    ASSERT_TRUE(h.boot());
    h.runFor(0.5);
    // Measured after half a second, when the workers have started. Each restart below waits the
    // same time, so the two counts can be compared.
    const size_t busyThreads = threadCount();
    for (int i = 0; i < 10; ++i) {
        ASSERT_TRUE(h.restart());
        h.runFor(0.5);
        EXPECT_NE(h.find<PopupModalLayer>(), nullptr);
        EXPECT_TRUE(HttpClient::hasPendingWork());
        // Each process has two observers of this event once the launch has run. A registration
        // that outlived its process would push the count above two.
        EXPECT_EQ(NotificationCenter::getInstance()->getObserverCount(TimeManager::kForegroundEvent), 2);
        EXPECT_EQ(threadCount(), busyThreads) << "restart " << i;
    }
    // The timer fires every 0.1 seconds and there are eleven runs of 0.5 seconds. Even with 4
    // ticks in each, that makes 44, so more than 40 shows that the timer was running in the
    // restarted processes too.
    EXPECT_GT(ticks, 40);
    // Called here instead of leaving it to the destructor, so that pending work can be checked
    // once the system is down and the hosts change only after that.
    h.shutdown();
    EXPECT_FALSE(HttpClient::hasPendingWork());
    AppConfig::setHostUrl(AppConfig::kDefaultHostUrl);
    NtpManager::setTimeServiceHost(NtpManager::kDefaultTimeServiceHost);
}
