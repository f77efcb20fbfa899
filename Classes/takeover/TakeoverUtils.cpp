#include "takeover/TakeoverUtils.h"

#include "korrin2d/storage/UserDefault.h"

namespace {
const char* const kAlreadyResetOldTransferId = "already_reset_old_transfer_id";
}  // namespace

void TakeoverUtils::setAlreadyResetOldTransferId(bool done) {
    korrin2d::UserDefault::getInstance()->setIntegerForKey(kAlreadyResetOldTransferId, done ? 1 : 0);
}
