/*
 * Turns one TAB-separated line of text into a start-page record, decides whether that record may
 * be shown at a given time, and prints it. Parsing cuts the line into fields by position, and the
 * file-local helpers read numbers leniently, so text without leading digits becomes 0 instead of
 * an error. The period check and the printout both convert dates to seconds and treat a year below
 * 1 as a missing date.
 */
#include "scenes/StartPageSerifData.h"

#include <climits>
#include <cstdio>

#include "core/Utility.h"

namespace {

size_t skipBlanks(const std::string& field) {
    size_t at = 0;
    while (at < field.size() && (field[at] == ' ' || field[at] == '\t' || field[at] == '\n' ||
                                 field[at] == '\v' || field[at] == '\f' || field[at] == '\r')) {
        ++at;
    }
    return at;
}

// The leading decimal integer after any blanks, with an optional sign; the rest ignored, 0 without
// digits. Saturates instead of overflowing.
int leadingInt(const std::string& field) {
    size_t at = skipBlanks(field);
    bool negative = false;
    if (at < field.size() && (field[at] == '+' || field[at] == '-')) {
        negative = field[at] == '-';
        ++at;
    }
    // The sign is consumed first, so for "-12px" the helper receives "12px" and the result is
    // negated to -12.
    const int value = leadingNumber(field.substr(at));
    return negative ? -value : value;
}

// The leading decimal number (digits, a point, digits) after any blanks, with an optional sign.
float leadingDecimal(const std::string& field) {
    size_t at = skipBlanks(field);
    bool negative = false;
    if (at < field.size() && (field[at] == '+' || field[at] == '-')) {
        negative = field[at] == '-';
        ++at;
    }
    // Sums in double and narrows to float once at the end: "3.25" builds 3, then adds 2 * 0.1 and
    // 5 * 0.01. Exponents are not read, so "1e3" gives 1.
    double value = 0.0;
    for (; at < field.size() && field[at] >= '0' && field[at] <= '9'; ++at) {
        value = value * 10.0 + (field[at] - '0');
    }
    if (at < field.size() && field[at] == '.') {
        double unit = 0.1;
        for (++at; at < field.size() && field[at] >= '0' && field[at] <= '9'; ++at) {
            value += (field[at] - '0') * unit;
            unit /= 10.0;
        }
    }
    return static_cast<float>(negative ? -value : value);
}

// Every field between TABs, empty ones included, and the one after the last TAB.
std::vector<std::string> fieldsOf(const std::string& line) {
    // Keeping empty fields preserves the column positions parse() relies on: "a", TAB, TAB, "b"
    // gives three fields. An empty line still gives one empty field.
    std::vector<std::string> fields;
    size_t from = 0;
    for (;;) {
        const size_t tab = line.find('\t', from);
        if (tab == std::string::npos) {
            fields.push_back(line.substr(from));
            return fields;
        }
        fields.push_back(line.substr(from, tab - from));
        from = tab + 1;
    }
}

__time_st timeOf(const std::string& field) {
    return field.empty() ? __time_st() : parseTimeSt(field);
}

}  // namespace

StartPageSerifData* StartPageSerifData::create() {
    auto* data = new StartPageSerifData();
    data->init();
    return data;
}

StartPageSerifData* StartPageSerifData::parse(const std::string& line) {
    StartPageSerifData* data = create();
    const std::vector<std::string> fields = fieldsOf(line);
    // Checked before indexing, since fields 0 to 5 are read unconditionally below; the later
    // columns are optional and keep their defaults when absent.
    if (fields.size() < 6) {
        return data;
    }
    data->type = leadingInt(fields[0]);
    data->startX = leadingInt(fields[1]);
    data->startY = leadingInt(fields[2]);
    data->endX = leadingInt(fields[3]);
    data->endY = leadingInt(fields[4]);
    data->moveTime = leadingDecimal(fields[5]);
    if (fields.size() > 6) {
        data->beginTime = timeOf(fields[6]);
    }
    if (fields.size() > 7) {
        data->endTime = timeOf(fields[7]);
    }
    if (fields.size() > 8) {
        // The two characters backslash and n in the field become a real line break in the text.
        data->text = replace(fields[8], "\\n", "\n");
    }
    if (fields.size() > 9) {
        data->link = fields[9];
    }
    return data;
}

void StartPageSerifData::copy(StartPageSerifData* dst, const StartPageSerifData* src) {
    if (dst == nullptr || src == nullptr || dst == src) {
        return;
    }
    // The copy constructor and assignment both go through here, so a new field must be added to
    // this list or copies will lack it.
    dst->type = src->type;
    dst->startX = src->startX;
    dst->startY = src->startY;
    dst->endX = src->endX;
    dst->endY = src->endY;
    dst->moveTime = src->moveTime;
    dst->beginTime = src->beginTime;
    dst->endTime = src->endTime;
    dst->text = src->text;
    dst->link = src->link;
}

bool StartPageSerifData::isEnableSerif(const __time_st& now) const {
    const long nowSeconds = parseTime(now);
    const long beginSeconds = beginTime.year < 1 ? 0 : parseTime(beginTime);
    if (endTime.year < 1) {
        return nowSeconds >= beginSeconds;
    }
    const long endSeconds = parseTime(endTime);
    // With bounds at 100 and 200 seconds, the line shows at 100 and at 200 but not at 201. An end
    // of 0 seconds also counts as open.
    return nowSeconds >= beginSeconds && (endSeconds == 0 || endSeconds >= nowSeconds);
}

std::string StartPageSerifData::toString() const {
    const long begin = beginTime.year < 1 ? 0 : parseTime(beginTime);
    const long end = endTime.year < 1 ? 0 : parseTime(endTime);
    // The first pass only measures, and the second writes into a string of that size, its
    // terminator landing on the string's own. Both calls must keep the same format and arguments.
    // A negative result from the first pass is treated as size 0.
    const int size =
        std::snprintf(nullptr, 0, "type[%d],s_pos[%d, %d],e_pos[%d, %d],time[%f],[%ld]=>[%ld],[%s],[%s]",
                      type, startX, startY, endX, endY, moveTime, begin, end, text.c_str(), link.c_str());
    std::string out(static_cast<size_t>(size > 0 ? size : 0), '\0');
    std::snprintf(out.data(), out.size() + 1,
                  "type[%d],s_pos[%d, %d],e_pos[%d, %d],time[%f],[%ld]=>[%ld],[%s],[%s]", type, startX,
                  startY, endX, endY, moveTime, begin, end, text.c_str(), link.c_str());
    return out;
}
