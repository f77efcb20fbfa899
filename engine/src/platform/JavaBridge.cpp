/*
 * Answers JNI-style calls, named by class, method and signature, from registered C++ handlers or
 * scripted answers. call() checks the signature and arguments, gets an id from findMethod(),
 * passes it to invoke() and checks the result; a failure on the way yields the caller's fallback.
 * One mutex guards the methods, scripts, missing classes and ids, another the records and the
 * observer, and the two are not held together here. Handlers and observers run with neither held,
 * so they can call back into the bridge.
 */
#include "korrin2d/platform/JavaBridge.h"

#include <atomic>
#include <map>
#include <mutex>
#include <set>
#include <tuple>

#include "korrin2d/base/Log.h"
#include "korrin2d/base/ProcessState.h"
#include "platform/jni_internal.h"

namespace korrin2d {

namespace {

using Key = std::tuple<std::string, std::string, std::string>;
using NameKey = std::pair<std::string, std::string>;
using HandlerPtr = std::shared_ptr<const JavaBridge::Handler>;

// Kind decides which field counts: Answer uses value, Handler uses handler, and Missing makes the
// method appear absent. The script setters reset the fields their kind does not use.
struct Script {
    enum class Kind { Answer, Handler, Missing } kind = Kind::Missing;
    JavaValue value;
    HandlerPtr handler;
};

// Where throwJavaException() puts the description while a handler runs on this thread.
thread_local std::string* tExceptionSink = nullptr;

}  // namespace

// State behind the singleton. The functions whose names end in Locked expect the caller to hold
// mutex.
struct JavaBridge::Impl {
    mutable std::mutex mutex;
    std::map<Key, HandlerPtr> methods;
    // Number of registered signatures per class, so two overloads of one method count as 2. It
    // must change together with methods.
    std::map<std::string, int> classMethodCounts;
    // Keyed without a signature, so one script covers all overloads of a method name.
    std::map<NameKey, Script> scripts;
    std::set<std::string> missingClasses;
    // Interned method ids; never erased, so ids handed out stay valid.
    std::map<Key, std::unique_ptr<_jmethodID>> ids;
    // Atomic because findClass() counts its miss after releasing mutex.
    std::atomic<size_t> misses{0};

    std::atomic<bool> recording{false};
    mutable std::mutex recordMutex;
    std::vector<JavaCall> records;
    std::shared_ptr<const CallObserver> observer;  // under recordMutex

    // A class marked missing stays missing whatever is registered for it. Otherwise one registered
    // method or one script that is not Missing makes it exist.
    bool classExistsLocked(const std::string& classPath) const {
        if (missingClasses.count(classPath))
            return false;
        auto it = classMethodCounts.find(classPath);
        // unregisterMethod() can leave an entry with count 0, so finding the entry alone proves
        // nothing.
        if (it != classMethodCounts.end() && it->second > 0)
            return true;
        for (const auto& s : scripts)
            if (s.first.first == classPath && s.second.kind != Script::Kind::Missing)
                return true;
        return false;
    }

    // The scripted answer or the registered handler of a method; false when it is missing.
    bool resolveLocked(const std::string& classPath, const std::string& method, const std::string& signature,
                       const Script** script, HandlerPtr* handler) const {
        if (missingClasses.count(classPath))
            return false;
        // Scripts are consulted before registered handlers, so an Answer overrides a registered
        // method and a Missing one hides it.
        auto s = scripts.find(NameKey(classPath, method));
        if (s != scripts.end()) {
            if (s->second.kind == Script::Kind::Missing)
                return false;
            *script = &s->second;
            return true;
        }
        // Registered methods need an exact signature match: a handler registered for (I)V is not
        // found under (J)V.
        auto m = methods.find(Key(classPath, method, signature));
        if (m == methods.end())
            return false;
        *handler = m->second;
        return true;
    }

