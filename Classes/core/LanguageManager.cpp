/*
 * Decides which language the game uses and supplies what depends on it: search paths, the table of
 * translated strings, names, the opening movie and the characters on offer. The saved choice is
 * either a fixed language or "follow the device", which is resolved anew at each use. Changing the
 * choice and applying it are separate steps: updateSearchPath() must follow setSelectedLanguage()
 * before files and strings change over. The character table is indexed directly by language id, so
 * not every query on it resolves the device language.
 */
#include "core/LanguageManager.h"

#include "core/Utility.h"
#include "core/bridge/CommonBridge.h"
#include "korrin2d/base/Log.h"
#include "korrin2d/files/FileUtils.h"
#include "korrin2d/platform/Device.h"
#include "korrin2d/storage/UserDefault.h"
#include "korrin2d/base/ProcessState.h"

namespace {

constexpr const char* kSelectedLanguageKey = "selected_language";
constexpr const char* kStringsFileFormat = "%s/Localizable.strings";
// Quotes are in the set so that an entry written as "key" = "value" is stored without them.
constexpr const char* kTrimChars = "; \t\v\r\n\"'";

struct LanguageRow {
    const char* folder;
    const char* name;
    const char* heading;
    const char* movie;
};

constexpr LanguageRow kEnglish = {"en", "English", "Language choice", "movie/en/opening_movie"};
constexpr LanguageRow kFrench = {"fr", "Français", "Choix de langue", "movie/fr/opening_movie"};
constexpr LanguageRow kGerman = {"de", "Deutsch", "Sprachliche Wahl", "movie/de/opening_movie"};

// Indexed by the engine's language number: English, Chinese, French, Italian, German.
constexpr const LanguageRow* kDeviceRows[] = {&kEnglish, &kEnglish, &kFrench, &kEnglish, &kGerman};
constexpr int kDeviceRowCount = sizeof(kDeviceRows) / sizeof(kDeviceRows[0]);

// A language number outside the table gives English, as do the Chinese and Italian entries inside
// it.
const LanguageRow& deviceRow() {
    const int language = korrin2d::Device::getLanguage();
    if (language < 0 || language >= kDeviceRowCount) {
        return kEnglish;
    }
    return *kDeviceRows[language];
}

const LanguageRow& rowOf(int id) {
    switch (id) {
        case LanguageManager::LANGUAGE_ENGLISH:
            return kEnglish;
        case LanguageManager::LANGUAGE_FRENCH:
            return kFrench;
        case LanguageManager::LANGUAGE_GERMAN:
            return kGerman;
        default:
            // Every other id, the follow-the-device one included, takes the device's row: on a
            // French device its name is "Français".
            return deviceRow();
    }
}

}  // namespace

// clang-format off
const int LanguageManager::_enable_chara[LANGUAGE_ROWS][CHARA_COLUMNS] = {
    {1, 1, 1, 1, 1, 1, 1, 1},
    {0, 0, 0, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0, 0, 0, 0},
    {1, 1, 1, 1, 1, 1, 1, 1},
    {1, 1, 1, 1, 1, 1, 1, 1},
    {0, 0, 0, 0, 0, 0, 0, 0},
};
// clang-format on

LanguageManager* LanguageManager::s_instance = nullptr;

LanguageManager* LanguageManager::getInstance() {
    if (s_instance == nullptr) {
        // The pointer is set before load() runs, so a nested getInstance() during loading would
        // find this object and not make a second one. After the teardown has cleared the pointer,
        // the next call builds a new object and reads the saved choice again.
        s_instance = new LanguageManager();
        korrin2d::ProcessState::registerTeardownOnce("LanguageManager",
                                                     [] { LanguageManager::destroyInstance(); });
        s_instance->load();
    }
    return s_instance;
}

void LanguageManager::destroyInstance() {
    delete s_instance;
    s_instance = nullptr;
}

LanguageManager::LanguageManager() = default;

