// The one table of roads: a name and the function that builds the road.
#include <utility>
#include <vector>

#include "autoplay/Road.h"

namespace autoplay {

namespace {

const std::vector<std::pair<const char*, RoadFactory>>& table() {
    static const std::vector<std::pair<const char*, RoadFactory>> roads = {
        {"first-run", firstRunRoad},
        {"daily", dailyRoad},
        {"video", videoRoad},
        {"offline", offlineRoad},
    };
    return roads;
}

}  // namespace

std::vector<std::string> roadNames() {
    std::vector<std::string> out;
    for (const auto& row : table())
        out.push_back(row.first);
    return out;
}

bool findRoad(const std::string& name, Road& road) {
    for (const auto& row : table())
        if (name == row.first) {
            road = row.second();
            road.name = name;
            return true;
        }
    return false;
}

std::string roadList() {
    std::string out;
    for (const auto& row : table())
        out += (out.empty() ? "" : ", ") + std::string(row.first);
    return out;
}

}  // namespace autoplay
