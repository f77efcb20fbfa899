/*
 * Simulates part of JNI inside the process, so native code can make static Java calls without a
 * Java VM. Each thread has a ThreadState with its environment, attachment and pending exception,
 * while a mutex-guarded registry tracks references and string buffers for all threads. A typical
 * call goes from FindClass to GetStaticMethodID and then through a CallStatic function into
 * callStatic, which decodes the arguments and asks JavaBridgeAccess for the answer. Misuse is
 * logged and refused or counted, and a raised exception stays pending until it is described,
 * cleared or the thread detaches.
 */
#include "korrin2d/platform/jni.h"

#include <atomic>
#include <cstring>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <unordered_set>

#include "korrin2d/base/Log.h"
#include "platform/jni_internal.h"

namespace korrin2d {
namespace jni {

namespace {

struct RefInfo {
    // Used to count references per thread in liveLocalRefs.
    std::thread::id owner;
};

// Every live local reference and every string buffer handed out, process-wide.
struct Registry {
    std::mutex mutex;
    // Owns each object under its own address, so a stale pointer can be looked up without being
    // dereferenced. Has the same keys as `info`; both change under one lock.
    std::unordered_map<const _jobject*, std::unique_ptr<_jobject>> objects;
    std::unordered_map<const _jobject*, RefInfo> info;
    // Buffers from GetStringUTFChars that have not been released; the set holds the addresses, and
    // ReleaseStringUTFChars frees the memory.
    std::unordered_set<const char*> buffers;
};

Registry& registry() {
    static Registry* r = new Registry();  // outlives every thread's clean-up
    return *r;
}

std::atomic<int> gPendingViolations{0};
std::atomic<int> gInvalidUses{0};

template <class T>
T* addLocal(std::unique_ptr<T> object) {
    // The address is read first because the move below empties `object`.
    T* raw = object.get();
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.info[raw] = RefInfo{std::this_thread::get_id()};
    r.objects[raw] = std::move(object);
    return raw;
}

// The state behind `env` when it may be used on this thread; logs and gives null otherwise.
ThreadState* usable(JNIEnv* env, ThreadState* state, const char* op) {
    // The owner is tested before `attached`, since attaching and detaching change that flag from
    // the owning thread.
    if (state->owner != std::this_thread::get_id()) {
        noteInvalidReference();
        log("JNIEnv::%s refused: this environment belongs to another thread", op);
        return nullptr;
    }
    if (!state->attached) {
        noteInvalidReference();
        log("JNIEnv::%s refused: the thread is not attached to the Java VM", op);
        return nullptr;
    }
    return state;
}

// Most calls must not be made with an exception pending; a phone would abort. We log and count it.
void checkPending(ThreadState* state, const char* op) {
    if (state->hasPending) {
        gPendingViolations.fetch_add(1);
        log("JNIEnv::%s called with a pending exception (%s)", op, state->pending.c_str());
    }
}

void raise(ThreadState* state, const std::string& description) {
    if (state->hasPending)
        return;  // the first exception stays, as a new throw would only replace it after a catch
    state->hasPending = true;
    state->pending = description;
}

enum class CallKind { Void, Boolean, Int, Object };

const char* callName(CallKind kind) {
    switch (kind) {
        case CallKind::Void:
            return "CallStaticVoidMethod";
        case CallKind::Boolean:
            return "CallStaticBooleanMethod";
        case CallKind::Int:
            return "CallStaticIntMethod";
        case CallKind::Object:
            return "CallStaticObjectMethod";
    }
    return "CallStatic";
}

// The match is by result type, not by convertibility: a method returning Z is refused by
// CallStaticIntMethod. Byte, char, short, long, float and double results match no kind here.
bool kindMatches(CallKind kind, JType result) {
    switch (kind) {
        case CallKind::Void:
            return result == JType::Void;
        case CallKind::Boolean:
            return result == JType::Bool;
        case CallKind::Int:
            return result == JType::Int;
        case CallKind::Object:
            return result == JType::String || result == JType::Object || result == JType::Array;
    }
    return false;
}

// Reads the variable arguments by the signature and calls through the bridge. False when refused (the
// caller then returns 0 / null); a thrown Java exception is left pending and also gives false.
bool callStatic(ThreadState* state, CallKind kind, jclass clazz, jmethodID id, va_list args,
                JavaValue& result) {
    const char* op = callName(kind);
    checkPending(state, op);
    if (!id) {
        log("JNIEnv::%s refused: null method id", op);
        return false;
    }
    std::string classPath;
    // A null reference fails this test too, as null is not a key in the registry.
    if (!readLiveClass(clazz, classPath)) {
        noteInvalidReference();
        log("JNIEnv::%s %s.%s refused: the class reference is null or not live", op, id->classPath.c_str(),
            id->name.c_str());
        return false;
    }
    // The id must come from the very class path it is used with; the paths are compared as text,
    // with no notion of a superclass.
    if (classPath != id->classPath) {
        log("JNIEnv::%s refused: method %s.%s does not belong to class %s", op, id->classPath.c_str(),
            id->name.c_str(), classPath.c_str());
        return false;
    }
    if (!kindMatches(kind, id->parsed.result)) {
        log("JNIEnv::%s %s.%s%s refused: the method returns %s", op, id->classPath.c_str(), id->name.c_str(),
            id->signature.c_str(), typeLabel(id->parsed.result));
        return false;
    }

    JavaArgs values;
    values.reserve(id->parsed.params.size());
    // A va_list carries no types, so the signature alone says what to read. Each argument must be
    // taken in order and at its promoted type, or the later ones are misread.
    for (size_t i = 0; i < id->parsed.params.size(); ++i) {
        JType type = id->parsed.params[i];
        switch (type) {
            case JType::Bool:
                // A jboolean is promoted to int when passed through "...". Only its low byte
                // counts: 2 reads as true and 256 as false.
                values.emplace_back((va_arg(args, int) & 0xFF) != 0);
                break;
            case JType::Byte:
            case JType::Char:
            case JType::Short:
            case JType::Int:
                // Bytes, chars and shorts are promoted to int as well, and the value is passed on
                // without narrowing.
                values.emplace_back(static_cast<int>(va_arg(args, int)));
                break;
            case JType::Long:
                values.push_back(JavaValue::ofLong(va_arg(args, jlong)));
                break;
            case JType::Float:
                // A float is promoted to double in a variable argument list, so reading it as
                // float would be undefined.
                values.emplace_back(static_cast<float>(va_arg(args, double)));
                break;
            case JType::Double:
                values.emplace_back(va_arg(args, double));
                break;
            case JType::String:
            case JType::Object:
            case JType::Array: {
                jobject ref = va_arg(args, jobject);
                std::string text;
                if (!ref) {
                    values.emplace_back(nullptr);
                } else if (type != JType::Array && readLiveString(ref, text)) {
                    values.emplace_back(std::move(text));
                } else {
                    // Only a dead reference counts as an invalid use. A live one of the wrong
                    // kind, such as a class, or a string given for an array, is refused without
                    // being counted.
                    if (!isLiveReference(ref))
                        noteInvalidReference();
                    log("JNIEnv::%s %s.%s%s refused: argument %zu is not a live string reference", op,
                        id->classPath.c_str(), id->name.c_str(), id->signature.c_str(), i + 1);
                    return false;
                }
                break;
            }
            // JavaSignature::parse puts no Void among the parameters; the case completes the
            // switch.
            case JType::Void:
                return false;
        }
    }

    std::string exception;
    // False here means no exception was left pending by this call, unlike the next branch, which
    // raises one.
    if (!JavaBridgeAccess::invoke(id, values, result, exception))
        return false;
    if (!exception.empty()) {
        raise(state, exception);
        result = JavaValue();
        return false;
    }
    // Checks the handler's answer against the signature, so a string given for an "I" method is
    // logged and dropped and the caller sees 0.
    if (!acceptsResult(id->parsed.result, result)) {
        log("JNIEnv::%s %s.%s%s: the Java side answered %s, which the signature does not allow", op,
            id->classPath.c_str(), id->name.c_str(), id->signature.c_str(), result.describe().c_str());
        result = JavaValue();
        return false;
    }
    return true;
}

}  // namespace

// Each thread gets its own state on first use, and it stays at one address for the life of the
// thread, so the environment pointer inside it can be handed out.
ThreadState& ThreadState::current() {
    thread_local ThreadState state;
    return state;
}

// The new reference is counted for the calling thread and lives until DeleteLocalRef.
jstring newLocalString(const std::string& text) {
    return addLocal(std::make_unique<StringObject>(text));
}

jclass newLocalClass(const std::string& classPath) {
    return addLocal(std::make_unique<ClassObject>(classPath));
}

// Leaves `out` unchanged on failure. The text is copied under the lock, so it stays valid if
// another thread then deletes the reference.
bool readLiveString(jobject ref, std::string& out) {
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    // This must come before the cast: dynamic_cast reads the object, which would be undefined for
    // a deleted one.
    if (!r.objects.count(ref))
        return false;
    auto* s = dynamic_cast<StringObject*>(ref);
    if (!s)
        return false;
    out = s->utf8;
    return true;
}

// Works like readLiveString but accepts class references, so a live string gives false here.
bool readLiveClass(jobject ref, std::string& out) {
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    if (!r.objects.count(ref))
        return false;
    auto* c = dynamic_cast<ClassObject*>(ref);
    if (!c)
        return false;
    out = c->classPath;
    return true;
}

bool isLiveReference(jobject ref) {
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    return r.objects.count(ref) != 0;
}

void noteInvalidReference() {
    gInvalidUses.fetch_add(1);
}

JavaVM* getJavaVM() {
    static JavaVM vm;
    return &vm;
}

// Counts by walking the references of all threads, so the cost grows with the total and not with
// this thread's share.
int liveLocalRefs() {
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    int n = 0;
    std::thread::id me = std::this_thread::get_id();
    for (const auto& entry : r.info)
        if (entry.second.owner == me)
            ++n;
    return n;
}

int liveLocalRefsAllThreads() {
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    return static_cast<int>(r.objects.size());
}

// Counts buffers over all threads; a number that keeps rising points to missing
// ReleaseStringUTFChars calls.
int liveStringChars() {
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    return static_cast<int>(r.buffers.size());
}

int callsWithPendingException() {
    return gPendingViolations.load();
}

int invalidReferenceUses() {
    return gInvalidUses.load();
}

// Resets the two misuse counters; live references and buffers are not touched.
void resetCounters() {
    gPendingViolations.store(0);
    gInvalidUses.store(0);
}

}  // namespace jni
}  // namespace korrin2d

