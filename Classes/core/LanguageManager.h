// The user-interface language: the selected language ("selected_language": -1 follows the device, 0
// English, 3 French, 4 German; any other stored id is treated as -1), the engine's resource search paths of
// that language, and the localisation table read from "<folder>/Localizable.strings".
//
// Strings file: the whole file is cut at every ";" into entries and each entry at every "=" into fields
// (split() rules); an entry with fewer than two fields is skipped and fields after the second are ignored;
// key and value are trimmed of the characters "; \t\v\r\n\"'" at both ends; no escapes are read; the first
// occurrence of a key wins. A missing or empty file (or one that yields no entry) leaves the table empty, so
// every lookup gives its fallback and reads the file again.
//
// Created by the launch callback before any text is shown; never destroyed. Main thread only.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "story/GameData.h"

class LanguageManager {
public:
    static constexpr int LANGUAGE_DEVICE = -1;
    static constexpr int LANGUAGE_ENGLISH = 0;
    static constexpr int LANGUAGE_FRENCH = 3;
    static constexpr int LANGUAGE_GERMAN = 4;
    static constexpr int LANGUAGE_ROWS = 6;
    static constexpr int CHARA_COLUMNS = 8;

    // Indexed by language id 0-5 and character id 0-7: 1 where the character can be played.
    static const int _enable_chara[LANGUAGE_ROWS][CHARA_COLUMNS];

    // First call: reads "selected_language" (default -1) and updates the search paths and the table.
    static LanguageManager* getInstance();
    // Forgets the instance; the next getInstance starts afresh (a process restart, as tests see it).
    static void destroyInstance();

    void load();
    // Sets the search paths (and the resolution order) of the selected language and reloads the table.
    void updateSearchPath();
    int getSelectedLanguage() const;
    // Stores id (in the field and in "selected_language"); true when it differs from the previous value.
    // Paths and table stay as they are until updateSearchPath().
    bool setSelectedLanguage(int id);
    void resetSelectedLanguage();
    void showSelectLangView();

    const char* getLangString(int id) const;
    const char* getLangSelectString(int id) const;
    const char* getOpeningMovieFilePath(int id) const;
    // "en", "fr" or "de".
    const char* getLocalizePath(int id) const;

    // The value of key in the current table (also when empty), else fallback.
    std::string LocalizedString(const char* key, const char* fallback);

    bool isEnableChara(int id, _e_chara_id chara) const;
    int getEnableCharaNum(int id) const;
    int getCharaIdFromIdx(int id, int index) const;
    bool isEnableSingleLanguage() const;

    // The search path list of the selected language, as updateSearchPath() sets it.
    std::vector<std::string> buildSearchPaths() const;
    // Number of entries in the localisation table.
    size_t getLocalizeTableSize() const { return m_localizeTable.size(); }

    // Parses the text of a strings file into table (first occurrence wins); the number of pairs inserted.
    static size_t parseLocalizableStrings(const std::string& text, std::map<std::string, std::string>& table);

    LanguageManager(const LanguageManager&) = delete;
    LanguageManager& operator=(const LanguageManager&) = delete;

private:
    LanguageManager();

    // 0, 3 or 4 for a stored language, else the row the device language gives (0, 3 or 4), or -1 when the
    // device language is none of English, French and German.
    int effectiveLanguage(int id) const;
    void loadTable();

    static LanguageManager* s_instance;

    int m_selectedLanguage = LANGUAGE_DEVICE;
    std::map<std::string, std::string> m_localizeTable;
};
