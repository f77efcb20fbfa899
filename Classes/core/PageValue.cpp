#include "core/PageValue.h"

#include <climits>

namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

bool isLineEnd(char c) {
    return c == '\n' || c == '\r';
}

// Where the digits of a value start when the name ending at `at` is followed by blanks, "=" and blanks;
// npos otherwise.
size_t digitsAfter(const std::string& page, size_t at) {
    const size_t n = page.size();
    while (at < n && isBlank(page[at])) {
        ++at;
    }
    if (at >= n || page[at] != '=') {
        return std::string::npos;
    }
    ++at;
    while (at < n && isBlank(page[at])) {
        ++at;
    }
    return at < n && isDigit(page[at]) ? at : std::string::npos;
}

int digitsValue(const std::string& page, size_t at) {
    long long value = 0;
    bool fits = true;
    for (; at < page.size() && isDigit(page[at]); ++at) {
        if (fits) {
            value = value * 10 + (page[at] - '0');
            if (value > INT_MAX) {
                fits = false;
            }
        }
    }
    return fits ? static_cast<int>(value) : 0;
}

}  // namespace

int readPageValue(const std::string& page, const std::string& name) {
    if (name.empty()) {
        return 0;
    }
    size_t lineEnd = 0;  // the end of the line of the last occurrence looked at
    bool lineKnown = false;
    size_t found = std::string::npos;
    for (size_t at = page.find(name); at != std::string::npos; at = page.find(name, at + 1)) {
        if (!lineKnown || at >= lineEnd) {
            if (found != std::string::npos) {
                break;  // the line that matched has ended
            }
            lineEnd = at;
            while (lineEnd < page.size() && !isLineEnd(page[lineEnd])) {
                ++lineEnd;
            }
            lineKnown = true;
        }
        if (at + name.size() > lineEnd) {
            continue;  // a name holding a line break
        }
        const size_t digits = digitsAfter(page, at + name.size());
        if (digits != std::string::npos) {
            found = digits;
        }
    }
    return found == std::string::npos ? 0 : digitsValue(page, found);
}
