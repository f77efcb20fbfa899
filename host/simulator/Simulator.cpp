/*
 * Carries one simulated session from the command line to an exit status. run() parses the
 * arguments, calls start() once, then step() once per frame, and leaves through finish() whether
 * the run went well or not. start() brings the parts up in the order they depend on each other:
 * folders, settings, hooks, local peers, clock, files, Java part, store values, then the
 * application and whichever drivers the options ask for. The end of the app and a request to stop
 * reach the frame loop through file-level atomics, and much else used here is a process-wide
 * singleton, so two sessions must not overlap. _status collects the result, and finish() takes
 * down what start() set up.
 */
#include "simulator/Simulator.h"

#include <stdlib.h>

#include <atomic>
#include <csignal>
#include <chrono>
#include <deque>
#include <mutex>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "autoplay/Player.h"
#include "java/JavaHost.h"
#include "korrin2d/base/AutoreleasePool.h"
#include "korrin2d/base/Log.h"
#include "korrin2d/base/ProcessState.h"
#include "korrin2d/director/Application.h"
#include "korrin2d/director/Director.h"
#include "korrin2d/director/GLView.h"
#include "korrin2d/files/FileUtils.h"
#include "korrin2d/files/TextureCache.h"
#include "korrin2d/network/HttpClient.h"
#include "korrin2d/platform/Exit.h"
#include "core/HostConfig.h"
#include "core/AudioManager.h"
#include "core/LanguageManager.h"
#include "korrin2d/base/ProcessState.h"
#include "korrin2d/storage/UserDefault.h"
#include "simulator/DemoApp.h"
#ifdef SORELUNE_DEBUG_MENU
#include "Debug/DebugMenu.h"
#endif
#include "simulator/Display.h"
#include "simulator/AlbumDriver.h"
#include "simulator/StoryDriver.h"
#include "simulator/SupportDriver.h"
#include "simulator/Tracer.h"

namespace simulator {

namespace fs = std::filesystem;
using korrin2d::Director;

namespace {

// The fixed step of game time: the Java part, the main loop, the device clock and the drivers all
// move on by it however long a frame really took. run() also uses it as the real-time pace when
// not in fast mode.
constexpr float kFrameTime = 1.0f / 60;
constexpr const char* kViewName = "Velnari Game";
// Joined straight onto _resourceRoot, which already ends in a slash.
constexpr const char* kPeerDataFolder = "peer";

// Polled by run() between frames. start() clears it, so a request made before start() is
// forgotten.
std::atomic<bool> s_stopRequested{false};
// What the exit hook saw; it may be told from any thread.
std::atomic<bool> s_ended{false};
// -1 while no process exit was reported; an end of another kind leaves it there. The hook stores
// it before s_ended, so whoever sees s_ended true also sees the status that belongs to it.
std::atomic<int> s_exitStatus{-1};

// Adds a slash only where one is missing, so "/a" and "/a/" both give "/a/". Callers can then
// append file names directly. An empty path becomes "/".
std::string withSlash(std::string path) {
    if (path.empty() || path.back() != '/')
        path += '/';
    return path;
}

// A store value on one line: backslash, newline and CR escaped.
std::string escapeValue(const std::string& value) {
    std::string out;
    // The backslash must be escaped too, or two different values would print alike: a, newline, b
    // prints as a\nb, while the four characters a\nb print as a\\nb.
    for (char c : value) {
        if (c == '\\')
            out += "\\\\";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else
            out += c;
    }
    return out;
}

}  // namespace

// The newest engine log lines, for the autoplay player's failure message; the sink may be called from any
// thread.
struct Simulator::LogTail {
    static constexpr size_t kKept = 200;
    // Guards lines, which add() changes from whichever thread logs while logLines() copies them.
    mutable std::mutex mutex;
    std::deque<std::string> lines;

