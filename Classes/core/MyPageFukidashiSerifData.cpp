/*
 * Turns one TAB-separated line into a speech-bubble record and prints a record as comma-separated
 * text, which parse() cannot read back.
 */
#include "core/MyPageFukidashiSerifData.h"

#include <cstdlib>
#include <vector>

#include "core/Utility.h"
#include "korrin2d/base/Log.h"

namespace {

constexpr size_t kFieldCount = 7;

// A field that does not start with a number gives 0 instead of an error; "12x" gives 12.
int toInt(const std::string& field) {
    return static_cast<int>(std::strtol(field.c_str(), nullptr, 10));
}

}  // namespace

MyPageFukidashiSerifData* MyPageFukidashiSerifData::parse(const std::string& line) {
    const std::vector<std::string> fields = split(line, '\t');
    if (fields.size() < kFieldCount) {
        return nullptr;
    }
    auto* data = new MyPageFukidashiSerifData();
    data->m_id = toInt(fields[0]);
    // "3" is stored as 2, and an unreadable number ends up as -1.
    data->m_charaId = toInt(fields[1]) - 1;
    data->m_value = toInt(fields[2]);
    data->m_type = toInt(fields[3]);
    data->m_min = toInt(fields[4]);
    data->m_max = toInt(fields[5]);
    data->m_text = fields[6];
    return data;
}

std::string MyPageFukidashiSerifData::toString() const {
    return korrin2d::StringUtils::format("%d,%d,%d,%d,%d,%d,%s", m_id, m_charaId, m_value, m_type, m_min,
                                         m_max, m_text.c_str());
}
