/*
 * Reads one comma-separated announcement into a record and decides whether it applies to this app
 * at a given moment.
 */
#include "core/NewAppTitleData.h"

#include <vector>

#include "core/Utility.h"
#include "korrin2d/base/Log.h"

NewAppTitleData* NewAppTitleData::parse(const std::string& text) {
    const std::vector<std::string> fields = split(text, ',');
    if (fields.size() < 2) {
        return nullptr;
    }
    auto* data = new NewAppTitleData();
    data->m_platform = fields[0];
    data->m_package = fields[1];
    if (fields.size() > 2) {
        data->m_until = parseTimeSt(fields[2]);
    }
    return data;
}

// The platform stays empty, so isNewAppTarget() is false until a caller sets m_platform.
NewAppTitleData* NewAppTitleData::create(const std::string& package, const __time_st& until) {
    auto* data = new NewAppTitleData();
    data->m_package = package;
    data->m_until = until;
    return data;
}

bool NewAppTitleData::isNewAppTarget(const std::string& myPackage, const __time_st& now) const {
    // The platform must match exactly, case included. Both times are compared as seconds, and the
    // end moment itself still counts.
    return m_platform == kPlatformAndroid && m_package != myPackage && parseTime(m_until) >= parseTime(now);
}

std::string NewAppTitleData::toString() const {
    return korrin2d::StringUtils::format("%s,%s,%ld", m_platform.c_str(), m_package.c_str(),
                                         parseTime(m_until));
}
