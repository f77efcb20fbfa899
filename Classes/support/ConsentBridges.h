// The static Java calls behind privacy consent and attribution start. Each returns false without calling
// when the class or method cannot be found or the method threw (the exception is described and cleared);
// otherwise whether the Java method returned exactly true. Every local reference made is released.
#pragma once

#include <string>

namespace NativeBridge {

class PrivacySettingsBridge {
public:
    virtual ~PrivacySettingsBridge() = default;
    static const std::string className_;
    static bool consentPrivacyPolicy();
    static bool dissentPrivacyPolicy();
    static bool consentExternalStorageAccess();
    static bool isAllowedExternalStorageAccess();
};

class AdbrixBridge {
public:
    virtual ~AdbrixBridge() = default;
    static const std::string className_;
    static bool initialize();
};

class AdjustBridge {
public:
    virtual ~AdjustBridge() = default;
    static const std::string className_;
    static bool initialize(const std::string& appToken, int environment);
};

}  // namespace NativeBridge