    void add(const std::string& line) {
        std::lock_guard<std::mutex> lock(mutex);
        lines.push_back(line);
        // Lines arrive one at a time, so dropping one is enough to hold the limit: the 201st line
        // pushes out the first.
        if (lines.size() > kKept)
            lines.pop_front();
    }
};

// Only raises the flag. The frame in progress runs to its end, then run() leaves its loop before
// the next step() and still goes through finish().
void requestStop() {
    s_stopRequested.store(true);
}

// Nothing is started here. The streams are kept by reference and must outlive the simulator, since
// the destructor may still write to them.
Simulator::Simulator(Options options, std::ostream& out, std::ostream& err)
    : _options(std::move(options)), _out(out), _err(err) {}

// Covers a caller that never called finish(); after an explicit call this one returns at once.
Simulator::~Simulator() {
    finish();
}

// Returns false so that callers can write "return fail(...)". The status it stores is what
// finish() hands back later.
bool Simulator::fail(int status, const std::string& message) {
    _err << "simulator: " << message << "\n";
    _status = status;
    return false;
}

// Sets _resourceRoot and _writablePath, both ending in a slash. File system errors go into ec
// instead of being thrown; the is_directory() tests decide whether a folder can be used.
bool Simulator::prepareFolders() {
    std::error_code ec;
    if (!fs::is_directory(_options.resources, ec))
        return fail(kUsage, "the resource folder \"" + _options.resources + "\" does not exist");
    // Made absolute so that a later change of the working directory does not matter. Normalising
    // works on the text alone: "./resources" run from /work becomes "/work/resources/".
    _resourceRoot = withSlash(fs::absolute(_options.resources, ec).lexically_normal().string());

    if (_options.writable.empty()) {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/sorelune-simulator-XXXXXX";
        // mkdtemp() writes the generated name over the X's in place, so it needs a writable,
        // null-terminated buffer.
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        if (!mkdtemp(buffer.data()))
            return fail(kFailed, "cannot create a temporary writable folder from " + pattern);
        _writablePath = withSlash(buffer.data());
    } else {
        // The error code is not looked at here because the next test covers the outcome: an
        // existing folder passes, while a plain file of that name or a failed creation is refused.
        fs::create_directories(_options.writable, ec);
        if (!fs::is_directory(_options.writable, ec))
            return fail(kUsage, "cannot use \"" + _options.writable + "\" as the writable folder");
        _writablePath = withSlash(fs::absolute(_options.writable, ec).lexically_normal().string());
    }
    return true;
}

// Works once per object. A failure before _started is set leaves the process-wide hooks untouched;
// after a later failure the caller has to run finish(), as run() does, to undo what is already up.
bool Simulator::start() {
    if (_started || _finished)
        return false;
    if (!prepareFolders())
        return false;
    if (!_options.settings.empty() && !_settings.load(_options.settings))
        return fail(kUsage, "cannot read the settings file \"" + _options.settings + "\"");
    // An empty setting means no CA file. A named one is checked here, ahead of all the start-up
    // work, though the HTTP client is given it only much later.
    const std::string caFile = _settings.get(host::HostSettings::kSslCaFile);
    std::error_code ec;
    if (!caFile.empty() && !fs::is_regular_file(caFile, ec))
        return fail(kUsage, "the CA file \"" + caFile + "\" named by " +
                                std::string(host::HostSettings::kSslCaFile) + " does not exist");

    // The window and snapshots: a missing display fails before anything starts.
    if (Display::wanted(_options)) {
        _display.reset(new Display(_options, _out));
        std::string error;
        if (!_display->open(_options.frameWidth, _options.frameHeight, &error)) {
            _display.reset();
            return fail(kFailed, error);
        }
    }

    // Set before the first process-wide hook goes in: finish() does its teardown only when this is
    // true, so any failure below is still cleaned up.
    _started = true;
    // These flags outlive a Simulator, so a second run in the same process would otherwise begin
    // with the first one's end already reported.
    s_stopRequested.store(false);
    s_ended.store(false);
    s_exitStatus.store(-1);
    if (_options.trace)
        _tracer.reset(new Tracer(_out));
    std::ostream* err = &_err;
    std::function<void(const std::string&)> observe = _tracer ? _tracer->logObserver() : nullptr;
    _logTail = std::make_shared<LogTail>();
    // The sink holds its own share of the tail, so the buffer lives as long as the sink does,
    // whatever happens to _logTail.
    std::shared_ptr<LogTail> tail = _logTail;
    korrin2d::setLogSink([err, observe, tail](const std::string& line) {
        // Flushed line by line, so the log up to that moment is out even if the process is killed.
        tail->add(line);
        *err << line << "\n" << std::flush;
        if (observe)
            observe(line);
    });
    korrin2d::platform::clearEndRequest();
    // Status first, flag second: appEnded() reads the status as soon as it sees the flag.
    korrin2d::platform::setExitObserver([](korrin2d::platform::ExitKind kind, int status) {
        if (kind == korrin2d::platform::ExitKind::ProcessExit)
            s_exitStatus.store(status);
        s_ended.store(true);
    });

    // The peers first: the settings point at them before anyone reads the settings.
    const std::string peerData = _resourceRoot + kPeerDataFolder;
    if (!fs::is_directory(peerData, ec))
        _out << "simulator: " << peerData
             << " does not exist; the static-file host answers 404 to everything\n";
    if (!_options.transferDb.empty() && !_peers.transferServer().setDatabaseFile(_options.transferDb))
        return fail(kFailed, "the transfer server's store " + _options.transferDb + " could not be opened");
    if (!_peers.start(peerData))
        return fail(kFailed, "the local peers could not start");
    // The sample image packs, made by the build beside this program, come from the host's second root.
    const fs::path builtPacks = fs::read_symlink("/proc/self/exe", ec).parent_path() / "peer-packs";
    // Optional: if the program's own path cannot be read or no such folder lies beside it, the
    // step is skipped without an error. For /b/sim the folder is /b/peer-packs.
    if (!ec && fs::is_directory(builtPacks, ec))
        _peers.staticFileHost().setSecondDataDir(builtPacks.string());
    _settings.useLocalPeer(host::HostSettings::kStaticHostUrl, _peers.staticFileHost().baseUrl());
    _settings.useLocalPeer(host::HostSettings::kTimeServiceUrl, _peers.timeService().baseUrl());
    _settings.useLocalPeer(host::HostSettings::kTransferServerUrl, _peers.transferServer().baseUrl());
    _settings.useLocalPeer(host::HostSettings::kOptoutApiUrl, _peers.optoutApi().baseUrl());
    _out << "simulator: static-file host " << _peers.staticFileHost().baseUrl() << " serving " << peerData
         << "\n";
    _out << "simulator: time service " << _peers.timeService().baseUrl() << "\n";
    // The deployment's settings, which the system reads from its settings view.
    _settings.applyToSystem();
    // Read back from the settings, not from the peers, so the line shows what the settings really
    // hold after the calls above.
    _out << "simulator: host settings point at " << _settings.get(host::HostSettings::kStaticHostUrl)
         << " (static files) and " << _settings.get(host::HostSettings::kTimeServiceUrl) << " (time)\n";
    // Has to come before the Java part is installed, because it writes the chosen zone into the
    // settings that install() receives.
    if (!setUpClock())
        return false;

    korrin2d::FileUtils* files = korrin2d::FileUtils::getInstance();
    files->setResourceRoot(_resourceRoot);
#ifdef SORELUNE_STANDIN_DIR
    // Pictures without art yet: the build's stand-ins, found after the real resources.
    files->setFallbackFolder(SORELUNE_STANDIN_DIR);
#endif
    if (!files->setWritablePath(_writablePath))
        return fail(kFailed, "cannot use the writable folder " + _writablePath);
    _out << "simulator: resources " << _resourceRoot << ", writable folder " << _writablePath
         << (_options.writable.empty() ? " (fresh, left in place after the run)" : "") << "\n";
    if (!caFile.empty())
        korrin2d::HttpClient::getInstance()->setSslCaFile(caFile);

    javahost::JavaHost::getInstance()->install(_settings, files->getWritablePath());

    // Done before the application object is made, so its launch code already finds these values in
    // the store.
    presetStore();

    // The application object through the start-up hook (the demo scene only when asked for); it is asked for
    // its surface before the view exists.
    if (korrin2d::hasSystemApplication() && !_options.demo) {
        _app = korrin2d::makeSystemApplication();
        _out << "simulator: booting the system's application\n";
    } else {
        _out << "simulator: booting the demo scene\n";
        _app.reset(new DemoApp(_settings.get(host::HostSettings::kTimeServiceUrl)));
    }
    if (!_app)
        return fail(kFailed, "no application object: the system is not linked into this program");
    _app->initGLContextAttrs();
    korrin2d::GLView* view = korrin2d::GLView::createWithFrameSize(
        kViewName,
        korrin2d::Size(static_cast<float>(_options.frameWidth), static_cast<float>(_options.frameHeight)));
    if (!view)
        return fail(kFailed, "cannot make a view of the frame size");
    Director::getInstance()->setOpenGLView(view);
    _out << "simulator: frame " << _options.frameWidth << "x" << _options.frameHeight << "\n";
    if (_tracer)
        _tracer->line("lifecycle", "launch");
    if (!_app->applicationDidFinishLaunching())
        return fail(kFailed, "the application did not finish launching");
#ifdef SORELUNE_DEBUG_MENU
    // The forms of --open are tried in turn and the first that fits wins. The dangling else joins
    // this test to the one after the #endif; without the debug menu the chain simply begins at
    // SupportDriver.
    if (_options.open == "debug" || _options.open == "debug-ad") {
        DebugMenu::openAfterLaunch(_options.open == "debug" ? DebugMenu::Screen::Debug
                                                            : DebugMenu::Screen::AdTest);
    } else
#endif
        if (SupportDriver::accepts(_options.open)) {
        _support.reset(new SupportDriver(_options.open, _out));
        _support->start();
    } else if (isAlbumOpen(_options.open)) {
        AlbumOpen open;
        std::string error;
        if (!parseAlbumOpen(_options.open, open, error))
            return fail(kUsage, error);
        // A temporary, gone once start() returns. The support and story drivers are kept as
        // members because step() calls them after each frame.
        AlbumDriver(open, _out).start();
    } else if (!_options.open.empty()) {
        // The last form tried, so any text the earlier branches did not take ends up here and is
        // reported with the story parser's error.
        StoryOpen open;
        std::string error;
        if (!parseStoryOpen(_options.open, open, error))
            return fail(kUsage, error);
        _story.reset(new StoryDriver(open, _options.autotap, _out));
        _story->start();
    }
    if (!_options.autoplay.empty()) {
        // The player writes into _playerOut, not to the output directly; flushPlayerOut() passes
        // the text on here and after each frame the player looks at.
        _player.reset(new autoplay::Player(_options.autoplay, *this, _playerOut));
        _player->setVerbose(_options.trace);
        flushPlayerOut();
        // A player that has failed before a single frame ran is reported as a usage error; a
        // failure during play gives kFailed in step().
        if (_player->status() == autoplay::Player::Status::Failed)
            return fail(kUsage, _player->failure());
    }
    if (_tracer)
        _tracer->poll();
    return true;
}

javahost::JavaHost& Simulator::java() {
    return *javahost::JavaHost::getInstance();
}

// No frame runs in between: the clock jumps while the Java part is paused, so the app finds the
// time already gone when it resumes. With 3600 the device clock moves on an hour while _frames
// stays where it was.
void Simulator::background(int64_t seconds) {
    if (_tracer)
        _tracer->line("lifecycle", "background");
    javahost::JavaHost::getInstance()->pause();
    _clock.jump(seconds);
    if (_tracer)
        _tracer->line("lifecycle", "foreground after " + std::to_string(seconds) + " s");
    javahost::JavaHost::getInstance()->resume();
}

// Copies under the lock, so the caller can read the result while other threads go on logging.
// Empty before start().
std::vector<std::string> Simulator::logLines() const {
    if (!_logTail)
        return {};
    std::lock_guard<std::mutex> lock(_logTail->mutex);
    return std::vector<std::string>(_logTail->lines.begin(), _logTail->lines.end());
}

// Runs one frame and says whether another may follow. False does not mean failure: a passed road
// and an ordinary end of the app give it too, and _status tells them apart. The count goes up in
// the middle, so everything after it sees the number of the frame just finished, the first being
// 1.
bool Simulator::step() {
    if (!_started || _finished || _status != kOk || appEnded())
        return false;
    // _frames counts finished frames, so the one about to run is one higher.
    if (_tracer)
        _tracer->setFrame(static_cast<unsigned>(_frames + 1));
    runBackgrounds();
    if (_display)
        _display->beforeFrame();
    javahost::JavaHost::getInstance()->update(kFrameTime);
    Director::getInstance()->mainLoop(kFrameTime);
    // Moved on only after the main loop, so this step does not shift the device time in the middle
    // of a frame.
    _clock.advance(kFrameTime);
    ++_frames;
    if (_display)
        _display->afterFrame(_frames);
    if (_tracer)
        _tracer->poll();
    if (_story)
        _story->afterFrame(kFrameTime);
    if (_support)
        _support->afterFrame();
    // Tested after the frame has been drawn, traced and counted, so the given frame is complete
    // when the process dies. The default -1 and 0 never match.
    if (_options.killAt > 0 && _frames == _options.killAt)
        killNow();
    if (_player) {
        autoplay::Player::Status played = _player->afterFrame(kFrameTime);
        // The road's own action ended the app in this frame (an exit button): the player looks once more, so
        // that it sees the end before the loop stops.
        if (played == autoplay::Player::Status::Running && appHasEnded())
            played = _player->afterFrame(0);
        flushPlayerOut();
        if (played == autoplay::Player::Status::Failed) {
            // The player has printed why.
            _status = kFailed;
            // Leaves without asking appEnded(), which could replace kFailed with the app's own
            // exit status.
            return false;
        }
        if (played == autoplay::Player::Status::Passed) {
            appEnded();  // says so when the app's end was the road's
            return false;
        }
    }
    return !appEnded();
}

void Simulator::killNow() {
    // Only the line saying so is written out; the store, the files and the threads are left as they are.
    const std::string line = "simulator: SIGKILL after frame " + std::to_string(_frames) + "\n";
    if (_tracer)
        _tracer->write(line);
    else
        _out << line;
    // SIGKILL cannot be caught and gives the stream no chance to write out its buffer, so the line
    // would be lost without this.
    _out.flush();
    std::raise(SIGKILL);
    // 128 plus the signal number is how a shell reports a process killed by a signal: 137 for
    // SIGKILL.
    std::_Exit(128 + SIGKILL);  // not reached
}

// Hands on what the player has written since the last call, through the tracer when there is one.
// The buffer is emptied so that nothing is printed twice.
void Simulator::flushPlayerOut() {
    const std::string text = _playerOut.str();
    if (text.empty())
        return;
    _playerOut.str("");
    if (_tracer)
        _tracer->write(text);
    else
        _out << text;
}

// Only looks at the hook's flag. appEnded() is the one that also prints the end and takes over the
// status.
bool Simulator::appHasEnded() const {
    return s_ended.load();
}

// _ended makes this report just once, so step() may call it at both ends of a frame. An exit
// status from the app becomes the simulator's own: exit with 3 makes run() return 3. An end
// without a status leaves _status alone.
bool Simulator::appEnded() {
    if (_ended)
        return true;
    if (!s_ended.load())
        return false;
    _ended = true;
    int status = s_exitStatus.load();
    if (status >= 0) {
        _out << "simulator: the app exited the process with status " << status << "\n";
        _status = status;
    } else {
        _out << "simulator: the app ended\n";
    }
    return true;
}

// The zone comes from the command line, else from the settings, else from the clock's default. It
// is settled first because the --clock text is read in it: "2024-01-01 09:00:00" with zone 540 is
// midnight UTC, epoch second 1704067200.
bool Simulator::setUpClock() {
    int zone = _options.zoneMinutes != Options::kNoZone
                   ? _options.zoneMinutes
                   : _settings.getInt(host::HostSettings::kTimezoneOffsetMinutes,
                                      host::DeviceClock::kDefaultZoneMinutes);
    // The Java part reports the zone the clock runs in.
    _settings.set(host::HostSettings::kTimezoneOffsetMinutes, std::to_string(zone));
    _clock.setZoneMinutes(zone);
    if (_options.clock.empty()) {
        _clock.useWallTime();
    } else {
        int64_t start = 0;
        if (!host::DeviceClock::parseLocalTime(_options.clock, zone, start))
            return fail(kUsage, "--clock \"" + _options.clock + "\" is not a date and time");
        _clock.setEpochSeconds(start);
    }
    _clock.install();
    // The time service answers from the device clock, so jumps and frame steps show in both. The
    // function holds this, which is why finish() has to clear it before the object goes.
    _peers.timeService().setClockSource([this] { return _clock.now(); });
    _out << "simulator: device clock " << (_options.clock.empty() ? "wall time" : _options.clock) << ", zone "
         << zone << " minutes\n";
    return true;
}

// Presets are written in the order given, so the last one for a repeated key stands, though the
// printed count includes each. Without presets the store is not touched here.
void Simulator::presetStore() {
    if (_options.presets.empty())
        return;
    korrin2d::UserDefault* store = korrin2d::UserDefault::getInstance();
    for (const StorePreset& p : _options.presets) {
        switch (p.type) {
            case StorePreset::Type::Int:
                store->setIntegerForKey(p.key, p.intValue);
                break;
            case StorePreset::Type::Bool:
                store->setBoolForKey(p.key, p.boolValue);
                break;
            case StorePreset::Type::Float:
                store->setFloatForKey(p.key, p.floatValue);
                break;
            case StorePreset::Type::String:
                store->setStringForKey(p.key, p.text);
                break;
        }
    }
    store->flush();
    _out << "simulator: preset " << _options.presets.size() << " store value(s)\n";
}

// Compares with the frames already finished: a spell at 0 comes before the first frame, one at 120
// after 120 frames have run. Spells with the same frame all run, in the order given.
void Simulator::runBackgrounds() {
    for (const BackgroundSpell& spell : _options.backgrounds)
        if (spell.frame == _frames)
            background(spell.seconds);
}

// Has to run before finish() destroys the store. Escaping keeps each entry on a single line.
void Simulator::dumpDefaults() {
    for (const auto& kv : korrin2d::UserDefault::getInstance()->dumpAll())
        _out << kv.first << "=" << escapeValue(kv.second) << "\n";
}

// The order matters: threads stop first, then whatever still needs the scene or the store is
// written, then the singletons go, then the peers and hooks. A second call only returns the
// status. Without a completed or partial start there is nothing to undo, but the object is marked
// finished, so start() refuses from then on.
int Simulator::finish() {
    if (_finished || !_started) {
        _finished = true;
        return _status;
    }
    _finished = true;
    // A road still running when the frames ran out, a stop was requested or the app ended counts
    // as failed. A status that is already not kOk is kept.
    if (_player && _player->status() == autoplay::Player::Status::Running && _status == kOk) {
        _out << "autoplay: road " << _player->roadName() << " stopped before it ended, on screen "
             << (_player->screens().empty() ? "(none)" : _player->screens().back()) << "\n";
        _status = kFailed;
    }
    // The Java part's threads stop first: their reports would otherwise reach singletons the process reset
    // below is destroying, and their trace lines would fall among the store dump's.
    javahost::JavaHost::getInstance()->uninstall();
    if (_options.dumpDefaults && _status != kUsage)
        dumpDefaults();
    if (_display) {
        // Called while the scene still exists; Director::reset() below comes after the display is
        // gone.
        _display->atEnd(_frames);
        _display.reset();
    }
    // _app is null when start() failed before making it, and then there are no frames to report.
    if (_app)
        _out << "simulator: ran " << _frames << " frame(s), " << Director::getInstance()->getTotalTime()
             << " s of game time\n";

    Director::reset();
    if (_support) {
        // The support screen's flags and the review request's manager.
        _support.reset();
        korrin2d::ProcessState::reset();
    }
    if (_story) {
        // The story player's process state (the script state, the story configurations) and the services
        // the story reader made.
        _story.reset();
        korrin2d::ProcessState::reset();
        LanguageManager::destroyInstance();
        AudioManager::destroyInstance();
    }
    _app.reset();
    _player.reset();
    // The system's singletons and process flags: a second run in this process starts afresh.
    korrin2d::ProcessState::reset();
    // The client closes its connections before the peers stop, so they need not wait for them.
    korrin2d::HttpClient::destroyInstance();
    korrin2d::UserDefault::destroyInstance();
    korrin2d::TextureCache::destroyInstance();
    korrin2d::FileUtils::destroyInstance();
    _peers.stop();
    // Drops the function that points at this object.
    _peers.timeService().setClockSource({});
    _clock.uninstall();
    HostConfig::restoreShipped();
    _tracer.reset();
    korrin2d::platform::setExitObserver({});
    korrin2d::platform::clearEndRequest();
    korrin2d::AutoreleasePool::getInstance()->clear();
    korrin2d::setLogSink({});
    _out.flush();
    return _status;
}

// Bad arguments and --help return before a Simulator is made, so neither has anything to take
// down.
int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    Options options;
    std::string error;
    if (!parseOptions(args, options, error)) {
        err << "simulator: " << error << "\n"
            << "run with --help for the options\n";
        return kUsage;
    }
    if (options.help) {
        out << usage();
        return kOk;
    }
    Simulator simulator(options, out, err);
    // finish() returns the status that fail() stored and undoes the parts that did come up.
    if (!simulator.start())
        return simulator.finish();

