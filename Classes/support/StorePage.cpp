/*
 * Joins the https scheme, configured store host and fixed details path.
 */
#include "support/StorePage.h"

#include "core/HostConfig.h"

namespace StorePage {

std::string url() {
    return "https://" + HostConfig::storeHost() + kDetailsPath;
}

}  // namespace StorePage
