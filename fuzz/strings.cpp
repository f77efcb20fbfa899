// A "Localizable.strings" file (image packs can replace them), parsed into the localisation table.
#include <map>

#include "FuzzSupport.h"
#include "core/LanguageManager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::setUpProcess();
    std::map<std::string, std::string> table;
    LanguageManager::parseLocalizableStrings(fuzzing::text(data, size), table);
    return 0;
}
