// Placeholder until the game's ad facade lands with the advertising subsystem: the banner and rectangle-ad
// requests that popups make. It only writes each request to the log (the rectangle line as the facade
// writes it). Header-only on purpose, so that the real class can land without a clash at link time; delete
// this file then and point its includes at the real header.
#pragma once

#include "korrin2d/base/Log.h"

class AdManager {
public:
    static AdManager* getInstance() {
        static AdManager instance;
        return &instance;
    }

    void showAdmobHeader() { korrin2d::log("AdManager::showAdmobHeader"); }
    void showAdmobFooter() { korrin2d::log("AdManager::showAdmobFooter"); }
    void hideAdmobHeader() { korrin2d::log("AdManager::hideAdmobHeader"); }
    void hideAdmobFooter() { korrin2d::log("AdManager::hideAdmobFooter"); }
    void showRectangle(bool show) { korrin2d::log("showRectangle isShow:%d", show ? 1 : 0); }

private:
    AdManager() = default;
};
