// The desktop simulator: starts the local peers with the sample data, points the host settings at them,
// installs the simulated Java part, boots the application object in a phone-sized frame and drives the
// frame loop at 60 frames a second (or unthrottled). See usage() for the options.
//
// One simulator at a time: the engine's director, stores and bridges are process-wide. Everything it set up
// is torn down by finish() (or the destructor), so a test can run it in-process.
#pragma once

#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "DeviceClock.h"
#include "autoplay/Host.h"
#include "HostSettings.h"
#include "peers/LocalPeers.h"
#include "simulator/Options.h"

namespace korrin2d {
class Application;
}
namespace autoplay {
class Player;
}

namespace javahost {
class JavaHost;
}

namespace simulator {

class Tracer;
class StoryDriver;
class SupportDriver;
class Display;

// Exit statuses of run(): kUsage for bad options and missing folders or files named on the command line,
// kFailed when the simulator could not start (peers, writable folder, the application's launch).
constexpr int kOk = 0;
constexpr int kFailed = 1;
constexpr int kUsage = 2;

class Simulator : public autoplay::Host {
public:
    Simulator(Options options, std::ostream& out, std::ostream& err);
    ~Simulator() override;
    Simulator(const Simulator&) = delete;
    Simulator& operator=(const Simulator&) = delete;

    // Sets everything up and launches the application. False (with a message on `err`) when it cannot;
    // finish() then gives the exit status.
    bool start();
    // Runs one frame of dt 1/60 s. False once the app has ended (the engine's end call or a process exit).
    bool step();
    // Tears down (printing the store first with --dump-defaults) and returns the exit status.
    int finish();

    long frames() const { return _frames; }
    const host::HostSettings& settings() const { return _settings; }
    // The writable folder in use (ends with "/"), once start() chose it.
    std::string writablePath() const override { return _writablePath; }
    peers::LocalPeers& peers() override { return _peers; }
    host::DeviceClock& clock() override { return _clock; }
    // --- what the autoplay player needs besides
    javahost::JavaHost& java() override;
    void background(int64_t seconds) override;
    // The last engine log lines (the sink keeps the newest few hundred).
    std::vector<std::string> logLines() const override;
    bool appHasEnded() const override;
    // The autoplay player of --autoplay, or null.
    const autoplay::Player* player() const { return _player.get(); }

private:
    bool fail(int status, const std::string& message);
    // True once the exit hook saw the app end (said once on `out`; a process exit sets the status).
    bool appEnded();
    bool prepareFolders();
    void dumpDefaults();
    // --kill-at: the process dies at once by SIGKILL.
    [[noreturn]] void killNow();
    bool setUpClock();
    void presetStore();
    // Runs the --background spells due before the next frame.
    void runBackgrounds();

    Options _options;
    std::ostream& _out;
    std::ostream& _err;
    host::HostSettings _settings;
    peers::LocalPeers _peers;
    host::DeviceClock _clock;
    std::unique_ptr<Tracer> _tracer;
    std::unique_ptr<StoryDriver> _story;
    std::unique_ptr<SupportDriver> _support;
    std::unique_ptr<Display> _display;  // window and snapshots, when asked for
    std::unique_ptr<autoplay::Player> _player;
    // The player's lines, written out after each frame between the trace's lines.
    std::ostringstream _playerOut;
    void flushPlayerOut();
    struct LogTail;
    std::shared_ptr<LogTail> _logTail;
    std::unique_ptr<korrin2d::Application> _app;
    std::string _resourceRoot;
    std::string _writablePath;
    long _frames = 0;
    int _status = kOk;
    bool _started = false;  // something to tear down
    bool _finished = false;
    bool _ended = false;
};

// The whole run: parse, start, loop, finish. Returns the process exit status.
int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// Asks a running loop to stop after its current frame; safe from a signal handler.
void requestStop();

}  // namespace simulator
