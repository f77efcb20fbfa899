// The time record, the time-text conversions and NtpManager live in core/; this header only forwards to
// them for the includes that still name it.
#pragma once

#include "core/NtpManager.h"