void LanguageManager::load() {
    m_selectedLanguage =
        korrin2d::UserDefault::getInstance()->getIntegerForKey(kSelectedLanguageKey, LANGUAGE_DEVICE);
    updateSearchPath();
}

// Unlike rowOf(), this does not turn an unsupported device language into English: it returns
// LANGUAGE_DEVICE, and each caller picks its own fallback.
int LanguageManager::effectiveLanguage(int id) const {
    if (id == LANGUAGE_ENGLISH || id == LANGUAGE_FRENCH || id == LANGUAGE_GERMAN) {
        return id;
    }
    switch (korrin2d::Device::getLanguage()) {
        case korrin2d::Device::ENGLISH:
            return LANGUAGE_ENGLISH;
        case korrin2d::Device::FRENCH:
            return LANGUAGE_FRENCH;
        case korrin2d::Device::GERMAN:
            return LANGUAGE_GERMAN;
        default:
            return LANGUAGE_DEVICE;
    }
}

// For French the order is fr/hd, the downloaded fr/hd, en/hd, res and the downloaded en/hd, so the
// English folders stay listed behind the chosen language. The writable path is joined without a
// separator and so has to end with one.
std::vector<std::string> LanguageManager::buildSearchPaths() const {
    const std::string writable = korrin2d::FileUtils::getInstance()->getWritablePath();
    const std::string englishPacks = writable + "dlinfiles/en/hd";
    const int language = effectiveLanguage(m_selectedLanguage);
    if (language == LANGUAGE_DEVICE) {
        return {"en/hd", "en/hd", "res", englishPacks};
    }
    const std::string folder = rowOf(language).folder;
    return {folder + "/hd", writable + "dlinfiles/" + folder + "/hd", "en/hd", "res", englishPacks};
}

void LanguageManager::updateSearchPath() {
    const std::vector<std::string> paths = buildSearchPaths();
    korrin2d::FileUtils* files = korrin2d::FileUtils::getInstance();
    files->setSearchPaths(paths);
    files->setSearchResolutionsOrder(paths);
    std::string joined;
    for (const std::string& path : paths) {
        joined += (joined.empty() ? "" : ", ") + path;
    }
    korrin2d::log("LanguageManager::updateSearchPath language=%d paths=[%s]", m_selectedLanguage,
                  joined.c_str());
    // The old strings must go first: parsing keeps an entry that is already there, so the previous
    // language would win for every shared key. The loading comes after the new paths are set
    // because it finds its file through them.
    m_localizeTable.clear();
    loadTable();
}

int LanguageManager::getSelectedLanguage() const {
    return m_selectedLanguage;
}

// Stores and saves the choice without checking the id, and returns whether it differs from the
// previous one. Paths and strings stay as they were until updateSearchPath() is called.
bool LanguageManager::setSelectedLanguage(int id) {
    const bool changed = id != m_selectedLanguage;
    m_selectedLanguage = id;
    korrin2d::UserDefault::getInstance()->setIntegerForKey(kSelectedLanguageKey, id);
    return changed;
}

void LanguageManager::resetSelectedLanguage() {
    setSelectedLanguage(LANGUAGE_DEVICE);
    updateSearchPath();
}

void LanguageManager::showSelectLangView() {
    CommonBridge::showSelectLangListView();
}

const char* LanguageManager::getLangString(int id) const {
    return rowOf(id).name;
}

const char* LanguageManager::getLangSelectString(int id) const {
    return rowOf(id).heading;
}

const char* LanguageManager::getOpeningMovieFilePath(int id) const {
    return rowOf(id).movie;
}

const char* LanguageManager::getLocalizePath(int id) const {
    return rowOf(id).folder;
}

