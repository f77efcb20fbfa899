// What a road needs of the world it is played in: the simulator and the flow tests' system world both
// provide it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace peers {
class LocalPeers;
}
namespace host {
class DeviceClock;
}
namespace javahost {
class JavaHost;
}

namespace autoplay {

class Host {
public:
    virtual ~Host() = default;
    // The local peers the system talks to.
    virtual peers::LocalPeers& peers() = 0;
    // The device clock (the time service follows it).
    virtual host::DeviceClock& clock() = 0;
    // The simulated Java part.
    virtual javahost::JavaHost& java() = 0;
    // The app goes to the background, the clocks move on by `seconds`, and it comes back.
    virtual void background(int64_t seconds) = 0;
    // The writable folder in use (ends with "/").
    virtual std::string writablePath() const = 0;
    // The engine log lines seen so far (at least the recent ones), oldest first.
    virtual std::vector<std::string> logLines() const = 0;
    // The app has ended (the engine's end call or a process exit) since it was last launched.
    virtual bool appHasEnded() const { return false; }
};

}  // namespace autoplay