    // An empty method name selects the message about a missing class, in which what is not used.
    void miss(const char* what, const std::string& classPath, const std::string& method,
              const std::string& signature) {
        misses.fetch_add(1);
        if (method.empty())
            log("JavaBridge::lookup no class %s", classPath.c_str());
        else
            log("JavaBridge::lookup no %s %s.%s%s", what, classPath.c_str(), method.c_str(),
                signature.c_str());
    }
};

JavaBridge::Impl& JavaBridgeAccess::impl() {
    return *JavaBridge::getInstance()->_impl;
}

bool JavaBridgeAccess::findClass(const std::string& classPath) {
    JavaBridge::Impl& d = impl();
    bool exists;
    {
        std::lock_guard<std::mutex> lock(d.mutex);
        exists = d.classExistsLocked(classPath);
    }
    if (!exists)
        d.miss("class", classPath, "", "");
    return exists;
}

// Resolves the method only to prove that it exists. The id carries the names and the parsed
// signature but no handler, so invoke() resolves again and uses whatever is registered or scripted
// by then.
jmethodID JavaBridgeAccess::findMethod(const std::string& classPath, const std::string& method,
                                       const std::string& signature) {
    JavaBridge::Impl& d = impl();
    jni::JavaSignature parsed;
    if (!jni::JavaSignature::parse(signature, parsed)) {
        d.misses.fetch_add(1);
        log("JavaBridge::lookup %s.%s: malformed signature \"%s\"", classPath.c_str(), method.c_str(),
            signature.c_str());
        return nullptr;
    }
    std::lock_guard<std::mutex> lock(d.mutex);
    const Script* script = nullptr;
    HandlerPtr handler;
    if (!d.classExistsLocked(classPath)) {
        d.miss("class", classPath, "", "");
        return nullptr;
    }
    if (!d.resolveLocked(classPath, method, signature, &script, &handler)) {
        d.miss("method", classPath, method, signature);
        return nullptr;
    }
    Key key(classPath, method, signature);
    auto& slot = d.ids[key];
    // Asking again for the same class, method and signature returns the same pointer.
    if (!slot) {
        slot.reset(new _jmethodID{classPath, method, signature, parsed});
    }
    return slot.get();
}

// Returns false only when the method no longer resolves. A thrown exception still returns true,
// with its text in exception and a default result, so callers must test both. The id must not be
// null, and args are not checked against the signature here; call() does that beforehand.
bool JavaBridgeAccess::invoke(jmethodID id, const JavaArgs& args, JavaValue& result, std::string& exception) {
    JavaBridge::Impl& d = impl();
    const Script* script = nullptr;
    HandlerPtr handler;
    JavaValue answer;
    bool scriptedValue = false;
    {
        std::lock_guard<std::mutex> lock(d.mutex);
        if (!d.resolveLocked(id->classPath, id->name, id->signature, &script, &handler)) {
            d.miss("method", id->classPath, id->name, id->signature);
            return false;
        }
        // script points into the scripts map, so its content is copied while the lock is held; a
        // later scriptAnswer() or clearScripts() could change or destroy the entry.
        if (script) {
            if (script->kind == Script::Kind::Answer) {
                answer = script->value;
                scriptedValue = true;
            } else {
                handler = script->handler;
            }
        }
    }

    JavaCall call{id->classPath, id->name, id->signature, args, std::this_thread::get_id()};
    std::shared_ptr<const JavaBridge::CallObserver> observer;
    {
        // Recording comes before the answer is produced, so scripted calls and calls that throw
        // are included, and a call made inside a handler is listed after the outer one.
        std::lock_guard<std::mutex> lock(d.recordMutex);
        if (d.recording.load())
            d.records.push_back(call);
        observer = d.observer;
    }
    if (observer)
        (*observer)(call);

    exception.clear();
    if (scriptedValue) {
        result = answer;
        return true;
    }
    std::string thrown;
    // A handler may make another bridge call on this thread. Putting the outer sink back
    // afterwards lets a later throwJavaException() in the outer handler still reach its own call.
    std::string* previousSink = tExceptionSink;
    tExceptionSink = &thrown;
    // Exceptions from the handler end here as text. A JavaException keeps its own description,
    // while another std::exception saying "bad index" becomes "java.lang.RuntimeException: bad
    // index".
    try {
        result = (*handler)(call);
    } catch (const JavaException& e) {
        thrown = e.what();
    } catch (const std::exception& e) {
        thrown = std::string("java.lang.RuntimeException: ") + e.what();
    } catch (...) {
        thrown = "java.lang.RuntimeException";
    }
    tExceptionSink = previousSink;
    // throwJavaException() does not stop the handler, which may still have returned a value; that
    // value is dropped here.
    if (!thrown.empty()) {
        exception = thrown;
        result = JavaValue();
    }
    return true;
}

JavaBridge* JavaBridge::getInstance() {
    static JavaBridge* instance = new JavaBridge();  // lives until the process ends
    // A restart forgets the registered methods, the scripted answers and the recorded calls.
    static ProcessStateOnce once;
    once.ensure("JavaBridge", [] { instance->reset(); });
    return instance;
}

JavaBridge::JavaBridge() : _impl(new Impl()) {}
JavaBridge::~JavaBridge() = default;

// Refuses an empty class or method name, a malformed signature and an empty handler. Registering
// the same three names again replaces the handler.
bool JavaBridge::registerMethod(const std::string& classPath, const std::string& method,
                                const std::string& signature, Handler handler) {
    jni::JavaSignature parsed;
    if (classPath.empty() || method.empty() || !jni::JavaSignature::parse(signature, parsed) || !handler) {
        log("JavaBridge::registerMethod refused %s.%s \"%s\"", classPath.c_str(), method.c_str(),
            signature.c_str());
        return false;
    }
    std::lock_guard<std::mutex> lock(_impl->mutex);
    auto& slot = _impl->methods[Key(classPath, method, signature)];
    // Only a new key raises the count; a replacement must not, or the class would seem to exist
    // after its last method is unregistered.
    if (!slot)
        ++_impl->classMethodCounts[classPath];
    // A call already in progress holds its own shared pointer, so the old handler lives until that
    // call is done.
    slot = std::make_shared<const Handler>(std::move(handler));
    return true;
}

void JavaBridge::unregisterMethod(const std::string& classPath, const std::string& method,
                                  const std::string& signature) {
    std::lock_guard<std::mutex> lock(_impl->mutex);
    // erase() returns 0 for an unknown method, which leaves the count untouched.
    if (_impl->methods.erase(Key(classPath, method, signature)))
        --_impl->classMethodCounts[classPath];
}

// Scripts for the class stay, so it can still exist through one of them afterwards.
void JavaBridge::unregisterClass(const std::string& classPath) {
    std::lock_guard<std::mutex> lock(_impl->mutex);
    for (auto it = _impl->methods.begin(); it != _impl->methods.end();) {
        if (std::get<0>(it->first) == classPath)
            it = _impl->methods.erase(it);
        else
            ++it;
    }
    _impl->classMethodCounts.erase(classPath);
}

// Leaves ids in place because callers may still hold them. Such an id makes invoke() return false
// until its method is registered or scripted again.
void JavaBridge::reset() {
    {
        std::lock_guard<std::mutex> lock(_impl->mutex);
        _impl->methods.clear();
        _impl->classMethodCounts.clear();
        _impl->scripts.clear();
        _impl->missingClasses.clear();
        _impl->misses.store(0);
    }
    // Switched off before the clear, so a call running on another thread cannot append a record
    // after it.
    _impl->recording.store(false);
    clearRecordedCalls();
}

bool JavaBridge::hasClass(const std::string& classPath) const {
    std::lock_guard<std::mutex> lock(_impl->mutex);
    return _impl->classExistsLocked(classPath);
}

// Unlike findMethod(), this neither logs nor counts a miss, so probing leaves missCount()
// unchanged.
bool JavaBridge::hasMethod(const std::string& classPath, const std::string& method,
                           const std::string& signature) const {
    std::lock_guard<std::mutex> lock(_impl->mutex);
    const Script* script = nullptr;
    HandlerPtr handler;
    return _impl->classExistsLocked(classPath) &&
           _impl->resolveLocked(classPath, method, signature, &script, &handler);
}

// A malformed signature or unsuitable arguments are refused before the lookup, so such calls are
// neither recorded nor counted as misses.
JavaValue JavaBridge::call(const std::string& classPath, const std::string& method,
                           const std::string& signature, const JavaArgs& args, const JavaValue& fallback) {
    jni::JavaSignature parsed;
    if (!jni::JavaSignature::parse(signature, parsed)) {
        log("JavaBridge::call %s.%s refused: malformed signature \"%s\"", classPath.c_str(), method.c_str(),
            signature.c_str());
        return fallback;
    }
    // With signature (I)V, which takes one parameter, passing two arguments ends here with the
    // fallback.
    if (args.size() != parsed.params.size()) {
        log("JavaBridge::call %s.%s%s refused: %zu arguments given, the signature takes %zu",
            classPath.c_str(), method.c_str(), signature.c_str(), args.size(), parsed.params.size());
        return fallback;
    }
    for (size_t i = 0; i < args.size(); ++i) {
        if (!jni::acceptsArgument(parsed.params[i], args[i])) {
            log("JavaBridge::call %s.%s%s refused: argument %zu is %s, the signature wants %s",
                classPath.c_str(), method.c_str(), signature.c_str(), i + 1,
                JavaValue::typeName(args[i].type()), jni::typeLabel(parsed.params[i]));
            return fallback;
        }
    }
    jmethodID id = JavaBridgeAccess::findMethod(classPath, method, signature);
    if (!id)
        return fallback;
    JavaValue result;
    std::string exception;
    if (!JavaBridgeAccess::invoke(id, args, result, exception))
        return fallback;
    if (!exception.empty()) {
        log("JavaBridge::call %s.%s%s threw %s (described and cleared)", classPath.c_str(), method.c_str(),
            signature.c_str(), exception.c_str());
        return fallback;
    }
    // A void method gives a default value whatever its handler returned, and skips the result
    // check below.
    if (parsed.result == jni::JType::Void)
        return JavaValue();
    if (!jni::acceptsResult(parsed.result, result)) {
        log("JavaBridge::call %s.%s%s: the Java side answered %s, which the signature does not allow",
            classPath.c_str(), method.c_str(), signature.c_str(), result.describe().c_str());
        return fallback;
    }
    return result;
}

// Works only on the thread running the handler, since the sink is thread local. It returns
// normally, so the handler goes on unless it returns by itself.
void JavaBridge::throwJavaException(const std::string& description) {
    if (!tExceptionSink) {
        log("JavaBridge::throwJavaException outside a Java call: %s", description.c_str());
        return;
    }
    // The first description wins. An empty one gets a default text because invoke() reads an empty
    // string as no exception.
    if (tExceptionSink->empty())
        *tExceptionSink = description.empty() ? "java.lang.RuntimeException" : description;
}

void JavaBridge::setRecording(bool on) {
    _impl->recording.store(on);
}

bool JavaBridge::isRecording() const {
    return _impl->recording.load();
}

std::vector<JavaCall> JavaBridge::recordedCalls() const {
    std::lock_guard<std::mutex> lock(_impl->recordMutex);
    return _impl->records;
}

// Matches by name only, so calls to different overloads are returned together in recorded order.
std::vector<JavaCall> JavaBridge::recordedCalls(const std::string& classPath,
                                                const std::string& method) const {
    std::lock_guard<std::mutex> lock(_impl->recordMutex);
    std::vector<JavaCall> out;
    for (const auto& c : _impl->records)
        if (c.classPath == classPath && c.method == method)
            out.push_back(c);
    return out;
}

size_t JavaBridge::countCalls(const std::string& classPath, const std::string& method) const {
    return recordedCalls(classPath, method).size();
}

void JavaBridge::clearRecordedCalls() {
    std::lock_guard<std::mutex> lock(_impl->recordMutex);
    _impl->records.clear();
}

// Replaces an earlier script for the same name, whatever its kind.
void JavaBridge::scriptAnswer(const std::string& classPath, const std::string& method,
                              const JavaValue& value) {
    std::lock_guard<std::mutex> lock(_impl->mutex);
    Script& s = _impl->scripts[NameKey(classPath, method)];
    s.kind = Script::Kind::Answer;
    s.value = value;
    s.handler.reset();
}

void JavaBridge::scriptHandler(const std::string& classPath, const std::string& method, Handler handler) {
    std::lock_guard<std::mutex> lock(_impl->mutex);
    Script& s = _impl->scripts[NameKey(classPath, method)];
    s.kind = Script::Kind::Handler;
    s.value = JavaValue();
    s.handler = std::make_shared<const Handler>(std::move(handler));
}

// Hides the name under every signature, while other methods can keep the class in existence.
void JavaBridge::scriptMissing(const std::string& classPath, const std::string& method) {
    std::lock_guard<std::mutex> lock(_impl->mutex);
    Script& s = _impl->scripts[NameKey(classPath, method)];
    s.kind = Script::Kind::Missing;
    s.value = JavaValue();
    s.handler.reset();
}

// Outranks registered methods and scripts of the class until clearScripts() or reset().
void JavaBridge::scriptMissingClass(const std::string& classPath) {
    std::lock_guard<std::mutex> lock(_impl->mutex);
    _impl->missingClasses.insert(classPath);
}

// A registered handler for the name takes effect again. A mark set by scriptMissingClass() is not
// lifted here.
void JavaBridge::clearScript(const std::string& classPath, const std::string& method) {
    std::lock_guard<std::mutex> lock(_impl->mutex);
    _impl->scripts.erase(NameKey(classPath, method));
}

void JavaBridge::clearScripts() {
    std::lock_guard<std::mutex> lock(_impl->mutex);
    _impl->scripts.clear();
    _impl->missingClasses.clear();
}

// An empty function removes the observer. A call that has already copied the old one may still run
// it after this returns.
void JavaBridge::setCallObserver(CallObserver observer) {
    auto shared = observer ? std::make_shared<const CallObserver>(std::move(observer)) : nullptr;
    std::lock_guard<std::mutex> lock(_impl->recordMutex);
    _impl->observer = std::move(shared);
}

// Covers failed class and method lookups and the malformed signatures met by findMethod(), counted
// since the last reset().
size_t JavaBridge::missCount() const {
    return _impl->misses.load();
}

}  // namespace korrin2d
