// Placeholder until the transfer keys land: the install id the opt-out sends.
#pragma once

#include <string>

class TakeoverUtils {
public:
    // "uuid_id"; when empty a new id from the Java part is stored and returned (an empty answer is stored
    // and asked again at the next read).
    static std::string getUUID();
};
