// The simulator's window, tested as a person would use it: under a virtual X server (Xvfb) the simulator
// opens its window; a mouse click from outside the program (xdotool) presses the demo's button; the screen
// changes; a screenshot taken by the X server (xwd) matches the snapshot of the same still screen; Escape
// is the back key; closing the window (the message a window manager sends) ends the app.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "korrin2d/render/Canvas.h"
#include "render/RenderSupport.h"

// Runs the simulator as a child process on a private X server and watches it from outside, through
// its snapshot files, its log, its exit status and window dumps. VirtualScreen supplies the
// display, spawn starts the programs with a changed environment, and waitFor and waitExit poll
// with a time limit, so a hung child fails the test instead of blocking it. The fixture gives each
// run a folder that the children write into and the tests read from.
extern char** environ;

namespace render_test {
// Has to stay outside the anonymous namespace below, where the name would be local to this file
// and need its definition here.
bool sendWindowClose(const char* display, unsigned long window);
}

namespace {

namespace fs = std::filesystem;
using korrin2d::render::Frame;
using Clock = std::chrono::steady_clock;

constexpr int kFrameWidth = 360;
constexpr int kFrameHeight = 640;
// The demo's button: the design is 640 units wide, the button's centre 15% up the screen.
constexpr int kButtonX = kFrameWidth / 2;
// Window coordinates count from the top, hence the subtraction: 640 - 96 = 544. Multiplying before
// dividing matters, as 15 / 100 is 0 in whole numbers.
constexpr int kButtonY = kFrameHeight - kFrameHeight * 15 / 100;

// The name goes into a shell command unquoted, so it must be a plain word.
bool onPath(const std::string& tool) {
    return std::system(("command -v " + tool + " >/dev/null 2>&1").c_str()) == 0;
}

// Starts `argv` with `env` added to the environment (an entry "NAME=" removes NAME), output to `log`.
pid_t spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env,
            const std::string& log) {
    std::vector<std::string> environment;
    for (char** e = environ; *e; ++e) {
        std::string entry = *e;
        bool replaced = false;
        // Compares up to and including the = sign, so an entry for DISPLAY does not also strike
        // out a longer name that starts the same way.
        for (const std::string& add : env)
            replaced = replaced || entry.compare(0, add.find('=') + 1, add, 0, add.find('=') + 1) == 0;
        if (!replaced)
            environment.push_back(entry);
    }
    // The inherited entry was left out above, so skipping "NAME=" here is what removes the
    // variable. An entry must not be empty, because back() needs a character.
    for (const std::string& add : env)
        if (add.back() != '=')
            environment.push_back(add);
    // These hold bare pointers into the strings of argv and environment, so neither may change
    // until the child has been started. Both arrays end with a null pointer, as the exec family
    // expects.
    std::vector<char*> args, envp;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    for (const std::string& e : environment)
        envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The actions run in this order in the child. The log has to be standard output before
    // descriptor 2 is made a copy of it, or errors would go to the old output.
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    pid_t pid = -1;
    if (posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), envp.data()) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// The exit status, or -1 when `pid` has not ended within `seconds`.
int waitExit(pid_t pid, double seconds) {
    // Polls without blocking and collects the child when it ends, so a status can be had once.
    // Death by a signal is reported as in a shell: signal 9 gives 128 + 9 = 137.
    auto end = Clock::now() + std::chrono::duration<double>(seconds);
    while (Clock::now() < end) {
        int status = 0;
        pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid)
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return -1;
}

bool waitFor(const std::function<bool()>& pred, double seconds) {
    auto end = Clock::now() + std::chrono::duration<double>(seconds);
    while (Clock::now() < end) {
        if (pred())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // One last look after the deadline, since the condition may have come true during the final
    // sleep.
    return pred();
}

std::string output(const std::string& command) {
    std::string text;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[256];
        // A line longer than the buffer arrives in pieces, and appending them joins it again. If
        // the pipe can't be opened, the result is an empty string.
        while (fgets(buffer, sizeof(buffer), pipe))
            text += buffer;
        pclose(pipe);
    }
    return text;
}

