// The privacy settings of the app's Java part, as the native side asks them.
#pragma once

class PrivacySettings {
public:
    class Provider {
    public:
        // Asks the Java part for access to the external storage (it may ask the player); false when the
        // bridge method cannot be found.
        static bool consentExternalStorageAccess();
    };
};
