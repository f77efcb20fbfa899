/*
 * Wraps the JNI steps that native code needs before and after a static Java call: finding the
 * thread's environment, looking up a class with its method, and copying a Java string. The other
 * helpers go through getEnv, which attaches a detached thread on demand and does not detach it
 * again. Failures are reported by a null, false or empty return.
 */
#include "korrin2d/platform/JniHelper.h"

#include "korrin2d/base/Log.h"

namespace korrin2d {

JavaVM* JniHelper::getJavaVM() {
    return jni::getJavaVM();
}

JNIEnv* JniHelper::getEnv() {
    JavaVM* vm = getJavaVM();
    JNIEnv* env = nullptr;
    jint status = vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_4);
    if (status == JNI_OK)
        return env;
    // Being detached is the one status that can be mended here; any other ends the attempt.
    if (status != JNI_EDETACHED) {
        log("JniHelper::getEnv failed to get the environment (%d)", status);
        return nullptr;
    }
    if (vm->AttachCurrentThread(&env, nullptr) != JNI_OK) {
        log("JniHelper::getEnv failed to attach the current thread");
        return nullptr;
    }
    return env;
}

// On success info.classID is a local reference that the caller must delete. On failure info stays
// in its reset state, so no stale ids remain from an earlier lookup.
bool JniHelper::getStaticMethodInfo(JniMethodInfo& info, const char* classPath, const char* methodName,
                                    const char* signature) {
    info = JniMethodInfo();
    if (!classPath || !methodName || !signature) {
        log("JniHelper::getStaticMethodInfo refused a null class path, method name or signature");
        return false;
    }
    JNIEnv* env = getEnv();
    if (!env)
        return false;
    jclass clazz = env->FindClass(classPath);
    if (!clazz) {
        log("JniHelper::getStaticMethodInfo failed to find class %s", classPath);
        // A failed lookup leaves a Java exception pending, and most JNI calls must not be made
        // until it is cleared.
        env->ExceptionClear();
        return false;
    }
    jmethodID method = env->GetStaticMethodID(clazz, methodName, signature);
    if (!method) {
        log("JniHelper::getStaticMethodInfo failed to find static method id of %s.%s%s", classPath,
            methodName, signature);
        env->ExceptionClear();
        // The class was found, so its reference has to be given back on this path; info never
        // received it.
        env->DeleteLocalRef(clazz);
        return false;
    }
    info.env = env;
    info.classID = clazz;
    info.methodID = method;
    return true;
}

std::string JniHelper::jstring2string(jstring string) {
    if (!string)
        return std::string();
    JNIEnv* env = getEnv();
    if (!env)
        return std::string();
    const char* chars = env->GetStringUTFChars(string, nullptr);
    if (!chars)
        return std::string();
    // The copy must be made before the release, which ends the life of chars. A null string and an
    // empty one both come out as "".
    std::string out(chars);
    env->ReleaseStringUTFChars(string, chars);
    return out;
}

}  // namespace korrin2d
