// The save-data transfer's bookkeeping in the user-defaults store. Static operations only; main thread.
#pragma once

#include <string>

class TakeoverUtils {
public:
    // "already_reset_old_transfer_id" := 1 or 0: the one-time reset of old transfer ids is done (or not
    // needed, as on a fresh install).
    static void setAlreadyResetOldTransferId(bool done);

    // Placeholders until the transfer keys land: the setters the debug reset calls do nothing yet.
    static void setTransferId(const std::string&) {}
    static void setTransferState(int) {}
    static void setRegistStatus(bool) {}
    static void setTransferResult(int) {}
    static void setPayloadData(const std::string&) {}
    static void updateUUID() {}

private:
    TakeoverUtils() = delete;
};