using korrin2d::log;
using korrin2d::jni::ThreadState;

// Each success makes a new local reference, even for a class found before, and the caller must
// delete it. A null name gives null with nothing pending, while an unknown class also raises an
// exception.
jclass JNIEnv::FindClass(const char* name) {
    ThreadState* state = korrin2d::jni::usable(this, _state, "FindClass");
    if (!state)
        return nullptr;
    korrin2d::jni::checkPending(state, "FindClass");
    if (!name) {
        log("JNIEnv::FindClass refused: null class name");
        return nullptr;
    }
    if (!korrin2d::JavaBridgeAccess::findClass(name)) {
        korrin2d::jni::raise(state, std::string("java.lang.NoClassDefFoundError: ") + name);
        return nullptr;
    }
    return korrin2d::jni::newLocalClass(name);
}

jmethodID JNIEnv::GetStaticMethodID(jclass clazz, const char* name, const char* sig) {
    ThreadState* state = korrin2d::jni::usable(this, _state, "GetStaticMethodID");
    if (!state)
        return nullptr;
    korrin2d::jni::checkPending(state, "GetStaticMethodID");
    std::string classPath;
    if (!korrin2d::jni::readLiveClass(clazz, classPath)) {
        korrin2d::jni::noteInvalidReference();
        log("JNIEnv::GetStaticMethodID refused: the class reference is null or not live");
        return nullptr;
    }
    if (!name || !sig) {
        log("JNIEnv::GetStaticMethodID refused: null name or signature");
        return nullptr;
    }
    jmethodID id = korrin2d::JavaBridgeAccess::findMethod(classPath, name, sig);
    if (!id) {
        // Names the method in descriptor form: class a/B, name go and signature ()V give
        // "La/B;.go()V". If an exception was already pending, that one is kept.
        korrin2d::jni::raise(state, "java.lang.NoSuchMethodError: no static method \"L" + classPath + ";." +
                                        name + sig + "\"");
    }
    return id;
}

