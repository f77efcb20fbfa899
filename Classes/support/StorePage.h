// The app's details page in the app store, on the store host of the deployment's settings. The review
// request and the transfer result popup's update message open this one address.
#pragma once

#include <string>

namespace StorePage {

constexpr const char* kDetailsPath = "/store/apps/details?id=jp.co.velnari.lirae.games.sorelune";

// "https://" + the store host + kDetailsPath.
std::string url();

}  // namespace StorePage
