// The simulated "jp/co/velnari/game/DebugUtil": the developers' automatic touches. Only the switch is
// kept; no touches are generated here. Thread-safe.
#pragma once

#include <mutex>

#include "korrin2d/platform/JavaBridge.h"

namespace javahost {

class DebugUtil {
public:
    static constexpr const char* kClassPath = "jp/co/velnari/game/DebugUtil";

    struct State {
        bool touching = false;
        int starts = 0;
        int stops = 0;
    };

    void registerIn(korrin2d::JavaBridge& bridge);
    void reset();
    State state() const;

private:
    mutable std::mutex _mutex;
    State _state;
};

}  // namespace javahost
