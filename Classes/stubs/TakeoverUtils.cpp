// Placeholder until the transfer keys land; see TakeoverUtils.h.
#include "stubs/TakeoverUtils.h"

#include "core/bridge/CommonBridge.h"
#include "korrin2d/storage/UserDefault.h"

// The first call creates an id and stores it; later calls return that same id for as long as the
// stored value is not empty.
std::string TakeoverUtils::getUUID() {
    korrin2d::UserDefault* store = korrin2d::UserDefault::getInstance();
    std::string id = store->getStringForKey("uuid_id", "");
    if (id.empty()) {
        id = CommonBridge::createUUID();
        store->setStringForKey("uuid_id", id);
    }
    return id;
}
