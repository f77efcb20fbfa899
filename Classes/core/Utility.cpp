/*
 * Helpers for strings, integer arrays, folders and ad records that keep no state, apart from
 * shuffle drawing on the process-wide rand. str_len_m and sub_str_m walk a text in the steps that
 * utf8_char_len gives, whereas isValidUtf8 applies stricter rules of its own to every byte.
 * delete_file works through a folder tree by calling itself.
 */
#include "core/Utility.h"

#include <climits>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <sstream>
#include <utility>

std::vector<std::string> split(const std::string& text, char sep) {
    std::vector<std::string> pieces;
    std::istringstream in(text);
    std::string piece;
    while (std::getline(in, piece, sep)) {
        pieces.push_back(piece);
    }
    return pieces;
}

int leadingNumber(const std::string& word) {
    long long value = 0;
    for (char c : word) {
        // A sign is not a digit either, so "-5" gives 0.
        if (c < '0' || c > '9') {
            break;
        }
        value = value * 10 + (c - '0');
        // Testing after each digit keeps value at INT_MAX or less before the next multiplication,
        // so a digit run of any length cannot overflow the long long.
        if (value > INT_MAX) {
            return INT_MAX;
        }
    }
    return static_cast<int>(value);
}

std::string trim(const std::string& text, const char* chars) {
    const std::string set = chars ? chars : "";
    const size_t first = text.find_first_not_of(set);
    // Nothing lies outside the set, so nothing remains; npos must not go on to substr, which would
    // throw.
    if (first == std::string::npos) {
        return std::string();
    }
    const size_t last = text.find_last_not_of(set);
    return text.substr(first, last - first + 1);
}

std::string replace(std::string text, std::string from, std::string to) {
    if (from.empty()) {
        return text;
    }
    size_t pos = 0;
    while ((pos = text.find(from, pos)) != std::string::npos) {
        text.replace(pos, from.size(), to);
        // Stepping over the inserted text also makes the loop end when `to` contains `from`:
        // turning "a" into "aa" would otherwise find a new match forever.
        pos += to.size();
    }
    return text;
}

bool isValidUtf8(const std::string& text) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const unsigned char* end = p + text.size();
    while (p < end) {
        const unsigned char lead = *p;
        int tail = 0;
        unsigned char low = 0x80, high = 0xBF;  // allowed range of the first continuation byte
        if (lead < 0x80) {
            ++p;
            continue;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            tail = 1;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            tail = 2;
            if (lead == 0xE0)
                low = 0xA0;  // no overlong form
            if (lead == 0xED)
                high = 0x9F;  // no surrogate
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            tail = 3;
            // A second byte under 0x90 would spell a code point below U+10000 in four bytes, which
            // is an overlong form.
            if (lead == 0xF0)
                low = 0x90;
            if (lead == 0xF4)
                high = 0x8F;  // nothing above U+10FFFF
        } else {
            // Leads 0x80 to 0xBF are continuation bytes, 0xC0 and 0xC1 could only begin overlong
            // forms, and 0xF5 upwards would exceed U+10FFFF.
            return false;
        }
        // The distance to end includes the lead byte, so a whole sequence needs more than tail
        // bytes: with tail 2 and two bytes left, it is cut short.
        if (end - p <= tail)
            return false;
        if (p[1] < low || p[1] > high)
            return false;
        for (int i = 2; i <= tail; ++i)
            if (p[i] < 0x80 || p[i] > 0xBF)
                return false;
        p += tail + 1;
    }
    return true;
}

int utf8_char_len(unsigned char lead) {
    if (lead < 0x80) {
        return 1;
    }
    // A stray continuation byte, 0x80 to 0xBF, also gets length 2 here, so the counting functions
    // step over the byte after it as well.
    if (lead < 0xE0) {
        return 2;
    }
    if (lead < 0xF0) {
        return 3;
    }
    return 4;
}

int str_len_m(const std::string& text) {
    int count = 0;
    for (size_t pos = 0; pos < text.size(); pos += utf8_char_len(static_cast<unsigned char>(text[pos]))) {
        ++count;
    }
    return count;
}

std::string sub_str_m(const std::string& text, int n) {
    if (n <= 0) {
        return text;
    }
    size_t pos = 0;
    for (int count = 0; count < n && pos < text.size(); ++count) {
        pos += utf8_char_len(static_cast<unsigned char>(text[pos]));
    }
    return text.substr(0, pos < text.size() ? pos : text.size());
}

char* str_copy(const char* s) {
    const size_t length = s ? std::strlen(s) : 0;
    // The parentheses zero the array, which supplies the terminator; the copy below moves only the
    // characters before it.
    char* copy = new char[length + 1]();
    if (length > 0) {
        std::memcpy(copy, s, length);
    }
    return copy;
}

void shuffle(int* values, int count) {
    if (values == nullptr || count < 1) {
        return;
    }
    // count is at least 1 here, so the remainder is defined and stays within 0 to count - 1.
    for (int i = 0; i < count; ++i) {
        std::swap(values[i], values[std::rand() % count]);
    }
}

int delete_file(const char* path) {
    if (path == nullptr) {
        return 0;
    }
    DIR* dir = opendir(path);
    if (dir == nullptr) {
        return 0;
    }
    std::string base = path;
    if (base.empty() || base.back() != '/') {
        base += '/';
    }
    while (dirent* entry = readdir(dir)) {
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) {
            continue;
        }
        const std::string child = base + entry->d_name;
        struct stat info;
        // lstat describes a link itself and not its target, so a link to a folder is not taken for
        // a folder and goes to unlink.
        if (lstat(child.c_str(), &info) != 0) {
            continue;
        }
        if (S_ISDIR(info.st_mode)) {
            // The handle of this folder stays open during the descent, so a tree uses one open
            // handle for each level of depth.
            delete_file(child.c_str());
        } else {
            unlink(child.c_str());
        }
    }
    closedir(dir);
    return 1;
}

bool compare_to_up(const ad_movie_ecpm_info& a, const ad_movie_ecpm_info& b) {
    // The comparison is strict, so equal values rank as equivalent, as the standard sort requires
    // of a comparator.
    return a.ecpm < b.ecpm;
}

bool compare_to_down(const ad_movie_ecpm_info& a, const ad_movie_ecpm_info& b) {
    return a.ecpm > b.ecpm;
}
