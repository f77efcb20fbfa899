// The Java native interface as the system sees it: the JNI types, the per-thread environment and the
// virtual machine, for exactly the calls the system makes (static-method look-up and calls, strings, local
// references, pending exceptions, attaching threads).
//
// What is behind it: there is no Java virtual machine here. Classes and static methods are the entries of
// the engine's JavaBridge registry (see JavaBridge.h), which the host fills with the simulated Java part.
// The rules of the real interface hold and are checked:
//   - an environment belongs to one thread; a thread that has not attached gets JNI_EDETACHED from
//     JavaVM::GetEnv, and AttachCurrentThread gives it its own environment;
//   - FindClass, NewStringUTF and the string results of CallStaticObjectMethod make local references,
//     which the caller deletes with DeleteLocalRef; korrin2d::jni::liveLocalRefs() counts the live ones;
//   - a failed FindClass (NoClassDefFoundError) or GetStaticMethodID (NoSuchMethodError), and an exception
//     thrown by a called method, stay pending on the thread until ExceptionClear (or ExceptionDescribe,
//     which reports and clears it, as the real one does); other calls made while an exception is pending
//     are logged and counted (korrin2d::jni::callsWithPendingException()), as a phone would abort there;
//   - CallStatic<Type>Method reads its variable arguments by the method's signature
//   ("(ILjava/lang/String;F)Z":
//     I, S, B, C and Z as int, F and D as double, J as jlong, objects as jobject) and must match the
//     signature's return type; a mismatch or a stale reference calls nothing and returns 0 / null.
// Thread-safe: any thread may attach and call.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>

typedef int32_t jint;
typedef int64_t jlong;
typedef int8_t jbyte;
typedef uint16_t jchar;
typedef int16_t jshort;
typedef unsigned char jboolean;
typedef float jfloat;
typedef double jdouble;
typedef jint jsize;

class _jobject {
public:
    virtual ~_jobject() = default;

protected:
    _jobject() = default;
};
class _jclass : public _jobject {};
class _jstring : public _jobject {};

typedef _jobject* jobject;
typedef _jclass* jclass;
typedef _jstring* jstring;

struct _jmethodID;
typedef struct _jmethodID* jmethodID;

#define JNI_FALSE 0
#define JNI_TRUE 1

#define JNI_OK 0
#define JNI_ERR (-1)
#define JNI_EDETACHED (-2)
#define JNI_EVERSION (-3)

#define JNI_VERSION_1_1 0x00010001
#define JNI_VERSION_1_2 0x00010002
#define JNI_VERSION_1_4 0x00010004
#define JNI_VERSION_1_6 0x00010006

#define JNIEXPORT __attribute__((visibility("default")))
#define JNICALL

struct JavaVM;
namespace korrin2d {
namespace jni {
struct ThreadState;
JavaVM* getJavaVM();
}  // namespace jni
}  // namespace korrin2d

// One per attached thread; only valid on that thread.
struct JNIEnv {
    jclass FindClass(const char* name);
    jmethodID GetStaticMethodID(jclass clazz, const char* name, const char* sig);

    void CallStaticVoidMethod(jclass clazz, jmethodID methodID, ...);
    jboolean CallStaticBooleanMethod(jclass clazz, jmethodID methodID, ...);
    jint CallStaticIntMethod(jclass clazz, jmethodID methodID, ...);
    jobject CallStaticObjectMethod(jclass clazz, jmethodID methodID, ...);
    void CallStaticVoidMethodV(jclass clazz, jmethodID methodID, va_list args);
    jboolean CallStaticBooleanMethodV(jclass clazz, jmethodID methodID, va_list args);
    jint CallStaticIntMethodV(jclass clazz, jmethodID methodID, va_list args);
    jobject CallStaticObjectMethodV(jclass clazz, jmethodID methodID, va_list args);

    // Modified UTF-8 is plain UTF-8 here. A null text gives null (and is logged).
    jstring NewStringUTF(const char* bytes);
    // The returned buffer stays valid until ReleaseStringUTFChars; *isCopy (when given) is JNI_TRUE.
    const char* GetStringUTFChars(jstring string, jboolean* isCopy);
    void ReleaseStringUTFChars(jstring string, const char* utf);
    jsize GetStringUTFLength(jstring string);

    void DeleteLocalRef(jobject localRef);

    jboolean ExceptionCheck();
    void ExceptionDescribe();
    void ExceptionClear();

    JNIEnv(const JNIEnv&) = delete;
    JNIEnv& operator=(const JNIEnv&) = delete;

private:
    friend struct korrin2d::jni::ThreadState;
    explicit JNIEnv(korrin2d::jni::ThreadState* state) : _state(state) {}
    korrin2d::jni::ThreadState* _state;
};

// The one virtual machine of the process (korrin2d::jni::getJavaVM()).
struct JavaVM {
    // JNI_OK and the calling thread's environment when it is attached; JNI_EDETACHED (and *env = null)
    // when it is not; JNI_EVERSION for a version this interface does not offer.
    jint GetEnv(void** env, jint version);
    // Attaches the calling thread (a no-op when it already is) and gives its environment. `args` is ignored.
    jint AttachCurrentThread(JNIEnv** env, void* args);
    // Detaches the calling thread; its environment must not be used afterwards (such use is logged).
    jint DetachCurrentThread();

    JavaVM(const JavaVM&) = delete;
    JavaVM& operator=(const JavaVM&) = delete;

private:
    friend JavaVM* korrin2d::jni::getJavaVM();
    JavaVM() = default;
};

namespace korrin2d {
namespace jni {

// Test views of the bookkeeping.
// Local references made on the calling thread that are still alive.
int liveLocalRefs();
// Local references alive on all threads.
int liveLocalRefsAllThreads();
// Buffers from GetStringUTFChars not yet released, on all threads.
int liveStringChars();
// JNI calls made while an exception was pending, and DeleteLocalRef of unknown or deleted references.
int callsWithPendingException();
int invalidReferenceUses();
void resetCounters();

}  // namespace jni
}  // namespace korrin2d
