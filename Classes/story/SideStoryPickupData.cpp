#include "story/SideStoryPickupData.h"

#include <cstdlib>
#include <vector>

#include "korrin2d/base/Log.h"

namespace {

constexpr int kFieldNum = 3;

bool isSet(const __time_st& t) {
    return t.day >= 1;
}

long secondsOf(const __time_st& t) {
    return isSet(t) ? parseTime(t) : 0;
}

// The TAB-separated fields of a line; an empty last field counts, so "3\tstart\t" has three fields
// and an empty end.
std::vector<std::string> fieldsOf(const std::string& line) {
    std::vector<std::string> fields;
    size_t from = 0;
    while (true) {
        const size_t tab = line.find('\t', from);
        fields.push_back(line.substr(from, tab == std::string::npos ? std::string::npos : tab - from));
        if (tab == std::string::npos) {
            return fields;
        }
        from = tab + 1;
    }
}

}  // namespace

SideStoryPickupData* SideStoryPickupData::create() {
    auto* data = new SideStoryPickupData();
    data->init();
    return data;
}

SideStoryPickupData* SideStoryPickupData::parse(const std::string& line) {
    SideStoryPickupData* data = create();
    const std::vector<std::string> fields = fieldsOf(line);
    if (fields.size() < kFieldNum) {
        return data;
    }
    data->side = std::atoi(fields[0].c_str()) - 1;
    if (!fields[1].empty()) {
        data->start = parseTimeSt(fields[1]);
    }
    if (!fields[2].empty()) {
        data->end = parseTimeSt(fields[2]);
    }
    return data;
}

void SideStoryPickupData::copy(SideStoryPickupData* to, const SideStoryPickupData* from) {
    if (!to || !from) {
        return;
    }
    to->side = from->side;
    to->start = from->start;
    to->end = from->end;
}

bool SideStoryPickupData::isEnable(const __time_st& now) {
    const long n = parseTime(now);
    start.year = now.year;
    end.year = now.year;
    const long s = secondsOf(start);
    if (!isSet(end)) {
        return n >= s;
    }
    long e = parseTime(end);
    if (e >= s) {
        return n >= s && n <= e;
    }
    // The period crosses the new year. Its end is kept in the following year; a time early in the year
    // still belongs to the period that began in the year before, which ends at this year's end date.
    const long endThisYear = e;
    end.year += 1;
    e = parseTime(end);
    return (n >= s && n <= e) || n <= endThisYear;
}

std::string SideStoryPickupData::toString() const {
    return korrin2d::StringUtils::format("side[%d],[%ld]=>[%ld]", side, secondsOf(start), secondsOf(end));
}