    using Clock = std::chrono::steady_clock;
    // The clock counts whole ticks, so a sixtieth of a second is cut to about 16.67 ms.
    const auto interval =
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(kFrameTime));
    auto next = Clock::now();
    // A negative limit leaves the end to the app, the player or a stop request. A limit of 0
    // starts and finishes without running a frame.
    while (options.frames < 0 || simulator.frames() < options.frames) {
        if (s_stopRequested.load()) {
            out << "simulator: interrupted\n";
            break;
        }
        if (!simulator.step())
            break;
        if (options.fast) {
            // Unthrottled frames would run game time (and the device clock) far ahead while an answer
            // from another thread is on its way: wait for it a little instead.
            if (autoplay::Player::otherThreadsBusy())
                std::this_thread::sleep_for(std::chrono::microseconds(500));
            continue;
        }
        // Counted from the last deadline, not from now, so small delays are made up. With a
        // deadline at 116.7 ms, a frame done at 110 waits, one done at 125 goes straight on and
        // the next is still due at 133.3, and one done at 150 is more than a frame late and
        // restarts the count from 150.
        next += interval;
        auto now = Clock::now();
        if (next > now)
            std::this_thread::sleep_until(next);
        else if (now - next > interval)
            next = now;  // fell behind: keep the pace from here rather than racing to catch up
    }
    return simulator.finish();
}

}  // namespace simulator