// Declares `result`, `state` and `ok` in the calling function and uses its `clazz` and `methodID`.
// When the environment is refused, the && skips callStatic, so the arguments stay unread and `ok`
// is false.
#define K2D_JNI_CALL_BODY(KIND, ARGS)                                                        \
    korrin2d::JavaValue result;                                                              \
    ThreadState* state = korrin2d::jni::usable(this, _state, korrin2d::jni::callName(KIND)); \
    bool ok = state && korrin2d::jni::callStatic(state, KIND, clazz, methodID, ARGS, result);

void JNIEnv::CallStaticVoidMethodV(jclass clazz, jmethodID methodID, va_list args) {
    K2D_JNI_CALL_BODY(korrin2d::jni::CallKind::Void, args)
    (void)ok;
}

jboolean JNIEnv::CallStaticBooleanMethodV(jclass clazz, jmethodID methodID, va_list args) {
    K2D_JNI_CALL_BODY(korrin2d::jni::CallKind::Boolean, args)
    if (!ok)
        return JNI_FALSE;
    // An Int answer keeps its low byte and is not reduced to 0 or 1: 258 gives 2, which is neither
    // JNI_TRUE nor JNI_FALSE, and 256 gives 0.
    if (result.type() == korrin2d::JavaValue::Type::Int)
        return static_cast<jboolean>(result.asInt() & 0xFF);
    return result.asBool() ? JNI_TRUE : JNI_FALSE;
}

