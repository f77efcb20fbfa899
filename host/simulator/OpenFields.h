// The fields of an --open value after its prefix ("story:1,1,0,1,1"): split at every comma, and read as
// whole numbers within a range.
#pragma once

#include <string>
#include <vector>

namespace simulator {

// Every comma splits, so "1,,2" gives three fields and "" gives one empty field.
std::vector<std::string> splitOpenFields(const std::string& rest);

// A whole decimal number (digits only, at most six) from `low` to `high`; false leaves `out` alone.
bool readOpenInt(const std::string& text, int low, int high, int& out);

}  // namespace simulator
