// The one way out of the app: the engine's end call (Director::end) and a process exit both pass here, so a
// test or the host can watch them instead of the process dying.
//
//   - requestEnd(): the engine's end call. Sets the end flag, which the host's frame loop reads to stop,
//     and tells the observer.
//   - exitProcess(status): what the system calls instead of exit(). Without an observer it ends the process
//     with std::exit(status); with an observer installed the observer is told and the call returns, so the
//     caller goes on (as in a test).
// Thread-safe.
#pragma once

#include <functional>

namespace korrin2d {
namespace platform {

enum class ExitKind { EndRequested, ProcessExit };

// `status` is the exit status for ProcessExit and 0 for EndRequested.
using ExitObserver = std::function<void(ExitKind kind, int status)>;

void requestEnd();
bool isEndRequested();
// The host clears the flag when it starts a new application object in the same process.
void clearEndRequest();

void exitProcess(int status);

// Installs (or, with an empty function, removes) the observer.
void setExitObserver(ExitObserver observer);

}  // namespace platform
}  // namespace korrin2d
