// The simulated "jp/co/velnari/game/PermissionActivity" (storage permission). Thread-safe.
#pragma once

#include <mutex>

#include "HostSettings.h"
#include "korrin2d/platform/JavaBridge.h"

namespace javahost {

// Keeps a storage-permission flag that starts as granted and a count of dialogs that starts at
// zero, next to a mutex that is mutable so that const methods can lock it.
class PermissionActivity {
public:
    static constexpr const char* kClassPath = "jp/co/velnari/game/PermissionActivity";

    void registerIn(korrin2d::JavaBridge& bridge);
    void reset(const host::HostSettings& settings);
    void setStoragePermission(bool granted);
    int dialogsShown() const;

private:
    mutable std::mutex _mutex;
    bool _granted = true;
    int _dialogs = 0;
};

}  // namespace javahost