std::string readText(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Sorted by name, because newest() and the tests use positions in this list. With the error code a
// folder that can't be read gives an empty list and no exception.
std::vector<std::string> snapshots(const fs::path& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Returns the first match in name order from index `after` on, or an empty string. A test passes
// an earlier count of files to skip those, which holds as long as later snapshots sort behind
// earlier ones.
std::string newest(const fs::path& folder, const std::string& containing, size_t after) {
    std::vector<std::string> names = snapshots(folder);
    for (size_t i = after; i < names.size(); ++i)
        if (names[i].find(containing) != std::string::npos)
            return (folder / names[i]).string();
    return "";
}

// The dump's header is stored with the high byte first. Each byte is widened before the shift,
// since shifting a byte of 128 or more by 24 would overflow an int.
uint32_t be32(const unsigned char* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

// The position of the lowest set bit: 0xff0000 gives 16. The test for zero keeps an empty mask
// from looping forever.
int shiftOf(uint32_t mask) {
    int shift = 0;
    while (mask && !(mask & 1)) {
        mask >>= 1;
        ++shift;
    }
    return shift;
}

// An X window dump (ZPixmap, 24 or 32 bits a pixel, true colour) read into a frame.
bool readXwd(const std::string& path, Frame* frame) {
    std::string data = readText(path);
    // The fixed part of the header is 25 fields of 4 bytes, so a shorter file can't be read at the
    // offsets below.
    if (data.size() < 100)
        return false;
    const auto* p = reinterpret_cast<const unsigned char*>(data.data());
    uint32_t headerSize = be32(p), format = be32(p + 8), width = be32(p + 16), height = be32(p + 20);
    uint32_t byteOrder = be32(p + 28), bitsPerPixel = be32(p + 44), bytesPerLine = be32(p + 48);
    uint32_t redMask = be32(p + 56), greenMask = be32(p + 60), blueMask = be32(p + 64), colors = be32(p + 76);
    // The pixels follow the header, whose stated size includes the window's name, and a colour
    // table of 12 bytes an entry.
    size_t offset = headerSize + static_cast<size_t>(colors) * 12;
    // The size check covers each row before a pixel is read, and the wide type keeps the product
    // from wrapping at 32 bits.
    if (format != 2 || (bitsPerPixel != 32 && bitsPerPixel != 24) || width == 0 || height == 0 ||
        data.size() < offset + static_cast<size_t>(bytesPerLine) * height)
        return false;
    frame->resize(static_cast<int>(width), static_cast<int>(height));
    const int bytes = static_cast<int>(bitsPerPixel / 8);
    for (uint32_t y = 0; y < height; ++y) {
        const unsigned char* row = p + offset + static_cast<size_t>(y) * bytesPerLine;
        for (uint32_t x = 0; x < width; ++x) {
            const unsigned char* px = row + x * bytes;
            // Puts the pixel's bytes together in the order the dump states, 0 meaning lowest byte
            // first, so the masks below fit on either kind of server.
            uint32_t v = 0;
            for (int b = 0; b < bytes; ++b)
                v |= uint32_t(px[b]) << (byteOrder == 0 ? 8 * b : 8 * (bytes - 1 - b));
            unsigned char* out = frame->row(static_cast<int>(y)) + x * 4;
            out[0] = static_cast<unsigned char>((v & redMask) >> shiftOf(redMask));
            out[1] = static_cast<unsigned char>((v & greenMask) >> shiftOf(greenMask));
            out[2] = static_cast<unsigned char>((v & blueMask) >> shiftOf(blueMask));
            out[3] = 255;
        }
    }
    return true;
}

// Owns one Xvfb process. The destructor stops it, so it also ends when an ASSERT leaves the test
// early.
class VirtualScreen {
public:
    bool start(const fs::path& folder) {
        // Starting from the process id lets parallel runs begin at different displays: id 1234
        // starts at 90 + 34 = 124. Numbers with a socket or a lock file are passed over.
        for (int n = 90 + getpid() % 400; n < 1000; ++n) {
            if (fs::exists("/tmp/.X11-unix/X" + std::to_string(n)) ||
                fs::exists("/tmp/.X" + std::to_string(n) + "-lock"))
                continue;
            _display = ":" + std::to_string(n);
            _pid = spawn({"Xvfb", _display, "-screen", "0", "800x1000x24", "-nolisten", "tcp"}, {},
                         (folder / "xvfb.log").string());
            if (_pid <= 0)
                return false;
            std::string socket = "/tmp/.X11-unix/X" + std::to_string(n);
            // Waiting ends when the socket appears or the server has died, for instance because
            // another process took the number. The second look at the socket tells the two apart,
            // and without one the next number is tried.
            if (waitFor([&] { return fs::exists(socket) || waitpid(_pid, nullptr, WNOHANG) == _pid; }, 15) &&
                fs::exists(socket))
                return true;
            stop();
        }
        return false;
    }
    void stop() {
        if (_pid > 0) {
            kill(_pid, SIGTERM);
            // The server gets ten seconds to end on its own before it is killed.
            if (waitExit(_pid, 10) < 0) {
                kill(_pid, SIGKILL);
                waitExit(_pid, 5);
            }
            // Makes a second call, such as the destructor's, do nothing.
            _pid = -1;
        }
    }
    ~VirtualScreen() { stop(); }
    const std::string& display() const { return _display; }

private:
    std::string _display;
    pid_t _pid = -1;
};

// Gives two NAME=value lines. Any options already set are kept in front, joined with a colon,
// because spawn replaces the inherited entry as a whole.
std::string suppressions() {
    const std::string dir = std::string(SORELUNE_SOURCE_DIR) + "/tests/render/";
    auto with = [](const char* name, const std::string& option) {
        const char* old = std::getenv(name);
        return std::string(name) + "=" + (old && *old ? std::string(old) + ":" : std::string()) + option;
    };
    return with("LSAN_OPTIONS", "suppressions=" + dir + "x11-leaks.supp") + "\n" +
           with("TSAN_OPTIONS", "suppressions=" + dir + "x11-races.supp");
}

std::vector<std::string> childEnvironment(const std::string& display) {
    // Removing WAYLAND_DISPLAY leaves the X server as the one display on offer, and SDL's dummy
    // driver lets the simulator run without a sound device.
    std::vector<std::string> env = {"DISPLAY=" + display, "WAYLAND_DISPLAY=", "SDL_AUDIODRIVER=dummy"};
    std::istringstream lines(suppressions());
    std::string line;
    while (std::getline(lines, line))
        env.push_back(line);
    return env;
}

class SimulatorWindow : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps runs apart, and leftovers of an earlier run with the same id are
        // cleared so that old snapshots are not counted.
        _folder = fs::temp_directory_path() / ("sorelune-window-" + std::to_string(getpid()));
        fs::remove_all(_folder);
        fs::create_directories(_folder / "snapshots");
        // A failed ASSERT in SetUp keeps the test body from running, so a missing tool is named
        // once and not met as a failed command later.
        for (const char* tool : {"Xvfb", "xdotool", "xwd"})
            ASSERT_TRUE(onPath(tool)) << tool << " is missing: scripts/setup installs it";
    }
    void TearDown() override {
        if (!HasFailure())
            fs::remove_all(_folder);
        else
            std::cerr << "the run's files are kept in " << _folder << "\n";
    }
    fs::path _folder;
};

TEST_F(SimulatorWindow, ClickChangesTheScreenAndTheScreenshotMatchesTheSnapshot) {
    VirtualScreen screen;
    ASSERT_TRUE(screen.start(_folder)) << readText((_folder / "xvfb.log").string());
    const std::string log = (_folder / "simulator.log").string();
    const fs::path snaps = _folder / "snapshots";
    pid_t simulator =
        spawn({SORELUNE_SIMULATOR, "--resources", std::string(SORELUNE_SOURCE_DIR) + "/resources",
               "--writable", (_folder / "writable").string(), "--demo", "--window", "--frame-size",
               std::to_string(kFrameWidth) + "x" + std::to_string(kFrameHeight), "--snapshot", snaps.string(),
               "--frames", "7200"},
              childEnvironment(screen.display()), log);
    ASSERT_GT(simulator, 0);
    const std::string x = "DISPLAY=" + screen.display() + " ";
    // With --sync xdotool waits until a window of that title is visible, and timeout bounds the
    // wait.
    std::string id =
        output(x + "timeout 60 xdotool search --sync --onlyvisible --name '^Velnari Game$' | head -1");
    // No output converts to 0, which the next line rejects.
    unsigned long window = std::strtoul(id.c_str(), nullptr, 10);
    ASSERT_NE(window, 0u) << readText(log);

    // A snapshot named after the first page shows that it is up, so the dump taken next can serve
    // as the picture before the click.
    ASSERT_TRUE(waitFor([&] { return !newest(snaps, "DemoLayer", 0).empty(); }, 60)) << readText(log);
    const std::string before = (_folder / "before.xwd").string();
    ASSERT_EQ(std::system((x + "xwd -silent -id " + std::to_string(window) + " -out " + before).c_str()), 0);

    // The person's click on the button.
    ASSERT_EQ(std::system((x + "xdotool mousemove --window " + std::to_string(window) + " " +
                           std::to_string(kButtonX) + " " + std::to_string(kButtonY) + " click 1")
                              .c_str()),
              0);
    std::string page;
    ASSERT_TRUE(waitFor(
        [&] {
            // "DemoLayer" is not part of "DemoPageLayer", so searching from index 0 can't confuse
            // the two pages.
            page = newest(snaps, "DemoPageLayer", 0);
            return !page.empty();
        },
        60))
        << readText(log);
    // The second page is still: a few frames later the window shows what the snapshot holds.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const std::string after = (_folder / "after.xwd").string();
    ASSERT_EQ(std::system((x + "xwd -silent -id " + std::to_string(window) + " -out " + after).c_str()), 0);

    Frame first, second, snapshot;
    ASSERT_TRUE(readXwd(before, &first));
    ASSERT_TRUE(readXwd(after, &second));
    ASSERT_TRUE(korrin2d::render::readPicture(page, &snapshot));
    EXPECT_EQ(second.width(), kFrameWidth);
    EXPECT_EQ(second.height(), kFrameHeight);
    render_test::Comparison changed = render_test::compare(second, first);
    // Asks for more than half of the pixels to differ, so a button that just looks pressed is not
    // enough.
    EXPECT_GT(changed.differing, changed.total / 2) << "the screen did not change after the click";
    render_test::Comparison same = render_test::compare(second, snapshot);
    EXPECT_TRUE(same.matches()) << same.differing << " of " << same.total
                                << " pixels of the screenshot differ from the snapshot " << page;

    // Escape is the back key: the first page returns.
    size_t seen = snapshots(snaps).size();
    ASSERT_EQ(std::system((x + "xdotool key --window " + std::to_string(window) + " Escape").c_str()), 0);
    // Searching from `seen` on skips the first page's earlier snapshots, which would satisfy the
    // wait at once.
    EXPECT_TRUE(waitFor([&] { return !newest(snaps, "DemoLayer", seen).empty(); }, 60)) << readText(log);

    // Closing the window ends the app; the last snapshot is written on the way out.
    seen = snapshots(snaps).size();
    ASSERT_TRUE(render_test::sendWindowClose(screen.display().c_str(), window));
    int status = waitExit(simulator, 60);
    // Ends a simulator that ignored the close message, so it does not outlive the test. The status
    // stays -1 and fails the check below.
    if (status < 0) {
        kill(simulator, SIGKILL);
        waitExit(simulator, 10);
    }
    EXPECT_EQ(status, 0) << readText(log);
    const std::string text = readText(log);
    EXPECT_NE(text.find("simulator: the app ended"), std::string::npos) << text;
    EXPECT_GT(snapshots(snaps).size(), seen) << "no snapshot when the loop stopped";
}

TEST_F(SimulatorWindow, WithoutADisplayTheWindowOptionSaysSoAndExits1) {
    const std::string log = (_folder / "simulator.log").string();
    pid_t simulator =
        spawn({SORELUNE_SIMULATOR, "--resources", std::string(SORELUNE_SOURCE_DIR) + "/resources",
               "--writable", (_folder / "writable").string(), "--window", "--frames", "10"},
              {"DISPLAY=", "WAYLAND_DISPLAY="}, log);
    ASSERT_GT(simulator, 0);
    EXPECT_EQ(waitExit(simulator, 60), 1);
    EXPECT_NE(readText(log).find("needs a display"), std::string::npos) << readText(log);
}

}  // namespace
