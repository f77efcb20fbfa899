/*
 * Spawns a program with its output streams sent to files, polls it against a deadline and decodes
 * how it ended. The constructor sets _pid, which stays -1 when the spawn fails, and wait() fills
 * in the result. _done marks a pid that needs no more reaping: a second wait() returns at once and
 * the destructor kills nothing.
 */
#include "ChildProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

namespace testing_support {

namespace {

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Walks back from the end, one newline per pass. With `lines` = 1, "a\nb\n" stops at the newline
// after a and gives "b\n"; text without a closing newline keeps one line more, and shorter text
// comes back whole.
std::string tail(const std::string& text, size_t lines) {
    size_t pos = text.size();
    for (size_t n = 0; n <= lines && pos > 0; ++n) {
        const size_t nl = text.rfind('\n', pos - 1);
        if (nl == std::string::npos)
            return text;
        pos = nl;
        if (n == lines)
            return text.substr(pos + 1);
    }
    return text.substr(pos);
}

}  // namespace

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& args,
                           const std::string& outputPrefix)
    : _prefix(outputPrefix) {
    // The pointers lead into program and args, which outlive the spawn call.
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const std::string out = _prefix + ".out", err = _prefix + ".err";
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    pid_t pid = -1;
    if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ) == 0)
        _pid = pid;
    posix_spawn_file_actions_destroy(&actions);
}

ChildProcess::~ChildProcess() {
    // Without the _pid > 0 test, kill() with -1 would signal every process this user may signal.
    if (_pid > 0 && !_done) {
        kill(_pid, SIGKILL);
        int status = 0;
        waitpid(_pid, &status, 0);
    }
}

void ChildProcess::wait(double seconds) {
    if (_pid <= 0 || _done)
        return;
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    int status = 0;
    for (;;) {
        // Asked before the clock is read, so a child that has already ended keeps its own status
        // even when the time is up.
        const pid_t r = waitpid(_pid, &status, WNOHANG);
        if (r == _pid)
            break;
        if (r < 0) {
            _done = true;
            return;
        }
        if (std::chrono::steady_clock::now() > end) {
            _timedOut = true;
            kill(_pid, SIGKILL);
            waitpid(_pid, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    _done = true;
    if (WIFEXITED(status)) {
        _exited = true;
        _status = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        _signal = WTERMSIG(status);
    }
}

std::string ChildProcess::out() const {
    return readFile(_prefix + ".out");
}

std::string ChildProcess::err() const {
    return readFile(_prefix + ".err");
}

std::string ChildProcess::describe() const {
    // The timeout is tested before the signal, since a child killed at the deadline has _signal
    // set to SIGKILL too.
    std::string end = !started()  ? "did not start"
                      : _timedOut ? "timed out (killed)"
                      : _exited   ? "exited with status " + std::to_string(_status)
                      : _signal   ? "died by signal " + std::to_string(_signal)
                                  : "still running";
    return end + "\n--- stdout (end) ---\n" + tail(out(), 25) + "\n--- stderr (end) ---\n" + tail(err(), 25);
}

}  // namespace testing_support
