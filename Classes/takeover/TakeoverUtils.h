// The save-data transfer's bookkeeping in the user-defaults store. Static operations only; main thread.
#pragma once

class TakeoverUtils {
public:
    // "already_reset_old_transfer_id" := 1 or 0: the one-time reset of old transfer ids is done (or not
    // needed, as on a fresh install).
    static void setAlreadyResetOldTransferId(bool done);

private:
    TakeoverUtils() = delete;
};
