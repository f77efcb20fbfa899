// One featured side story of the remote pick-up list: the side-story index and the period of the year in
// which it is featured. The periods repeat every year; a period whose end lies before its start crosses the
// new year. Main thread only.
#pragma once

#include <string>

#include "korrin2d/scene/Node.h"
#include "core/NtpManager.h"

class SideStoryPickupData : public korrin2d::Node {
public:
    // An empty entry: side 0, no start, no end. The caller owns its one reference (not autoreleased).
    static SideStoryPickupData* create();
    // An entry from one trimmed data line: 1-based side-story number, start time text, end time text,
    // separated by TABs. Fewer than three fields give side 0 with no period; an empty time field leaves that
    // time unset. Never null; the caller owns its one reference.
    static SideStoryPickupData* parse(const std::string& line);
    static void copy(SideStoryPickupData* to, const SideStoryPickupData* from);

    // Whether the entry is featured at `now` (device-local calendar time). The start and end take now's
    // year (the entry keeps the new years).
    bool isEnable(const __time_st& now);
    // "side[%d],[%ld]=>[%ld]": side, start and end in seconds (0 for an unset time).
    std::string toString() const;

    int side = 0;
    __time_st start;  // a day below 1: no start
    __time_st end;    // a day below 1: no end
};
