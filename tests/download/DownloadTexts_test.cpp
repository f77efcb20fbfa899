/*
 * Guards the localised download texts: the strings file of each language is parsed into a
 * key-to-value map, and the printf conversions of each value are compared with those of its key.
 * The second test formats a counter through the running language manager, which needs a booted
 * world.
 */
#include "download/DownloadTexts.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "DownloadWorld.h"
#include "core/LanguageManager.h"

namespace {

// The printf conversions of a text, in order ("%%" is none).
std::vector<std::string> conversions(const std::string& text) {
    std::vector<std::string> out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%')
            continue;
        size_t j = i + 1;
        // Skips flags, width, precision and length: for "%02d" j moves from '0' over '2' to 'd',
        // and the whole "%02d" is collected.
        while (j < text.size() && std::string("-+ #0123456789.lhzjt").find(text[j]) != std::string::npos)
            ++j;
        if (j < text.size() && text[j] != '%')
            out.push_back(text.substr(i, j - i + 1));
        // Resuming at j steps over the second '%' of "%%", which would otherwise start a
        // conversion of its own.
        i = j;
    }
    return out;
}

std::map<std::string, std::string> table(const std::string& language) {
    std::map<std::string, std::string> out;
    LanguageManager::parseLocalizableStrings(
        ziptest::readFile(std::string(SORELUNE_SOURCE_DIR) + "/resources/" + language +
                          "/Localizable.strings"),
        out);
    return out;
}

// A value whose conversions differ from its key's is undefined behaviour once it is used as a format.
TEST(DownloadTexts, EveryTranslationKeepsTheConversionsOfItsKey) {
    for (const char* language : {"en", "fr", "de"}) {
        SCOPED_TRACE(language);
        const auto entries = table(language);
        for (const auto& [key, value] : entries) {
            if (!conversions(key).empty()) {
                // The order counts too, since printf arguments are matched by position.
                EXPECT_EQ(conversions(value), conversions(key)) << key;
            }
        }
        for (const char* key :
             {DownloadTexts::kDownloading, DownloadTexts::kSaved, DownloadTexts::kSaveFailed,
              DownloadTexts::kStoreFailed, DownloadTexts::kConfirmRedownload}) {
            EXPECT_EQ(entries.count(key), 1u) << key;
        }
    }
}

TEST(DownloadTexts, CountersFormatTheLocalisedText) {
    dltest::DownloadWorld world;
    EXPECT_EQ(DownloadTexts::counter(DownloadTexts::kDownloading, 2, 5), "Downloading...(2/5)");
    // A key without an entry gives the text "none", with neither number in it.
    EXPECT_EQ(DownloadTexts::counter("未知のキー", 2, 5), "none");
}

}  // namespace
