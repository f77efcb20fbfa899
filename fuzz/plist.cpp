// A property list (the pack lists and the pack tables), read as FileUtils reads a plist file.
#include "FuzzSupport.h"
#include "files/Plist_internal.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::setUpProcess();
    korrin2d::Value root;
    std::string error;
    if (korrin2d::Plist::parse(fuzzing::text(data, size), &root, &error))
        korrin2d::Plist::serialize(root);
    return 0;
}
