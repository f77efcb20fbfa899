// One sample text of the store-review popup and the character it belongs to. Main thread only.
#pragma once

#include <string>

#include "korrin2d/base/Ref.h"

class ReviewMsgData : public korrin2d::Ref {
public:
    // A record from one trimmed line "text<TAB>number" (fields after the second are ignored). Null for
    // fewer than two fields. The caller owns the one reference of the record.
    static ReviewMsgData* parse(const std::string& text);
    // An empty record; the caller owns its one reference.
    static ReviewMsgData* create();
    static void copy(ReviewMsgData* dst, const ReviewMsgData* src);

    // "chara_id[%d]:review_msg[%s]".
    std::string toString() const;

    std::string m_text;
    // 0 for every character, else the character id plus one (1-8).
    int m_charaId = 0;
};
