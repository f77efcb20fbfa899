// Placeholder until the transfer protocol lands: the opt-out request's body.
#pragma once

#include <string>

class TakeoverNetwork {
public:
    // Compact JSON: "os" "android", "app_name", "adid", in that order.
    static std::string createReqDataForOptout(const char* appName, const char* adid);
};
