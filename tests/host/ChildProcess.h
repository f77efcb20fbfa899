// Runs a program as a child process with its output in files, for the tests that kill the simulator.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace testing_support {

class ChildProcess {
public:
    // Starts `program` with `args`; stdout and stderr go to `outputPrefix` + ".out" / ".err".
    ChildProcess(const std::string& program, const std::vector<std::string>& args,
                 const std::string& outputPrefix);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool started() const { return _pid > 0; }
    // Waits for the end (a child still running after `seconds` of wall time is killed and counts as such).
    void wait(double seconds);
    bool exited() const { return _exited; }
    int exitStatus() const { return _status; }  // with exited()
    int signal() const { return _signal; }      // 0 unless killed by a signal
    bool timedOut() const { return _timedOut; }
    std::string out() const;
    std::string err() const;
    // What happened, for failure messages: the end and the last lines of both outputs.
    std::string describe() const;

private:
    pid_t _pid = -1;
    std::string _prefix;
    bool _done = false;
    bool _exited = false;
    int _status = -1;
    int _signal = 0;
    bool _timedOut = false;
};

}  // namespace testing_support
