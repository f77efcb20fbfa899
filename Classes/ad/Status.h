// The shared readiness table of the ad slots: written by the slots' workers, polled by the main thread
// without a lock. Its seven entries (types 0-6) are fixed at construction, each Unknown (-1); only their
// atomic values change, and Unknown can never be stored back.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>

#include "ad/AdTypes.h"
#include "ad/Singleton.h"

namespace Ad {

class Status : public Tools::Singleton<Status> {
public:
    virtual ~Status() = default;

    static constexpr const char* kProcessStateName = "Ad::Status";

    // False for a type outside 0-6 ("invalid type.") or a status outside 0-4 ("invalid status.").
    bool update(AdType type, AdStatus status);
    // Unknown for a type outside 0-6.
    AdStatus get(AdType type) const;

    static constexpr int kTypes = 7;

private:
    friend class Tools::Singleton<Status>;
    Status();

    std::array<std::atomic<int32_t>, kTypes> statuses;
};

}  // namespace Ad