size_t LanguageManager::parseLocalizableStrings(const std::string& text,
                                                std::map<std::string, std::string>& table) {
    size_t inserted = 0;
    // Entries end at ';' and fields at '=', with no regard for quotes, so neither character can be
    // part of a key or value: a=b=c stores b under a.
    for (const std::string& entry : split(text, ';')) {
        const std::vector<std::string> fields = split(entry, '=');
        if (fields.size() < 2) {
            continue;
        }
        const std::string key = trim(fields[0], kTrimChars);
        const std::string value = trim(fields[1], kTrimChars);
        // The first entry for a key wins; a repeated key is neither stored nor counted.
        if (table.emplace(key, value).second) {
            ++inserted;
            korrin2d::log("LanguageManager::LocalizedString entry [%s] = [%s]", key.c_str(), value.c_str());
        }
    }
    return inserted;
}

void LanguageManager::loadTable() {
    const char* folder = getLocalizePath(m_selectedLanguage);
    const std::string name = korrin2d::StringUtils::format(kStringsFileFormat, folder);
    korrin2d::FileUtils* files = korrin2d::FileUtils::getInstance();
    const std::string fullPath = files->fullPathForFilename(name);
    const std::string text = fullPath.empty() ? std::string() : files->getStringFromFile(fullPath);
    // A missing or empty file leaves the table empty, and LocalizedString() then tries to load it
    // again on its next call.
    if (text.empty()) {
        return;
    }
    const size_t count = parseLocalizableStrings(text, m_localizeTable);
    korrin2d::log("LanguageManager::LocalizedString loaded %zu entries from %s", count, fullPath.c_str());
}

std::string LanguageManager::LocalizedString(const char* key, const char* fallback) {
    std::string result = fallback ? fallback : "";
    if (m_localizeTable.empty()) {
        loadTable();
        if (m_localizeTable.empty()) {
            return result;
        }
    }
    // A key that is not in the table returns the fallback, and a null key is looked up as an empty
    // one.
    const auto found = m_localizeTable.find(key ? key : "");
    if (found != m_localizeTable.end()) {
        result = found->second;
    }
    return result;
}

bool LanguageManager::isEnableChara(int id, _e_chara_id chara) const {
    // A language that follows the device (-1, and 1, 2 and 5, which count as -1) reads the device's row;
    // a device language without a row of its own shows the English texts, so it reads the English row.
    if (id == LANGUAGE_DEVICE || id == 1 || id == 2 || id == 5) {
        id = effectiveLanguage(LANGUAGE_DEVICE);
        if (id == LANGUAGE_DEVICE) {
            id = LANGUAGE_ENGLISH;
        }
    }
    const int column = static_cast<int>(chara);
    if (id < 0 || id >= LANGUAGE_ROWS || column < 0 || column >= CHARA_COLUMNS) {
        return false;
    }
    return _enable_chara[id][column] != 0;
}

int LanguageManager::getEnableCharaNum(int id) const {
    // Takes the id as a plain row number: LANGUAGE_DEVICE is not resolved here as it is in
    // isEnableChara(), and being negative it gives 0.
    if (id < 0 || id >= LANGUAGE_ROWS) {
        return 0;
    }
    int count = 0;
    for (int chara = 0; chara < CHARA_COLUMNS; ++chara) {
        count += _enable_chara[id][chara] != 0 ? 1 : 0;
    }
    return count;
}

// Finds the column of the enabled character at a zero-based position, skipping disabled ones: in a
// row 0, 1, 0, 1 index 1 gives 3. A result of 0 can also mean that nothing was found, so check the
// index against getEnableCharaNum() first.
int LanguageManager::getCharaIdFromIdx(int id, int index) const {
    if (id < 0 || id >= LANGUAGE_ROWS) {
        return 0;
    }
    int seen = 0;
    for (int chara = 0; chara < CHARA_COLUMNS; ++chara) {
        if (_enable_chara[id][chara] != 0) {
            if (seen == index) {
                return chara;
            }
            ++seen;
        }
    }
    return 0;
}

bool LanguageManager::isEnableSingleLanguage() const {
    int rows = 0;
    for (int id = 0; id < LANGUAGE_ROWS; ++id) {
        if (getEnableCharaNum(id) > 0) {
            ++rows;
        }
    }
    // True also when no row has a character. With the present table three rows have some, so the
    // result is false.
    return rows < 2;
}
