/*
 * Compares the installed version code with the configured latest one; equal counts as up to date,
 * so 12 against 12 gives true.
 */
#include "stubs/VersionUpManager.h"

#include "core/AppConfigUtils.h"
#include "core/bridge/CommonBridge.h"
#include "korrin2d/base/Log.h"

bool VersionUpManager::isAppLatestVersion() {
    const int installed = CommonBridge::getVersionCode();
    const int latest = AppConfigUtils::getLatestVersion();
    korrin2d::log("VersionUpManager::isAppLatestVersion installed=%d latest=%d", installed, latest);
    return installed >= latest;
}
