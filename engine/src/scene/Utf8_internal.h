// UTF-8 helpers shared by the text widgets (labels and edit boxes). A character is a lead byte and the
// continuation bytes (10xxxxxx) that follow it; a stray continuation byte counts as a character of its own,
// so broken input is measured and cut without reading past its end.
#pragma once

#include <string>
#include <vector>

namespace korrin2d {
namespace utf8 {

// The characters of `text`, each as its bytes.
inline std::vector<std::string> split(const std::string& text) {
    std::vector<std::string> chars;
    size_t i = 0;
    while (i < text.size()) {
        size_t next = i + 1;
        while (next < text.size() && (static_cast<unsigned char>(text[next]) & 0xC0) == 0x80)
            ++next;
        chars.push_back(text.substr(i, next - i));
        i = next;
    }
    return chars;
}

inline int length(const std::string& text) {
    int count = 0;
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80)
            ++count;
    // A text that starts with a continuation byte still counts that byte.
    if (!text.empty() && (static_cast<unsigned char>(text[0]) & 0xC0) == 0x80)
        ++count;
    return count;
}

// The first `count` characters of `text`.
inline std::string prefix(const std::string& text, int count) {
    if (count <= 0)
        return std::string();
    int seen = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        bool lead = (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 || i == 0;
        if (lead) {
            if (seen == count)
                return text.substr(0, i);
            ++seen;
        }
    }
    return text;
}

}  // namespace utf8
}  // namespace korrin2d
