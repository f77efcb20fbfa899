// One announcement of the new-app list: another app of the maker, the platform it is for and the last
// moment of its announcement. Main thread only.
#pragma once

#include <string>

#include "core/TimeUtils.h"
#include "korrin2d/base/Ref.h"

class NewAppTitleData : public korrin2d::Ref {
public:
    static constexpr const char* kPlatformAndroid = "android";

    // A record from one trimmed line "platform,package,time text" (the time in Japan time; fields after the
    // third are ignored; without the third the time stays all zero). Null for fewer than two fields. The
    // caller owns the one reference of the record.
    static NewAppTitleData* parse(const std::string& text);
    // A record with an empty platform; the caller owns its one reference.
    static NewAppTitleData* create(const std::string& package, const __time_st& until);

    // Announced to this app: for the android platform, for another package, and not yet over at `now`
    // (device-local time).
    bool isNewAppTarget(const std::string& myPackage, const __time_st& now) const;
    // "platform,package,seconds of the end".
    std::string toString() const;

    std::string m_platform;
    std::string m_package;
    __time_st m_until;  // device-local time
};
