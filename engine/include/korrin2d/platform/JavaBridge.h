// The Java side of the process: a registry of static Java methods by (class path, method name, JNI
// signature), each answered by a handler that the host registers (the simulated Java part). The JNI layer
// (jni.h) looks classes and methods up here and calls through it, so the system's wrappers work as on the
// phone; call() offers the same path with typed arguments for the host and for tests.
//
// Rules:
//   - a class exists while at least one of its methods is registered (or scripted); a look-up of an
//     absent class or method logs the miss and the caller gets its fallback;
//   - arguments are checked against the signature (count and types, see JavaValue.h); a mismatch is
//     refused with a log line and the fallback, and nothing is called;
//   - a handler may throw a Java exception: throwJavaException() (or a thrown JavaException); through
//     JNI it becomes the thread's pending exception, through call() it is described, cleared and the
//     fallback returned;
//   - calls are thread-safe and may run concurrently: handlers are called without any bridge lock held,
//     so a handler may call natives, the bridge or the JNI layer again.
// Test mode: record every call that reaches a method (class, method, signature, arguments, thread), and
// script answers per (class, method): a fixed value, a handler, or "missing" to simulate absence.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "korrin2d/platform/JavaValue.h"

namespace korrin2d {

struct JavaCall {
    std::string classPath;
    std::string method;
    std::string signature;
    JavaArgs args;
    std::thread::id thread;
};

// Thrown by a handler to raise a Java exception; what() is its description
// (for example "java.lang.IllegalStateException: no activity").
class JavaException : public std::runtime_error {
public:
    explicit JavaException(const std::string& description) : std::runtime_error(description) {}
};

class JavaBridge {
public:
    using Handler = std::function<JavaValue(const JavaCall& call)>;

    static JavaBridge* getInstance();

    // Registers or replaces a method. A signature that does not parse is refused (false, logged).
    bool registerMethod(const std::string& classPath, const std::string& method, const std::string& signature,
                        Handler handler);
    void unregisterMethod(const std::string& classPath, const std::string& method,
                          const std::string& signature);
    void unregisterClass(const std::string& classPath);
    // Forgets every registration, script and record (tests start clean with it).
    void reset();

    bool hasClass(const std::string& classPath) const;
    bool hasMethod(const std::string& classPath, const std::string& method,
                   const std::string& signature) const;

    // Calls a static method with typed arguments. Returns the method's result, or `fallback` when the
    // method is missing, the arguments do not match the signature, the result does not match its return
    // type, or the method threw (each logged).
    JavaValue call(const std::string& classPath, const std::string& method, const std::string& signature,
                   const JavaArgs& args, const JavaValue& fallback = JavaValue());

    // From inside a handler: raises a Java exception for the running call (the handler's result is then
    // ignored). Outside a call it is only logged.
    static void throwJavaException(const std::string& description);

    // --- test mode ---
    void setRecording(bool on);
    bool isRecording() const;
    std::vector<JavaCall> recordedCalls() const;
    std::vector<JavaCall> recordedCalls(const std::string& classPath, const std::string& method) const;
    size_t countCalls(const std::string& classPath, const std::string& method) const;
    void clearRecordedCalls();

    // Scripts apply to every signature of (class, method) and win over a registered handler. A scripted
    // value or handler makes the method exist even when nothing is registered.
    void scriptAnswer(const std::string& classPath, const std::string& method, const JavaValue& value);
    void scriptHandler(const std::string& classPath, const std::string& method, Handler handler);
    void scriptMissing(const std::string& classPath, const std::string& method);
    void scriptMissingClass(const std::string& classPath);
    void clearScript(const std::string& classPath, const std::string& method);
    void clearScripts();

    // Failed look-ups (missing class or method) since the last reset.
    size_t missCount() const;

    // --- tracing ---
    // Sees every call that reaches a method (through call() or the JNI layer), as recording would, just
    // before it is answered, on the calling thread; so it must be thread-safe. One observer for the
    // process; an empty function removes it. reset() leaves it in place.
    using CallObserver = std::function<void(const JavaCall& call)>;
    void setCallObserver(CallObserver observer);

    JavaBridge(const JavaBridge&) = delete;
    JavaBridge& operator=(const JavaBridge&) = delete;
    ~JavaBridge();

private:
    friend struct JavaBridgeAccess;
    struct Impl;
    JavaBridge();
    std::unique_ptr<Impl> _impl;
};

}  // namespace korrin2d
