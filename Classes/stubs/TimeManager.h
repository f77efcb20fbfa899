// The synchronised clock lives in core/; this header only forwards to it for the includes that still name
// it.
#pragma once

#include "core/TimeManager.h"
