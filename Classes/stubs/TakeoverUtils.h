// Placeholder until the transfer keys land: the setters the debug reset calls and the install id the
// opt-out sends.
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
    // "uuid_id"; when empty a new id from the Java part is stored and returned (an empty answer is stored
    // and asked again at the next read).
    static std::string getUUID();
};
