/*
 * Looks up localised texts and prints numbers into them; counter() chains the two steps, using the
 * looked-up text as the format.
 */
#include "download/DownloadTexts.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

#include "core/LanguageManager.h"

namespace DownloadTexts {

std::string localized(const char* key) {
    return LanguageManager::getInstance()->LocalizedString(key, "none");
}

namespace {

std::string vformat(const char* format, va_list args) {
    va_list copy;
    va_copy(copy, args);
    // This pass only measures. It uses up the copy, leaving args intact for the real print below.
    const int size = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    // Covers both an empty result and a negative error code.
    if (size <= 0)
        return std::string();
    // One extra byte for the terminator: "(2/5)" measures 5 and needs 6.
    std::vector<char> buffer(static_cast<size_t>(size) + 1);
    std::vsnprintf(buffer.data(), buffer.size(), format, args);
    return std::string(buffer.data(), static_cast<size_t>(size));
}

}  // namespace

std::string format(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string out = vformat(format, args);
    va_end(args);
    return out;
}

// With done 2 and total 5, an untranslated kSaved gives "保存完了(2/5)".
std::string counter(const char* key, int done, int total) {
    const std::string text = localized(key);
    // The localised text is a format with two %d; a translation that lost them prints as it stands.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
#pragma GCC diagnostic ignored "-Wformat-security"
    return format(text.c_str(), done, total);
#pragma GCC diagnostic pop
}

}  // namespace DownloadTexts
