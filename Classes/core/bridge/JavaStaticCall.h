// One call of a static Java method, as every wrapper of the bridge makes it: the look-up through the
// engine's static-method look-up, text arguments made into Java strings, the call, a pending Java exception
// described and cleared (the wrapper then returns its fallback), and every local reference deleted when the
// object goes out of scope (the argument strings, a returned string, the class).
// Any thread: the look-up attaches the calling thread when needed. Nothing is kept between calls.
#pragma once

#include <string>
#include <vector>

#include "korrin2d/platform/JniHelper.h"

class JavaStaticCall {
public:
    // `caller` names the wrapper in log lines ("CommonBridge::getVersionCode").
    JavaStaticCall(const char* caller, const char* classPath, const char* method, const char* signature);
    ~JavaStaticCall();

    JavaStaticCall(const JavaStaticCall&) = delete;
    JavaStaticCall& operator=(const JavaStaticCall&) = delete;

    // The look-up succeeded; when false nothing may be called.
    bool found() const { return _found; }

    // A new Java string of text (null is passed as an empty text), deleted with this object.
    jstring string(const char* text);
    jstring string(const std::string& text) { return string(text.c_str()); }

    // Each call returns the fallback when the method was not found or threw.
    template <typename... Args>
    void callVoid(Args... args) {
        if (!_found) {
            return;
        }
        _info.env->CallStaticVoidMethod(_info.classID, _info.methodID, args...);
        threw();
    }

    template <typename... Args>
    int callInt(int fallback, Args... args) {
        if (!_found) {
            return fallback;
        }
        const jint result = _info.env->CallStaticIntMethod(_info.classID, _info.methodID, args...);
        return threw() ? fallback : result;
    }

    template <typename... Args>
    bool callBool(bool fallback, Args... args) {
        if (!_found) {
            return fallback;
        }
        const jboolean result = _info.env->CallStaticBooleanMethod(_info.classID, _info.methodID, args...);
        return threw() ? fallback : result == JNI_TRUE;
    }

    template <typename... Args>
    std::string callString(const std::string& fallback, Args... args) {
        if (!_found) {
            return fallback;
        }
        jobject result = _info.env->CallStaticObjectMethod(_info.classID, _info.methodID, args...);
        if (result != nullptr) {
            _locals.push_back(result);
        }
        if (threw() || result == nullptr) {
            return fallback;
        }
        return toText(static_cast<jstring>(result));
    }

private:
    // True when the call left an exception pending; it is described and cleared.
    bool threw();
    std::string toText(jstring string);

    const char* _caller;
    korrin2d::JniMethodInfo _info;
    bool _found = false;
    std::vector<jobject> _locals;
};
