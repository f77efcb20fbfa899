/*
 * Brackets one static Java call. The constructor resolves class and method into _info, string()
 * records each reference it makes in _locals, and the destructor deletes those and then the class.
 * threw() and toText() use _info.env unchecked, so they may run only after a successful look-up.
 */
#include "core/bridge/JavaStaticCall.h"

#include "korrin2d/base/Log.h"

JavaStaticCall::JavaStaticCall(const char* caller, const char* classPath, const char* method,
                               const char* signature)
    : _caller(caller) {
    _found = korrin2d::JniHelper::getStaticMethodInfo(_info, classPath, method, signature);
    if (!_found) {
        korrin2d::log("%s: no Java method %s.%s%s", _caller, classPath, method, signature);
    }
}

JavaStaticCall::~JavaStaticCall() {
    if (!_found) {
        return;
    }
    for (jobject local : _locals) {
        _info.env->DeleteLocalRef(local);
    }
    _info.env->DeleteLocalRef(_info.classID);
}

jstring JavaStaticCall::string(const char* text) {
    if (!_found) {
        return nullptr;
    }
    jstring made = _info.env->NewStringUTF(text ? text : "");
    if (made != nullptr) {
        _locals.push_back(made);
    }
    return made;
}

bool JavaStaticCall::threw() {
    if (!_info.env->ExceptionCheck()) {
        return false;
    }
    korrin2d::log("%s: the Java method threw; the fallback is returned", _caller);
    // Described before it is cleared, since clearing discards it; JNI allows few other calls while
    // an exception is pending.
    _info.env->ExceptionDescribe();
    _info.env->ExceptionClear();
    return true;
}

std::string JavaStaticCall::toText(jstring string) {
    const char* chars = _info.env->GetStringUTFChars(string, nullptr);
    if (chars == nullptr) {
        return std::string();
    }
    // Copied before the release, after which chars is no longer valid.
    std::string text(chars);
    _info.env->ReleaseStringUTFChars(string, chars);
    return text;
}
