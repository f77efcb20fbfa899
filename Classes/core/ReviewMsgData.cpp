/*
 * Makes, copies and prints records that pair a review text with a character number.
 */
#include "core/ReviewMsgData.h"

#include <climits>
#include <vector>

#include "core/Utility.h"
#include "korrin2d/base/Log.h"

namespace {}  // namespace

ReviewMsgData* ReviewMsgData::parse(const std::string& text) {
    const std::vector<std::string> fields = split(text, '\t');
    // A line without a tab gives one field and so no record, and nothing has been allocated at
    // this point.
    if (fields.size() < 2) {
        return nullptr;
    }
    auto* data = new ReviewMsgData();
    data->m_text = fields[0];
    data->m_charaId = leadingNumber(fields[1]);
    return data;
}

ReviewMsgData* ReviewMsgData::create() {
    return new ReviewMsgData();
}

// Neither pointer may be null; the reference count of dst is untouched.
void ReviewMsgData::copy(ReviewMsgData* dst, const ReviewMsgData* src) {
    dst->m_text = src->m_text;
    dst->m_charaId = src->m_charaId;
}

std::string ReviewMsgData::toString() const {
    return korrin2d::StringUtils::format("chara_id[%d]:review_msg[%s]", m_charaId, m_text.c_str());
}
