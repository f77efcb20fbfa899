// The save payload line a restore hands back (one TAB-separated line), read into the store as a restore
// does, from the same market and from another.
#include "FuzzSupport.h"
#include "takeover/TakeoverUtils.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::setUpProcess();
    if (size == 0)
        return 0;
    const bool differentMarket = (data[0] & 1) != 0;
    TakeoverUtils::parsePayloadData(fuzzing::text(data + 1, size - 1), differentMarket);
    return 0;
}
