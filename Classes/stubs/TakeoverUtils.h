// Placeholder until the transfer keys land: the setters the debug reset calls.
#pragma once

#include <string>

class TakeoverUtils {
public:
    static void setTransferId(const std::string&) {}
    static void setTransferState(int) {}
    static void setRegistStatus(bool) {}
    static void setTransferResult(int) {}
    static void setPayloadData(const std::string&) {}
    static void updateUUID() {}
};
