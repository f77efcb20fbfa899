// The engine's static-method look-up, as the system's Java wrappers use it:
//
//     JniMethodInfo t;
//     if (JniHelper::getStaticMethodInfo(t, "jp/co/velnari/game/MainActivity", "getVersionCode", "()I")) {
//         jint code = t.env->CallStaticIntMethod(t.classID, t.methodID);
//         t.env->DeleteLocalRef(t.classID);
//     }
//
// getStaticMethodInfo gets the calling thread's environment (attaching the thread when needed), finds the
// class and the static method; on success `classID` is a local reference the caller deletes. On failure it
// logs, clears the lookup's pending exception, deletes what it made and returns false. Any thread.
#pragma once

#include <string>

#include "korrin2d/platform/jni.h"

namespace korrin2d {

struct JniMethodInfo {
    JNIEnv* env = nullptr;
    jclass classID = nullptr;
    jmethodID methodID = nullptr;
};

class JniHelper {
public:
    static JavaVM* getJavaVM();
    // The calling thread's environment, attaching the thread when it is not attached yet.
    static JNIEnv* getEnv();
    static bool getStaticMethodInfo(JniMethodInfo& info, const char* classPath, const char* methodName,
                                    const char* signature);
    // The UTF-8 text of a Java string; "" for null. Does not delete `string`.
    static std::string jstring2string(jstring string);
};

}  // namespace korrin2d
