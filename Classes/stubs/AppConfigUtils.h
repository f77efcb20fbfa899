// Placeholder until its own code lands (the app configuration, in core/AppConfigUtils.h). Header-only on
// purpose, so that the real class can land without a clash at link time; delete this file then and point
// its includes at core/AppConfigUtils.h.
#pragma once

#include <string>

class AppConfigUtils {
public:
    // The AdMob rectangle ad unit id of the configuration; empty while no configuration exists.
    static std::string getIdAdmobOrAdxRectangle() { return std::string(); }
};
