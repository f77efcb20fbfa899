/*
 * Simulates the start call of one of two attribution SDKs, chosen by _sdk, which decides the class
 * path, the signature and the native report. A call is counted and the behaviour copied under the
 * mutex, then the report is posted to the Java thread for that class path.
 */
#include "java/TrackingBridge.h"

#include "java/JavaHost.h"
#include "java/JavaNatives.h"

namespace javahost {

using korrin2d::JavaCall;
using korrin2d::JavaValue;

void TrackingBridge::reset(Answer answer) {
    std::lock_guard<std::mutex> lock(_mutex);
    _behaviour = Behaviour();
    _behaviour.answer = answer;
    _state = State();
}

TrackingBridge::Behaviour TrackingBridge::behaviour() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _behaviour;
}

void TrackingBridge::setBehaviour(const Behaviour& behaviour) {
    std::lock_guard<std::mutex> lock(_mutex);
    _behaviour = behaviour;
}

TrackingBridge::State TrackingBridge::state() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _state;
}

void TrackingBridge::registerIn(korrin2d::JavaBridge& bridge) {
    const char* signature = _sdk == Sdk::Adbrix ? "()Z" : "(Ljava/lang/String;I)Z";
    bridge.registerMethod(classPath(), "initialize", signature, [this](const JavaCall& c) {
        Behaviour b;
        {
            std::lock_guard<std::mutex> lock(_mutex);
            ++_state.requests;
            // Only the Adjust signature has arguments; reading args for Adbrix, whose signature is
            // "()Z", would index an empty list.
            if (_sdk == Sdk::Adjust) {
                _state.appToken = c.args[0].asString();
                _state.environment = c.args[1].asInt();
            }
            b = _behaviour;
        }
        if (b.answer != Answer::Never) {
            jboolean ok = b.answer == Answer::Yes ? JNI_TRUE : JNI_FALSE;
            jint code = b.code;
            // The posted task holds copies instead of this, so it reads no bridge state when it
            // runs after the delay.
            Sdk sdk = _sdk;
            _host.javaThread(classPath()).post(b.delay, [sdk, ok, code] {
                if (sdk == Sdk::Adbrix)
                    JavaNatives::onAdbrixInitialized(ok, code);
                else
                    JavaNatives::onAdjustInitialized(ok, code);
            });
        }
        // True is returned for No and Never too.
        return JavaValue(true);
    });
}

}  // namespace javahost
