/*
 * Answers the storage permission calls from a flag that the settings or a caller can set, and
 * counts the dialogs asked for, with one mutex guarding both.
 */
#include "java/PermissionActivity.h"

namespace javahost {

using korrin2d::JavaCall;
using korrin2d::JavaValue;

void PermissionActivity::registerIn(korrin2d::JavaBridge& bridge) {
    bridge.registerMethod(kClassPath, "getStoragePermission", "()Z", [this](const JavaCall&) {
        std::lock_guard<std::mutex> lock(_mutex);
        return JavaValue(_granted);
    });
    bridge.registerMethod(kClassPath, "showStoragePermissionDiarog", "()V", [this](const JavaCall&) {
        std::lock_guard<std::mutex> lock(_mutex);
        // Asking for the dialog is only counted and does not change the answer; the flag changes
        // through reset() or setStoragePermission() alone.
        ++_dialogs;
        return JavaValue();
    });
}

void PermissionActivity::reset(const host::HostSettings& settings) {
    std::lock_guard<std::mutex> lock(_mutex);
    _granted = settings.getBool(host::HostSettings::kStorageAccessAllowed, true);
    _dialogs = 0;
}

void PermissionActivity::setStoragePermission(bool granted) {
    std::lock_guard<std::mutex> lock(_mutex);
    _granted = granted;
}

int PermissionActivity::dialogsShown() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _dialogs;
}

}  // namespace javahost
