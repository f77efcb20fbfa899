/*
 * Covers reading the string tables, choosing a language and the file search order that follows
 * from it. The choice comes from the stored selected_language value or, where that names no
 * language with a folder of its own, from the device language. A test therefore sets the store and
 * the device first and then calls boot, which loads the manager; it is a single shared instance,
 * so load has to replace what an earlier test left. Lookups, search paths, names and character
 * lists are then checked against that state. The last test compares the string files in the
 * resources folder with each other.
 */
#include "core/LanguageManager.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "korrin2d/files/FileUtils.h"
#include "korrin2d/platform/Device.h"
#include "korrin2d/storage/UserDefault.h"
#include "CoreTestWorld.h"

namespace {

namespace fs = std::filesystem;
using korrin2d::Device;
using korrin2d::FileUtils;
using korrin2d::UserDefault;
using Table = std::map<std::string, std::string>;

// A fresh resource root and writable path for every test; the manager re-reads the store through load().
class LanguageManagerTest : public ::testing::Test {
protected:
    // Cached file lookups are purged after writing, so that an earlier miss for this file is not
    // remembered. The function returns void because a fatal assertion needs that; a failure leaves
    // this helper but not the test that called it.
    void writeStrings(const std::string& folder, const std::string& text) {
        ASSERT_TRUE(world.harness.writeResource(folder + "/Localizable.strings", text));
        FileUtils::getInstance()->purgeCachedEntries();
    }

    // Boots the manager as the launch callback does, with this store and device language.
    LanguageManager* boot(int device) {
        // The device language has to be set before load, which picks the search paths and the
        // table from it. A stored choice must likewise be in place before boot is called.
        Device::setLanguage(device);
        LanguageManager* manager = LanguageManager::getInstance();
        manager->load();
        return manager;
    }

    std::string writable() { return FileUtils::getInstance()->getWritablePath(); }

