#include "support/PrivacySettings.h"

#include "core/bridge/JavaStaticCall.h"

namespace {
const char* const kBridgeClass = "jp/co/velnari/privacysettings/PrivacySettingsBridge";
}  // namespace

bool PrivacySettings::Provider::consentExternalStorageAccess() {
    JavaStaticCall call("PrivacySettings::Provider::consentExternalStorageAccess", kBridgeClass,
                        "consentExternalStorageAccess", "()Z");
    return call.callBool(false);
}
