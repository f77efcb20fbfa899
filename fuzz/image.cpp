// A picture (PNG or JPEG), decoded as the texture cache decodes a file from the packs.
#include "FuzzSupport.h"
#include "korrin2d/files/Image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::setUpProcess();
    korrin2d::Image* image = new korrin2d::Image();
    image->initWithImageData(data, size);
    image->release();
    return 0;
}