// Gives 0 both for a failed call and for a real 0; ExceptionCheck tells the two apart when the
// failure was an exception.
jint JNIEnv::CallStaticIntMethodV(jclass clazz, jmethodID methodID, va_list args) {
    K2D_JNI_CALL_BODY(korrin2d::jni::CallKind::Int, args)
    return ok ? result.asInt() : 0;
}

// Only a string answer yields an object, as a fresh local reference for the caller to delete. A
// null answer and a failed call both give null.
jobject JNIEnv::CallStaticObjectMethodV(jclass clazz, jmethodID methodID, va_list args) {
    K2D_JNI_CALL_BODY(korrin2d::jni::CallKind::Object, args)
    if (!ok || result.type() != korrin2d::JavaValue::Type::String)
        return nullptr;
    return korrin2d::jni::newLocalString(result.asString());
}

#undef K2D_JNI_CALL_BODY

// The variadic forms only open the argument list and pass it to the V form that does the work. The
// list may not be read after that call, just closed with va_end.
void JNIEnv::CallStaticVoidMethod(jclass clazz, jmethodID methodID, ...) {
    va_list args;
    va_start(args, methodID);
    CallStaticVoidMethodV(clazz, methodID, args);
    va_end(args);
}

jboolean JNIEnv::CallStaticBooleanMethod(jclass clazz, jmethodID methodID, ...) {
    va_list args;
    va_start(args, methodID);
    // Kept in a variable so that va_end runs before the return.
    jboolean r = CallStaticBooleanMethodV(clazz, methodID, args);
    va_end(args);
    return r;
}

jint JNIEnv::CallStaticIntMethod(jclass clazz, jmethodID methodID, ...) {
    va_list args;
    va_start(args, methodID);
    jint r = CallStaticIntMethodV(clazz, methodID, args);
    va_end(args);
    return r;
}

jobject JNIEnv::CallStaticObjectMethod(jclass clazz, jmethodID methodID, ...) {
    va_list args;
    va_start(args, methodID);
    jobject r = CallStaticObjectMethodV(clazz, methodID, args);
    va_end(args);
    return r;
}

// Copies the text up to its first zero byte, so `bytes` may be freed afterwards. The caller owns
// the new local reference.
jstring JNIEnv::NewStringUTF(const char* bytes) {
    ThreadState* state = korrin2d::jni::usable(this, _state, "NewStringUTF");
    if (!state)
        return nullptr;
    korrin2d::jni::checkPending(state, "NewStringUTF");
    if (!bytes) {
        log("JNIEnv::NewStringUTF refused: null text");
        return nullptr;
    }
    return korrin2d::jni::newLocalString(bytes);
}

// The buffer is a separate copy that stays valid after the string reference is deleted. It has to
// be returned through ReleaseStringUTFChars, which frees it.
const char* JNIEnv::GetStringUTFChars(jstring string, jboolean* isCopy) {
    ThreadState* state = korrin2d::jni::usable(this, _state, "GetStringUTFChars");
    if (!state)
        return nullptr;
    korrin2d::jni::checkPending(state, "GetStringUTFChars");
    std::string text;
    if (!korrin2d::jni::readLiveString(string, text)) {
        korrin2d::jni::noteInvalidReference();
        log("JNIEnv::GetStringUTFChars refused: not a live string reference");
        return nullptr;
    }
    // One extra byte holds the terminator, which c_str() supplies: a text of 5 bytes takes 6.
    char* buffer = new char[text.size() + 1];
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    {
        auto& r = korrin2d::jni::registry();
        std::lock_guard<std::mutex> lock(r.mutex);
        r.buffers.insert(buffer);
    }
    if (isCopy)
        *isCopy = JNI_TRUE;
    return buffer;
}

