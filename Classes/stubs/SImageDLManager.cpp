// Placeholder until the image-pack download lands; see SImageDLManager.h.
#include "stubs/SImageDLManager.h"

SImageDLManager* SImageDLManager::getInstance() {
    static SImageDLManager instance;  // stateless
    return &instance;
}