    CoreTestWorld world;
};

TEST(LanguageManagerStrings, ParsesEntriesByTheFileRules) {
    struct Case {
        const char* why;
        std::string text;
        Table table;
    };
    // A text is split at each semicolon and then at the equals signs, and quotes and blanks are
    // trimmed from both ends of each field. So " x ; " gives x, because the semicolon ends the
    // entry even inside quotes, and the rest has no equals sign and is dropped. Trimming stops at
    // the first other character, which is why a leading note keeps the quote behind it. A
    // backslash is an ordinary character.
    const Case cases[] = {
        {"quoted pair", "\"key\" = \"value\";", {{"key", "value"}}},
        {"third field ignored", "a = b = c;", {{"a", "b"}}},
        {"entry without equals skipped", "\"k\" = \"v\"; trailing comment", {{"k", "v"}}},
        {"first occurrence wins", "\"k\" = \"first\";\n\"k\" = \"second\";", {{"k", "first"}}},
        {"single quotes and blanks", "'key' =   value  ;", {{"key", "value"}}},
        {"empty value kept", "\"empty\" = \"\";", {{"empty", ""}}},
        {"comment becomes part of the key", "/* note */ \"key\" = \"v\";", {{"/* note */ \"key", "v"}}},
        {"no escapes", "\"a\\nb\" = \"c\\\"\";", {{"a\\nb", "c\\"}}},
        {"real line break inside", "\"line\nbreak\" = \"two\nlines\";", {{"line\nbreak", "two\nlines"}}},
        {"set characters inside stay", "\"it's 'quoted'\" = \" x ; \";", {{"it's 'quoted", "x"}}},
        {"empty entries", ";;\"a\"=\"1\";;\"b\"=\"2\"", {{"a", "1"}, {"b", "2"}}},
        {"crlf and tabs", "\r\n\t\"a\"\t=\t\"1\"\r\n;\r\n", {{"a", "1"}}},
        {"nothing", "", {}},
    };
    for (const Case& c : cases) {
        Table table;
        // The result counts the entries added, not those read: a repeated key is in the text twice
        // but counts once.
        const size_t inserted = LanguageManager::parseLocalizableStrings(c.text, table);
        EXPECT_EQ(table, c.table) << c.why;
        EXPECT_EQ(inserted, c.table.size()) << c.why;
    }
}

TEST_F(LanguageManagerTest, LooksKeysUpInTheSelectedLanguagesFile) {
    writeStrings("en", "\"ハート\" = \"Hearts\";\n\"空\" = \"\";");
    writeStrings("fr", "\"ハート\" = \"Cœurs\";");
    // Nothing is stored and Japanese has no folder of its own, so the English file is used.
    LanguageManager* manager = boot(Device::JAPANESE);
    EXPECT_EQ(manager->LocalizedString("ハート", "none"), "Hearts");
    // A key with an empty value counts as found, so the fallback is not used.
    EXPECT_EQ(manager->LocalizedString("空", "none"), "");
    EXPECT_EQ(manager->LocalizedString("無い", "none"), "none");

    EXPECT_TRUE(manager->setSelectedLanguage(LanguageManager::LANGUAGE_FRENCH));
    // The table stays until the search paths are updated.
    EXPECT_EQ(manager->LocalizedString("ハート", "none"), "Hearts");
    // Storing the new choice does not touch the loaded table; this call is what switches it.
    manager->updateSearchPath();
    EXPECT_EQ(manager->LocalizedString("ハート", "none"), "Cœurs");
}

TEST_F(LanguageManagerTest, MissingFileGivesTheFallbackAndIsReadAgainLater) {
    LanguageManager* manager = boot(Device::ENGLISH);
    EXPECT_EQ(manager->getLocalizeTableSize(), 0u);
    EXPECT_EQ(manager->LocalizedString("ハート", "none"), "none");
    // A null key with a null fallback gives an empty string.
    EXPECT_EQ(manager->LocalizedString(nullptr, nullptr), "");

    writeStrings("en", "\"ハート\" = \"Hearts\";");
    // No second boot is needed: while the table is empty, a lookup tries the file again.
    EXPECT_EQ(manager->LocalizedString("ハート", "none"), "Hearts");
    EXPECT_EQ(manager->getLocalizeTableSize(), 1u);
}

TEST_F(LanguageManagerTest, UpdateSearchPathLoadsTheTableAtOnce) {
    writeStrings("de", "\"a\" = \"1\"; \"b\" = \"2\";");
    UserDefault::getInstance()->setIntegerForKey("selected_language", LanguageManager::LANGUAGE_GERMAN);
    LanguageManager* manager = boot(Device::ENGLISH);
    EXPECT_EQ(manager->getSelectedLanguage(), LanguageManager::LANGUAGE_GERMAN);
    // The size is read before any lookup, so the table must have been loaded during boot.
    EXPECT_EQ(manager->getLocalizeTableSize(), 2u);
}

TEST_F(LanguageManagerTest, SearchPathsFollowTheStoredOrDeviceLanguage) {
    struct Case {
        int stored;  // -2: nothing stored
        int device;
        std::vector<std::string> own;  // language folders before the shared tail; empty: the four-entry list
        const char* folder;
    };
    // Stored 0, 3 and 4 win over the device language: 3 on an English device gives fr. Other
    // values, such as 1, 5, 7 or -1, follow the device, so 1 on a French device also gives fr. A
    // device language without a folder ends up with the shorter English list.
    const Case cases[] = {
        {0, Device::JAPANESE, {"en"}, "en"}, {3, Device::ENGLISH, {"fr"}, "fr"},
        {4, Device::FRENCH, {"de"}, "de"},   {-1, Device::ENGLISH, {"en"}, "en"},
        {-1, Device::FRENCH, {"fr"}, "fr"},  {-1, Device::GERMAN, {"de"}, "de"},
        {-1, Device::JAPANESE, {}, "en"},    {-1, Device::CHINESE, {}, "en"},
        {-1, Device::ITALIAN, {}, "en"},     {-2, Device::JAPANESE, {}, "en"},
        {1, Device::FRENCH, {"fr"}, "fr"},   {5, Device::GERMAN, {"de"}, "de"},
        {7, Device::ITALIAN, {}, "en"},
    };
    for (const Case& c : cases) {
        // A missing value and a stored -1 are separate cases that must lead to the same result.
        if (c.stored == -2) {
            UserDefault::getInstance()->deleteValueForKey("selected_language");
        } else {
            UserDefault::getInstance()->setIntegerForKey("selected_language", c.stored);
        }
        LanguageManager* manager = boot(c.device);
        const std::string w = writable();
        std::vector<std::string> expected;
        // The order matters, since the first folder holding a file wins. With its own language the
        // list has five entries: that language, its folder under the writable path, then English,
        // res and the English folder there. Without one, en/hd stands twice at the front of four
        // entries.
        if (c.own.empty()) {
            expected = {"en/hd", "en/hd", "res", w + "dlinfiles/en/hd"};
        } else {
            expected = {c.own[0] + "/hd", w + "dlinfiles/" + c.own[0] + "/hd", "en/hd", "res",
                        w + "dlinfiles/en/hd"};
        }
        const std::string label =
            "stored " + std::to_string(c.stored) + ", device " + std::to_string(c.device);
        // The stored number is reported unchanged even where the device decides, so 7 stays 7.
        // Only a missing value becomes -1.
        EXPECT_EQ(manager->getSelectedLanguage(), c.stored == -2 ? -1 : c.stored) << label;
        EXPECT_EQ(FileUtils::getInstance()->getSearchResolutionsOrder(), expected) << label;
        // Every round loads the same instance again, so the equal sizes also show that the paths
        // are replaced and not added to.
        EXPECT_EQ(FileUtils::getInstance()->getSearchPaths().size(), expected.size()) << label;
        EXPECT_STREQ(manager->getLocalizePath(manager->getSelectedLanguage()), c.folder) << label;
    }
}

TEST_F(LanguageManagerTest, SearchPathsFindTheLanguageFolderBeforeTheEnglishOne) {
    ASSERT_TRUE(world.harness.writeResource("fr/hd/title.png", "fr"));
    ASSERT_TRUE(world.harness.writeResource("en/hd/title.png", "en"));
    ASSERT_TRUE(world.harness.writeResource("en/hd/only_en.png", "en"));
    UserDefault::getInstance()->setIntegerForKey("selected_language", LanguageManager::LANGUAGE_FRENCH);
    boot(Device::ENGLISH);
    FileUtils* files = FileUtils::getInstance();
    // Both folders hold title.png and the French one comes first; only_en.png exists in English
    // alone and is still found.
    EXPECT_EQ(files->getStringFromFile("title.png"), "fr");
    EXPECT_EQ(files->getStringFromFile("only_en.png"), "en");
}

TEST_F(LanguageManagerTest, SetSelectedLanguageReportsAChangeAndAlwaysStores) {
    UserDefault::getInstance()->setIntegerForKey("selected_language", 3);
    LanguageManager* manager = boot(Device::ENGLISH);
    // The result tells whether the choice changed, so setting 3 over 3 gives false.
    EXPECT_FALSE(manager->setSelectedLanguage(3));
    EXPECT_TRUE(UserDefault::getInstance()->hasKey("selected_language"));
    EXPECT_TRUE(manager->setSelectedLanguage(4));
    // The default -9 is never stored here, so a missing key could not pass for the expected value.
    EXPECT_EQ(UserDefault::getInstance()->getIntegerForKey("selected_language", -9), 4);

    manager->resetSelectedLanguage();
    EXPECT_EQ(manager->getSelectedLanguage(), -1);
    // Resetting stores -1 and does not delete the key; a deleted key would give -9.
    EXPECT_EQ(UserDefault::getInstance()->getIntegerForKey("selected_language", -9), -1);
}

TEST_F(LanguageManagerTest, NamesHeadingsAndMoviesPerLanguage) {
    LanguageManager* manager = boot(Device::GERMAN);
    EXPECT_STREQ(manager->getLangString(0), "English");
    EXPECT_STREQ(manager->getLangString(3), "Français");
    EXPECT_STREQ(manager->getLangString(4), "Deutsch");
    // -1 follows the device, which is German here.
    EXPECT_STREQ(manager->getLangString(-1), "Deutsch");
    EXPECT_STREQ(manager->getLangSelectString(3), "Choix de langue");
    EXPECT_STREQ(manager->getLangSelectString(4), "Sprachliche Wahl");
    EXPECT_STREQ(manager->getLangSelectString(0), "Language choice");
    EXPECT_STREQ(manager->getOpeningMovieFilePath(0), "movie/en/opening_movie");
    // 2 has no movie of its own either, so the German device decides.
    EXPECT_STREQ(manager->getOpeningMovieFilePath(2), "movie/de/opening_movie");
    // The device language is read at the time of each call: no new load is needed for the two
    // results below to change.
    Device::setLanguage(Device::JAPANESE);
    EXPECT_STREQ(manager->getLocalizePath(-1), "en");
    EXPECT_STREQ(manager->getLangString(5), "English");
    // An unknown device language is treated as English.
    Device::setLanguage(42);
    EXPECT_STREQ(manager->getLocalizePath(-1), "en");
}

TEST_F(LanguageManagerTest, EnabledCharactersPerLanguage) {
    LanguageManager* manager = boot(Device::ENGLISH);
    // A language that follows the device reads the device language's row.
    for (int followsDevice : {-1, 1, 2, 5})
        EXPECT_TRUE(manager->isEnableChara(followsDevice, static_cast<_e_chara_id>(0))) << followsDevice;
    EXPECT_FALSE(manager->isEnableChara(6, static_cast<_e_chara_id>(0)));
    // Character ids run from 0 to 7, so 8 is the first one outside the row.
    EXPECT_FALSE(manager->isEnableChara(0, static_cast<_e_chara_id>(8)));
    for (int id : {0, 3, 4}) {
        EXPECT_EQ(manager->getEnableCharaNum(id), 8);
        for (int chara = 0; chara < 8; ++chara) {
            EXPECT_TRUE(manager->isEnableChara(id, static_cast<_e_chara_id>(chara)));
            EXPECT_EQ(manager->getCharaIdFromIdx(id, chara), chara);
        }
    }
    // Unlike isEnableChara, the count and the index lookup do not follow the device for language
    // 2: there are no characters and the lookup gives 0.
    EXPECT_EQ(manager->getEnableCharaNum(2), 0);
    EXPECT_EQ(manager->getCharaIdFromIdx(2, 0), 0);
    // An index past the end also gives 0, which is a valid id as well. Callers have to keep the
    // index below getEnableCharaNum.
    EXPECT_EQ(manager->getCharaIdFromIdx(0, 9), 0);
    EXPECT_FALSE(manager->isEnableSingleLanguage());
}

// The files the app ships: the same keys in every language, none swallowed by a note, no value left empty.
TEST(LanguageManagerStrings, ShippedFilesHoldTheSameKeys) {
    std::map<std::string, Table> tables;
    for (const char* folder : {"en", "fr", "de"}) {
        // Opened as binary so that the parser gets the bytes just as they are in the file.
        std::ifstream in(std::string(SORELUNE_SOURCE_DIR) + "/resources/" + folder + "/Localizable.strings",
                         std::ios::binary);
        ASSERT_TRUE(in) << folder;
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        LanguageManager::parseLocalizableStrings(text, tables[folder]);
        ASSERT_FALSE(tables[folder].empty()) << folder;
        for (const auto& [key, value] : tables[folder]) {
            // A note before an entry becomes part of its key, and the app's lookup for the plain
            // key would then miss. The marker left in the key reveals it.
            EXPECT_EQ(key.find("/*"), std::string::npos) << folder << ": " << key;
            EXPECT_FALSE(value.empty()) << folder << ": " << key;
        }
    }
    std::set<std::string> english;
    for (const auto& entry : tables["en"]) {
        english.insert(entry.first);
    }
    for (const char* folder : {"fr", "de"}) {
        std::set<std::string> keys;
        for (const auto& entry : tables[folder]) {
            keys.insert(entry.first);
        }
        // Comparing whole sets catches a key missing from a translation as well as one that
        // English does not have.
        EXPECT_EQ(keys, english) << folder;
    }
}

}  // namespace
