/*
 * Holds one atomic status per ad type, so writers and readers on different threads need no lock.
 */
#include "ad/Status.h"

namespace Ad {

Status::Status() {
    for (auto& s : statuses) {
        s.store(Unknown);
    }
}

bool Status::update(AdType type, AdStatus status) {
    if (type < 0 || type >= kTypes) {
        return false;
    }
    // Unknown (-1) fails this test, so an entry once updated never returns to it.
    if (status < 0 || status > 4) {
        return false;
    }
    statuses[static_cast<std::size_t>(type)].store(status, std::memory_order_release);
    return true;
}

AdStatus Status::get(AdType type) const {
    if (type < 0 || type >= kTypes) {
        return Unknown;
    }
    return static_cast<AdStatus>(statuses[static_cast<std::size_t>(type)].load(std::memory_order_acquire));
}

}  // namespace Ad
