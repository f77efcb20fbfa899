// The game's ad facade has landed in ad/AdManager.h; this forwarding header keeps the earlier includes
// working until they point there.
#pragma once

#include "ad/AdManager.h"
