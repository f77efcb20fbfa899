// The first-run and version-up initialisation, run at every launch before the first scene. Compares the
// stored version code ("old_version", 0 for a new install) with the installed one: a new install gets its
// starting flags, an install that predates those flags gets, once, values that keep the new guidance from
// appearing, and a grown version code is stored and reopens the store-review request. Static, no state;
// main thread.
#pragma once

class VersionUpManager {
public:
    // True when the version code grew (a new install included).
    static bool checkVersionUp();
    // The new-install or old-user writes; the second argument is not used.
    static void initUserData(int oldVersion, int unused);
    // The installed version code is at least the latest one the app configuration names.
    static bool isAppLatestVersion();

private:
    VersionUpManager() = delete;
};
