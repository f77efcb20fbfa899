// One speech-bubble line of the resource list that DataTable reads. Main thread only.
#pragma once

#include <string>

#include "korrin2d/base/Ref.h"

class MyPageFukidashiSerifData : public korrin2d::Ref {
public:
    // A record from one line of TAB-separated fields: id, character number (1-based; stored as the
    // character id), value, bubble type, minimum, maximum, text. Null for fewer than seven fields. The caller
    // owns the one reference of the record.
    static MyPageFukidashiSerifData* parse(const std::string& line);

    // "%d,%d,%d,%d,%d,%d,%s" of the fields in order.
    std::string toString() const;

    int m_id = 0;
    int m_charaId = 0;
    int m_value = 0;
    int m_type = 0;
    int m_min = 0;
    int m_max = 0;
    std::string m_text;
};
