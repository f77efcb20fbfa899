// The expected store after a road, kept as tests/flows/expected/<road>.txt, with the rules for the values the
// clock or the device sets:
//   ~ date Y-M-D        a time text ("Thu Apr  2 05:00:14 2026 JST" or the device form "nil Apr 2 5:00:14
//   2026
//                       JST") of that date
//   ~ seconds-on Y-M-D  whole seconds whose calendar breakdown (UTC rules) falls on that date (the player's
//                       local date of the synchronised clock)
//   ~ uuid              a fresh identifier, 8-4-4-4-12 hexadecimal digits
#pragma once

#include <string>

#include "harness/StoreTable.h"

namespace roads {

// The table of a road with the rules above; false with `error` when it cannot be read.
bool loadRoadTable(const std::string& road, testing_support::StoreTable& table, std::string* error);

// The running process's store against the road's table: "" when equal, else the differences followed by the
// whole store in table form (to read, or to start a new table from). With SORELUNE_WRITE_ROAD_TABLES=DIR in
// the environment it writes the store as DIR/<road>.txt instead and returns "".
std::string compareWithRoadTable(const std::string& road);

// The open store in the table's line form.
std::string storeAsTable();

}  // namespace roads
