// The speech-bubble lines delivered with the app's resources ("en/data/mypage_fukidashi_serif.txt", found
// through the search paths): read on first use, up to the first empty line, keyed by id (the first line of
// an id wins; lines with fewer than seven fields are skipped). Main thread only.
#pragma once

#include <map>
#include <string>

#include "core/MyPageFukidashiSerifData.h"
#include "story/GameData.h"

class DataTable {
public:
    static constexpr const char* kSerifFile = "en/data/mypage_fukidashi_serif.txt";
    static constexpr const char* kNamePlaceholder = "<NAME>";
    static constexpr const char* kHiddenName = "◯◯◯◯";

    static DataTable* getInstance();
    // Forgets the instance; the next getInstance reads the file again.
    static void destroyInstance();

    // A random line of the character whose bubble type is 2 or `type`, whose value is 0 or `value`, whose
    // minimum is at most `count` and whose maximum is -1 or at least `count`, with "<NAME>" replaced by
    // `name`; "" when none matches. The pick is also kept with the name hidden.
    std::string getMyPageFukidashiSerif(_e_chara_id chara, int type, int value, int count,
                                        const std::string& name);
    const std::string& getLastSelectedMyPageFukidashiSerif() const { return m_lastSelected; }

    const std::map<int, MyPageFukidashiSerifData*>& getSerifs() const { return m_serifs; }

    ~DataTable();
    DataTable(const DataTable&) = delete;
    DataTable& operator=(const DataTable&) = delete;

private:
    DataTable();
    void load();

    static DataTable* s_instance;

    std::map<int, MyPageFukidashiSerifData*> m_serifs;  // retained
    std::string m_lastSelected;
};
