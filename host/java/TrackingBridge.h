// The simulated attribution SDK bridges, "jp/co/velnari/tracking/AdbrixBridge" ("initialize" "()Z") and
// "jp/co/velnari/tracking/AdjustBridge" ("initialize" "(Ljava/lang/String;I)Z", app token and environment):
// each start request is answered by one onInitialized report on the bridge's own Java thread.
// Thread-safe.
#pragma once

#include <chrono>
#include <mutex>
#include <string>

#include "java/Answer.h"
#include "korrin2d/platform/JavaBridge.h"

namespace javahost {

class JavaHost;

class TrackingBridge {
public:
    enum class Sdk { Adbrix, Adjust };
    static constexpr const char* kAdbrixClassPath = "jp/co/velnari/tracking/AdbrixBridge";
    static constexpr const char* kAdjustClassPath = "jp/co/velnari/tracking/AdjustBridge";

    struct Behaviour {
        Answer answer = Answer::Yes;
        int code = 0;
        std::chrono::milliseconds delay{0};
    };
    struct State {
        int requests = 0;
        std::string appToken;  // Adjust
        int environment = 0;   // Adjust
    };

    TrackingBridge(JavaHost& host, Sdk sdk) : _host(host), _sdk(sdk) {}

    const char* classPath() const { return _sdk == Sdk::Adbrix ? kAdbrixClassPath : kAdjustClassPath; }
    void registerIn(korrin2d::JavaBridge& bridge);
    void reset(Answer answer);
    Behaviour behaviour() const;
    void setBehaviour(const Behaviour& behaviour);
    State state() const;

private:
    JavaHost& _host;
    const Sdk _sdk;
    mutable std::mutex _mutex;
    Behaviour _behaviour;
    State _state;
};

}  // namespace javahost
