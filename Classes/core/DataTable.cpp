/*
 * Loads the character lines once and picks a matching one at random. getInstance() creates the
 * single table, whose constructor reads the file into m_serifs, keyed by id; each lookup then
 * filters that map and remembers its pick for getLastSelectedMyPageFukidashiSerif().
 * destroyInstance() frees everything, so references and pointers taken from the table end with it.
 */
#include "core/DataTable.h"

#include <cstdlib>
#include <vector>

#include "core/Utility.h"
#include "korrin2d/base/Log.h"
#include "korrin2d/files/FileUtils.h"
#include "korrin2d/base/ProcessState.h"

namespace {

constexpr int kAnyType = 2;
constexpr int kNoMaximum = -1;

}  // namespace

DataTable* DataTable::s_instance = nullptr;

DataTable* DataTable::getInstance() {
    if (s_instance == nullptr) {
        s_instance = new DataTable();
        korrin2d::ProcessState::registerTeardownOnce("DataTable", [] { DataTable::destroyInstance(); });
    }
    return s_instance;
}

void DataTable::destroyInstance() {
    delete s_instance;
    s_instance = nullptr;
}

DataTable::DataTable() {
    load();
}

// Each entry holds the one reference that came from parse(), given back here.
DataTable::~DataTable() {
    for (auto& entry : m_serifs) {
        entry.second->release();
    }
}

void DataTable::load() {
    korrin2d::FileUtils* files = korrin2d::FileUtils::getInstance();
    const std::string path = files->fullPathForFilename(kSerifFile);
    // A file that is not found counts as empty text, which leaves a table without lines.
    const std::string text = path.empty() ? std::string() : files->getStringFromFile(path);
    for (const std::string& line : split(text, '\n')) {
        if (line.empty()) {
            break;
        }
        MyPageFukidashiSerifData* data = MyPageFukidashiSerifData::parse(line);
        if (data == nullptr) {
            korrin2d::log("DataTable::load skipped a line of %zu bytes", line.size());
            continue;
        }
        // emplace keeps the entry already there, so the reference to a duplicate has to be
        // released here or it would leak.
        if (!m_serifs.emplace(data->m_id, data).second) {
            data->release();
        }
    }
    korrin2d::log("DataTable::load %zu lines", m_serifs.size());
}

std::string DataTable::getMyPageFukidashiSerif(_e_chara_id chara, int type, int value, int count,
                                               const std::string& name) {
    std::vector<const MyPageFukidashiSerifData*> candidates;
    for (const auto& entry : m_serifs) {
        const MyPageFukidashiSerifData* data = entry.second;
        if (data->m_charaId != static_cast<int>(chara)) {
            continue;
        }
        if (data->m_type != kAnyType && data->m_type != type) {
            continue;
        }
        if (data->m_value != 0 && data->m_value != value) {
            continue;
        }
        // Both ends count: minimum 3 and maximum 5 accept 3, 4 and 5, while maximum -1 accepts
        // anything from 3 up.
        if (data->m_min > count || (data->m_max != kNoMaximum && data->m_max < count)) {
            continue;
        }
        candidates.push_back(data);
    }
    // m_lastSelected keeps the previous pick in this case.
    if (candidates.empty()) {
        return std::string();
    }
    const std::string& text = candidates[static_cast<size_t>(std::rand()) % candidates.size()]->m_text;
    m_lastSelected = replace(text, kNamePlaceholder, kHiddenName);
    return replace(text, kNamePlaceholder, name);
}
