// Placeholder until the version-up initialisation lands: the one check the start page asks.
#pragma once

class VersionUpManager {
public:
    // The installed build is at least the newest one the app configuration names.
    static bool isAppLatestVersion();
};
