// Placeholder until the image-pack download lands: the per-language pack manager's one operation the
// language change calls.
#pragma once

class SImageDLManager {
public:
    static SImageDLManager* getInstance();
    // Forgets the local pack table and the installed packs (none exist before the download lands).
    void resetOldData() {}
};
