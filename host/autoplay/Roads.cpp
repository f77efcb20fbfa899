// The one table of roads: a name and the function that builds the road.
#include <utility>
#include <vector>

#include "autoplay/Road.h"

namespace autoplay {

namespace {

// One row: a road without arguments, or one that takes them after its name and a ":".
struct Row {
    // Each row is built with just one of the two factories, and the choice of constructor follows
    // from the signature of the function listed in table(). findRoad() tells the kinds apart by
    // testing makeWithArgs.
    Row(const char* roadName, RoadFactory plain) : first(roadName), make(std::move(plain)) {}
    Row(const char* roadName, RoadWithArgsFactory withArgs)
        : first(roadName), makeWithArgs(std::move(withArgs)) {}
    const char* first;
    RoadFactory make;
    RoadWithArgsFactory makeWithArgs;
};

// Built on the first call and kept for the rest of the run, so the rows don't depend on the order
// in which other files' statics are set up. Row order is also the order of roadNames() and
// roadList().
const std::vector<Row>& table() {
    static const std::vector<Row> roads = {
        {"first-run", firstRunRoad},
        {"daily", dailyRoad},
        {"video", videoRoad},
        {"offline", offlineRoad},
        {"album", albumRoad},
        {"album-dialog", albumDialogRoad},
        {"transfer-register", transferRegisterRoad},
        {"transfer-restore", transferRestoreRoad},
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

bool findRoad(const std::string& name, Road& road, std::string* error) {
    const size_t colon = name.find(':');
    // Only the first colon splits: "x:1:2" gives base "x" and arguments "1:2". Without a colon,
    // find() returns npos and substr() keeps the whole name.
    const std::string base = name.substr(0, colon);
    for (const auto& row : table()) {
        if (base != row.first)
            continue;
        if (!row.makeWithArgs) {
            // "daily:x" ends up like an unknown name: false, with `error` left untouched.
            if (colon != std::string::npos)
                break;  // this road takes no arguments
            road = row.make();
            road.name = name;
            return true;
        }
        std::string why;
        // With no colon the builder isn't called and `why` stays empty, which selects the default
        // message below. "name:" does call it, with an empty argument string.
        if (colon == std::string::npos || !row.makeWithArgs(name.substr(colon + 1), road, why)) {
            if (error)
                *error = "road \"" + base + "\": " + (why.empty() ? "arguments wanted after \":\"" : why);
            return false;
        }
        road.name = base;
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