void JNIEnv::ReleaseStringUTFChars(jstring string, const char* utf) {
    // Allowed with an exception pending.
    if (!korrin2d::jni::usable(this, _state, "ReleaseStringUTFChars"))
        return;
    if (!utf)
        return;
    bool known;
    {
        auto& r = korrin2d::jni::registry();
        std::lock_guard<std::mutex> lock(r.mutex);
        // Removing the address under the lock means that of two releases of one buffer only the
        // first finds it, so delete[] runs once. The `string` argument plays no part in the match.
        known = r.buffers.erase(utf) != 0;
    }
    if (!known) {
        korrin2d::jni::noteInvalidReference();
        log("JNIEnv::ReleaseStringUTFChars ignored: the buffer is unknown or already released");
        return;
    }
    delete[] utf;
}

jsize JNIEnv::GetStringUTFLength(jstring string) {
    ThreadState* state = korrin2d::jni::usable(this, _state, "GetStringUTFLength");
    if (!state)
        return 0;
    korrin2d::jni::checkPending(state, "GetStringUTFLength");
    std::string text;
    if (!korrin2d::jni::readLiveString(string, text)) {
        korrin2d::jni::noteInvalidReference();
        log("JNIEnv::GetStringUTFLength refused: not a live string reference");
        return 0;
    }
    // Counts UTF-8 bytes, not characters, and leaves out the terminator: "é" gives 2.
    return static_cast<jsize>(text.size());
}

void JNIEnv::DeleteLocalRef(jobject localRef) {
    // Allowed with an exception pending.
    if (!korrin2d::jni::usable(this, _state, "DeleteLocalRef") || !localRef)
        return;
    // Declared outside the locked block, so the object is deleted after the mutex is released. If
    // it stays empty, the reference was not live.
    std::unique_ptr<_jobject> doomed;
    {
        auto& r = korrin2d::jni::registry();
        std::lock_guard<std::mutex> lock(r.mutex);
        auto it = r.objects.find(localRef);
        if (it != r.objects.end()) {
            // Ownership is moved out before the entry is erased, or erasing would delete the
            // object under the lock.
            doomed = std::move(it->second);
            r.objects.erase(it);
            r.info.erase(localRef);
        }
    }
    if (!doomed) {
        korrin2d::jni::noteInvalidReference();
        log("JNIEnv::DeleteLocalRef ignored: the reference is unknown or already deleted");
    }
}

// Gives JNI_FALSE for a refused environment as well, so that answer alone does not prove the call
// was allowed.
jboolean JNIEnv::ExceptionCheck() {
    ThreadState* state = korrin2d::jni::usable(this, _state, "ExceptionCheck");
    return state && state->hasPending ? JNI_TRUE : JNI_FALSE;
}

void JNIEnv::ExceptionDescribe() {
    ThreadState* state = korrin2d::jni::usable(this, _state, "ExceptionDescribe");
    if (!state || !state->hasPending)
        return;
    log("JNIEnv::ExceptionDescribe %s", state->pending.c_str());
    // Describing also clears the exception, so ExceptionCheck gives JNI_FALSE afterwards; code
    // that needs both has to check first.
    state->hasPending = false;
    state->pending.clear();
}

// Does nothing noticeable when no exception is pending, so error paths can call it
// unconditionally.
void JNIEnv::ExceptionClear() {
    ThreadState* state = korrin2d::jni::usable(this, _state, "ExceptionClear");
    if (!state)
        return;
    state->hasPending = false;
    state->pending.clear();
}

// Once `env` is known to be non-null, its target is nulled before the other checks, so each later
// failure leaves null there. The version is judged before the attachment. JniHelper::getEnv relies
// on JNI_EDETACHED to know that it should attach.
jint JavaVM::GetEnv(void** env, jint version) {
    if (!env)
        return JNI_ERR;
    *env = nullptr;
    if (version != JNI_VERSION_1_1 && version != JNI_VERSION_1_2 && version != JNI_VERSION_1_4 &&
        version != JNI_VERSION_1_6)
        return JNI_EVERSION;
    ThreadState& state = ThreadState::current();
    if (!state.attached)
        return JNI_EDETACHED;
    *env = &state.env;
    return JNI_OK;
}

// Attaching an attached thread changes nothing and keeps a pending exception. A null `env` is
// allowed, and `args` is not read.
jint JavaVM::AttachCurrentThread(JNIEnv** env, void* args) {
    ThreadState& state = ThreadState::current();
    state.attached = true;
    if (env)
        *env = &state.env;
    return JNI_OK;
}

// Drops the pending exception with the attachment, so a later attach starts without one.
// Environment pointers held by this thread are then refused by `usable` until it attaches again.
jint JavaVM::DetachCurrentThread() {
    ThreadState& state = ThreadState::current();
    state.attached = false;
    state.hasPending = false;
    state.pending.clear();
    return JNI_OK;
}
