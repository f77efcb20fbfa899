// The time service's answer: judged as a time text, then broken down as the synchronised clock does.
#include "FuzzSupport.h"
#include "core/TimeUtils.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::setUpProcess();
    const std::string body = fuzzing::text(data, size);
    if (isTimeText(body)) {
        __time_st parsed;
        parseTimeText(body, parsed);
        parseTimeSt(body);
    }
    return 0;
}
