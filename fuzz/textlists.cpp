// The remote text lists: one body read line by line, each record through the parser of every list (the new
// apps, the review texts, the featured side stories, the home screen's balloon lines).
#include "FuzzSupport.h"
#include "core/MyPageFukidashiSerifData.h"
#include "core/NewAppTitleData.h"
#include "core/RemoteTextList.h"
#include "core/ReviewMsgData.h"
#include "story/SideStoryPickupData.h"

namespace {
template <class Record>
void parseAndDrop(const std::string& line) {
    if (Record* record = Record::parse(line))
        record->release();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::setUpProcess();
    RemoteTextList::readLines(fuzzing::text(data, size), [](const std::string& line) {
        parseAndDrop<NewAppTitleData>(line);
        parseAndDrop<ReviewMsgData>(line);
        parseAndDrop<SideStoryPickupData>(line);
        parseAndDrop<MyPageFukidashiSerifData>(line);
        return true;
    });
    return 0;
}
