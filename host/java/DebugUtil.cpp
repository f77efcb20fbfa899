/*
 * Each registered lambda flips the switch and adds to its counter under one mutex, and state()
 * copies all three fields under it, so a reader sees a matching set. The lambdas capture this, so
 * the object must outlive its registration.
 */
#include "java/DebugUtil.h"

namespace javahost {

using korrin2d::JavaCall;
using korrin2d::JavaValue;

void DebugUtil::registerIn(korrin2d::JavaBridge& bridge) {
    bridge.registerMethod(kClassPath, "startTouchEvent", "()V", [this](const JavaCall&) {
        std::lock_guard<std::mutex> lock(_mutex);
        _state.touching = true;
        ++_state.starts;
        return JavaValue();
    });
    bridge.registerMethod(kClassPath, "stopTouchEvent", "()V", [this](const JavaCall&) {
        std::lock_guard<std::mutex> lock(_mutex);
        _state.touching = false;
        ++_state.stops;
        return JavaValue();
    });
}

void DebugUtil::reset() {
    std::lock_guard<std::mutex> lock(_mutex);
    _state = State();
}

DebugUtil::State DebugUtil::state() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _state;
}

}  // namespace javahost
