/*
 * Cuts an --open value into fields and reads single fields as numbers; how many fields are right
 * is for the caller to check.
 */
#include "simulator/OpenFields.h"

#include <cstdlib>

namespace simulator {

std::vector<std::string> splitOpenFields(const std::string& rest) {
    std::vector<std::string> fields;
    size_t start = 0;
    while (true) {
        const size_t comma = rest.find(',', start);
        fields.push_back(rest.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    return fields;
}

bool readOpenInt(const std::string& text, int low, int high, int& out) {
    // Six digits fit an int, so atoi cannot overflow. Leading zeros count: "0000007" is refused.
    if (text.empty() || text.size() > 6)
        return false;
    for (char c : text)
        if (c < '0' || c > '9')
            return false;
    const int value = std::atoi(text.c_str());
    if (value < low || value > high)
        return false;
    out = value;
    return true;
}

}  // namespace simulator
