// The start page's remote lines: one downloaded body read line by line, each record through its parser.
#include "FuzzSupport.h"
#include "core/RemoteTextList.h"
#include "scenes/StartPageSerifData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::setUpProcess();
    RemoteTextList::readLines(fuzzing::text(data, size), [](const std::string& line) {
        if (StartPageSerifData* record = StartPageSerifData::parse(line))
            record->release();
        return true;
    });
    return 0;
}
