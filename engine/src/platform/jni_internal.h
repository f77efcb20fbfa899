// Inner parts of the JNI layer shared with the JavaBridge: per-thread state, the objects behind local
// references, method ids, and the bridge's look-up and call entry points.
#pragma once

#include <string>
#include <thread>

#include "korrin2d/platform/JavaBridge.h"
#include "korrin2d/platform/JavaValue.h"
#include "korrin2d/platform/jni.h"
#include "platform/JavaSignature_internal.h"

// A method id names one (class, method, signature) for the life of the process: ids are interned and never
// freed, so an id stays valid after its method has been unregistered (a call through it then finds nothing).
struct _jmethodID {
    std::string classPath;
    std::string name;
    std::string signature;
    korrin2d::jni::JavaSignature parsed;
};

namespace korrin2d {
namespace jni {

struct ThreadState {
    ThreadState() : env(this), owner(std::this_thread::get_id()) {}
    JNIEnv env;
    std::thread::id owner;
    bool attached = false;
    bool hasPending = false;
    std::string pending;

    static ThreadState& current();
};

class StringObject : public _jstring {
public:
    explicit StringObject(std::string text) : utf8(std::move(text)) {}
    std::string utf8;
};

class ClassObject : public _jclass {
public:
    explicit ClassObject(std::string path) : classPath(std::move(path)) {}
    std::string classPath;
};

// Local references (owned by the registry until DeleteLocalRef).
jstring newLocalString(const std::string& text);
jclass newLocalClass(const std::string& classPath);
// Copies the text of a live string reference; false when `ref` is not a live string.
bool readLiveString(jobject ref, std::string& out);
// The class path of a live class reference; false when `ref` is not one.
bool readLiveClass(jobject ref, std::string& out);
bool isLiveReference(jobject ref);
void noteInvalidReference();

}  // namespace jni

// The bridge's side of the JNI layer (implemented in JavaBridge.cpp).
struct JavaBridgeAccess {
    // Whether the class exists; a miss is counted and logged.
    static bool findClass(const std::string& classPath);
    // The method's interned id, or null (a miss, counted and logged). The signature must parse.
    static jmethodID findMethod(const std::string& classPath, const std::string& method,
                                const std::string& signature);
    // Runs the method behind `id` on the calling thread. False when it no longer exists (logged). When the
    // handler raised a Java exception, `exception` holds its description and `result` is null.
    static bool invoke(jmethodID id, const JavaArgs& args, JavaValue& result, std::string& exception);

private:
    static JavaBridge::Impl& impl();
};

}  // namespace korrin2d
