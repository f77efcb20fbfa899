/*
 * Builds a lookup from story keys to lists of stories that count as the same one, and answers from
 * it which characters share a story, which icon shows them and which saved marks change together.
 * load() turns a table entry into one shared list, and the queries compose the same key text to
 * find it, so key formats and table must agree. Progress itself lives in UserDefault, where
 * updateSameStory() writes. getNextStoryGroupCharaIds() compares a story with the group that
 * updateLastStoryGroup() saved, so it has to run before the new group is saved.
 */
#include "story/StoryGroupConfig.h"

#include <algorithm>

#include "core/Utility.h"
#include "korrin2d/base/Log.h"
#include "korrin2d/base/ProcessState.h"
#include "korrin2d/storage/UserDefault.h"
#include "story/SideStoryUtils.h"

namespace {

// The lookup keys must match the table's text exactly. "main_3_5_2" is character 3, scenario 5,
// story 2; an event key puts the event id before the character, as in "event_2001_3_5_2".
const char* const kMainKey = "main_%d_%d_%d";
const char* const kEventKey = "event_%d_%d_%d_%d";
const char* const kSideKey = "side_%d_%d_%d";
// The closing underscore ends the scenario number: "main_3_1_" matches "main_3_1_4" but not
// "main_3_15_4".
const char* const kMainPrefix = "main_%d_%d_";
const char* const kEventPrefix = "event_%d_%d_%d_";
const char* const kLastGroupKey = "%s_%d_%d";
// StoryScene.cpp builds the same status keys from its own constants, so a change of format has to
// be made in both places or shared marks and own marks drift apart.
const char* const kMainStoryStatus = "story_%s_%d_%d_%d";
const char* const kEventStoryStatus = "story_%s_%d_%d_%d_%d";
const char* const kSideStoryTicket = "side_story_ticket_%s_%d_%d";
const char* const kSideIcon = "Album/Story/sorelune_icon_sidestory_chara_%s.png";
const char* const kSideIconOff = "Album/Story/sorelune_icon_sidestory_chara_%s_off.png";
const char* const kChapterIcon = "Album/Story/sorelune_icon_chara_%s.png";
const char* const kStoryIcon = "Album/Story/sorelune_icon_story_chara_%s.png";
// The status of a story that has been read; updateSameStory() does not overwrite it.
constexpr int kStoryRead = 2;
constexpr int kLastGroupEvent = 2001;

korrin2d::UserDefault* store() {
    return korrin2d::UserDefault::getInstance();
}

// Member ids are parsed from text, so they are checked before they index g_character_names.
bool validChara(int chara) {
    return chara >= 0 && chara < CHARA_NUM;
}

// Counts fields from 1. A field the key does not have gives 0, so a short key makes a member with
// zeros instead of reading past the end.
int field(const std::vector<std::string>& fields, size_t number) {
    return number <= fields.size() ? leadingNumber(fields[number - 1]) : 0;
}

// The icon text of a set of characters: "all" for all eight, else the ids plus one joined by "_".
std::string iconText(const std::vector<int>& ids) {
    // Comparing sizes is enough because both getCharaIds() overloads drop duplicates.
    if (ids.size() == PARTNER_CHARA_NUM) {
        return "all";
    }
    // The order of the ids is part of the file name: {0, 2} gives "1_3" while {2, 0} gives "3_1".
    std::string text;
    for (int id : ids) {
        text += (text.empty() ? "" : "_") + std::to_string(id + 1);
    }
    return text;
}

}  // namespace

StoryGroupConfig* StoryGroupConfig::s_instance = nullptr;

StoryGroupConfig* StoryGroupConfig::getInstance() {
    if (!s_instance) {
        s_instance = new StoryGroupConfig();
        // Registered each time an instance is made, and the pointer is reset with the delete, so a
        // call after the teardown builds and loads a fresh instance.
        korrin2d::ProcessState::registerTeardown("StoryGroupConfig", [] {
            delete s_instance;
            s_instance = nullptr;
        });
        s_instance->load();
    }
    return s_instance;
}

StoryGroupConfig::~StoryGroupConfig() {
    clear();
}

void StoryGroupConfig::clear() {
    // The group lists hold raw pointers to objects owned by m_members, so both are emptied
    // together. Pointers handed out earlier by getStoryGroupDatas() dangle after this.
    m_groups.clear();
    m_members.clear();
}

void StoryGroupConfig::load() {
    load(g_same_story_group_data);
}

// An entry makes at most one group, whose members are all the keys in its comma-separated text.
// Earlier contents are dropped first, so loading twice does not add up.
void StoryGroupConfig::load(const char* const (&table)[STORY_GROUP_TYPE_NUM]) {
    clear();
    for (int type = 0; type < STORY_GROUP_TYPE_NUM; ++type) {
        const std::vector<std::string> parts = split(table[type] ? table[type] : "", ',');
        // A story on its own shares nothing, so an entry with fewer than two keys makes no group;
        // a null entry, read as empty text, is meant to end here too.
        if (parts.size() < 2) {
            continue;
        }
        auto group = std::make_shared<Group>();
        for (const std::string& part : parts) {
            const std::vector<std::string> fields = split(part, '_');
            auto member = std::make_unique<StoryGroupData>();
            if (type == STORY_GROUP_MAIN) {
                // The leading word is field 1, so "main_3_5_2" gives character 3, scenario 5 and
                // story 2.
                member->chara_id = field(fields, 2);
                member->scenario_no = field(fields, 3);
                member->story_no = field(fields, 4);
            } else if (type == STORY_GROUP_EVENT) {
                // Field 2 is the event id. It is not kept in the member, which is why
                // updateSameStory() takes the event from its caller.
                member->chara_id = field(fields, 3);
                member->scenario_no = field(fields, 4);
                member->story_no = field(fields, 5);
            } else {
                // "side_3001_3_2" gives character 3 and scenario_no 2; field 2, the folder number,
                // is skipped.
                member->chara_id = field(fields, 3);
                member->scenario_no = field(fields, 4);
                member->story_no = 0;
            }
            // The raw pointer is taken before the move; moving the unique_ptr leaves the member
            // itself in place, so the pointer stays good.
            group->push_back(member.get());
            m_members.push_back(std::move(member));
        }
        // All keys get the same list, so looking up one member returns the whole group, the member
        // itself included.
        for (const std::string& part : parts) {
            m_groups.emplace(part, group);  // a key already present keeps its first group
        }
    }
    for (const auto& [key, group] : m_groups) {
        korrin2d::log("---- %s ---", key.c_str());
        for (const StoryGroupData* member : *group) {
            korrin2d::log("  chara_id   : %d", member->chara_id);
            korrin2d::log("  scenario_no: %d", member->scenario_no);
            korrin2d::log("  story_no   : %d", member->story_no);
        }
    }
}

std::string StoryGroupConfig::createStoryGroupKey(_e_story_group_type type, int chara, int scenario,
                                                  int story, int eventOrSide) {
    switch (type) {
        case STORY_GROUP_MAIN:
            return korrin2d::StringUtils::format(kMainKey, chara, scenario, story);
        case STORY_GROUP_EVENT:
            return korrin2d::StringUtils::format(kEventKey, eventOrSide, chara, scenario, story);
        case STORY_GROUP_SIDE:
            // Side keys carry the folder number rather than the side-story index, so the index is
            // translated first. The story number is left out of the key.
            return korrin2d::StringUtils::format(
                kSideKey, getSideStoryDirectoryId(static_cast<_e_side_story_id>(eventOrSide)), chara,
                scenario);
    }
    return "";
}

std::string StoryGroupConfig::createStoryGroupKeyUntilScenarioNo(_e_story_group_type type, int chara,
                                                                 int scenario, int eventOrSide) {
    switch (type) {
        case STORY_GROUP_MAIN:
            return korrin2d::StringUtils::format(kMainPrefix, chara, scenario);
        case STORY_GROUP_EVENT:
            return korrin2d::StringUtils::format(kEventPrefix, eventOrSide, chara, scenario);
        case STORY_GROUP_SIDE:
            // A side key has no story part, so the text up to the scenario is already the complete
            // key.
            return korrin2d::StringUtils::format(
                kSideKey, getSideStoryDirectoryId(static_cast<_e_side_story_id>(eventOrSide)), chara,
                scenario);
    }
    return "";
}

std::vector<StoryGroupData*> StoryGroupConfig::getStoryGroupDatas(_e_story_group_type type, int chara,
                                                                  int scenario, int story,
                                                                  int eventOrSide) const {
    return getStoryGroupDatas(createStoryGroupKey(type, chara, scenario, story, eventOrSide));
}

// Returns a copy of the list, empty for a story in no group. The members it points to still belong
// to this object and live until the next load().
std::vector<StoryGroupData*> StoryGroupConfig::getStoryGroupDatas(const std::string& key) const {
    auto it = m_groups.find(key);
    return it == m_groups.end() ? std::vector<StoryGroupData*>() : *it->second;
}

// Gives one list per matching key, not per group: if "main_3_5_1" and "main_3_5_2" are in one
// group, that group's list appears twice. getCharaIds() hides the repetition.
std::vector<std::vector<StoryGroupData*>> StoryGroupConfig::getStoryGroupDatasByScenarioNo(
    _e_story_group_type type, int chara, int scenario, int eventOrSide) const {
    const std::string prefix = createStoryGroupKeyUntilScenarioNo(type, chara, scenario, eventOrSide);
    std::vector<std::vector<StoryGroupData*>> lists;
    for (const auto& [key, group] : m_groups) {
        // Every key starts with the empty text, so without the first test a kind that has no
        // prefix would return all groups.
        if (!prefix.empty() && key.compare(0, prefix.size(), prefix) == 0) {
            korrin2d::log("  --- key=%s type=%d chara_id=%d scenario_no=%d event_or_side_id=%d", key.c_str(),
                          type, chara, scenario, eventOrSide);
            lists.push_back(*group);
        }
    }
    return lists;
}

// Keeps the order in which characters first appear: members of characters 2, 0, 2 give {2, 0}. The
// icon name depends on this order, and so on the order of keys in the table.
std::vector<int> StoryGroupConfig::getCharaIds(const std::vector<StoryGroupData*>& list) {
    std::vector<int> ids;
    for (const StoryGroupData* member : list) {
        if (std::find(ids.begin(), ids.end(), member->chara_id) == ids.end()) {
            ids.push_back(member->chara_id);
        }
    }
    std::string text;
    for (int id : ids) {
        text += "_" + std::to_string(id);
    }
    korrin2d::log("  getCharaIds(): id%s", text.c_str());
    return ids;
}

std::vector<int> StoryGroupConfig::getCharaIds(const std::vector<std::vector<StoryGroupData*>>& lists) {
    std::vector<int> ids;
    for (const auto& list : lists) {
        for (const StoryGroupData* member : list) {
            if (std::find(ids.begin(), ids.end(), member->chara_id) == ids.end()) {
                ids.push_back(member->chara_id);
            }
        }
    }
    return ids;
}

// Collects the characters of every grouped story in the scenario. The off flag changes the picture
// for side stories and is ignored for main and event; a scenario without a group has no icon and
// gives "".
std::string StoryGroupConfig::getScenarioGroupIcon(_e_story_group_type type, int chara, int scenario,
                                                   int eventOrSide, bool off) const {
    const auto lists = getStoryGroupDatasByScenarioNo(type, chara, scenario, eventOrSide);
    const char* pattern = nullptr;
    if (type == STORY_GROUP_SIDE) {
        pattern = off ? kSideIconOff : kSideIcon;
    } else if (type == STORY_GROUP_MAIN || type == STORY_GROUP_EVENT) {
        pattern = kChapterIcon;
    } else {
        return "";
    }
    const std::vector<int> ids = getCharaIds(lists);
    if (ids.empty()) {
        korrin2d::log("getScenarioGroupIcon() chara_ids = empty");
        return "";
    }
    const std::string file = korrin2d::StringUtils::format(pattern, iconText(ids).c_str());
    korrin2d::log("getScenarioGroupIcon() filename: %s", file.c_str());
    return file;
}

std::string StoryGroupConfig::getStoryGroupIcon(_e_story_group_type type, int chara, int scenario, int story,
                                                int eventOrSide) const {
    const std::vector<int> ids = getCharaIds(getStoryGroupDatas(type, chara, scenario, story, eventOrSide));
    if (ids.empty()) {
        korrin2d::log("getStoryGroupIcon() chara_ids = empty");
        return "";
    }
    const std::string file = korrin2d::StringUtils::format(kStoryIcon, iconText(ids).c_str());
    korrin2d::log("getStoryGroupIcon() filename: %s", file.c_str());
    return file;
}

// The group found by key includes the story itself, so its own mark is covered as well. A story in
// no group has no members, and nothing is written.
void StoryGroupConfig::updateSameStory(_e_story_group_type type, _e_chara_id chara, int scenario, int story,
                                       int eventOrSide, int value) {
    std::vector<StoryGroupData*> members;
    if (type == STORY_GROUP_MAIN) {
        members = getStoryGroupDatas(type, chara, scenario, story, 0);
    } else if (type == STORY_GROUP_EVENT) {
        members = getStoryGroupDatas(type, chara, scenario, story, eventOrSide);
    } else if (type == STORY_GROUP_SIDE) {
        // Side members are stored with story 0, whatever story the caller passes.
        members = getStoryGroupDatas(type, chara, scenario, 0, eventOrSide);
    } else {
        return;
    }
    for (const StoryGroupData* member : members) {
        if (!validChara(member->chara_id)) {
            korrin2d::log("StoryGroupConfig::updateSameStory member character %d out of range",
                          member->chara_id);
            continue;
        }
        const char* name = g_character_names[member->chara_id].c_str();
        if (type == STORY_GROUP_MAIN || type == STORY_GROUP_EVENT) {
            // Members hold no sub-scenario and no event id, so the key uses sub-scenario 1 and the
            // caller's event for all of them.
            const std::string key =
                type == STORY_GROUP_MAIN
                    ? korrin2d::StringUtils::format(kMainStoryStatus, name, member->scenario_no, 1,
                                                    member->story_no)
                    : korrin2d::StringUtils::format(kEventStoryStatus, name, eventOrSide, member->scenario_no,
                                                    1, member->story_no);
            // Read is final: a later call with a smaller value, such as 1, does not turn a read
            // story back.
            if (store()->getIntegerForKey(key.c_str(), 0) != kStoryRead) {
                store()->setIntegerForKey(key.c_str(), value);
            }
        } else if (story == -1) {
            const std::string key =
                korrin2d::StringUtils::format(kSideStoryTicket, name, eventOrSide, member->scenario_no);
            // A ticket mark already at 1 is kept, so a call with 0 cannot take it away.
            if (store()->getIntegerForKey(key.c_str(), 0) != 1) {
                store()->setIntegerForKey(key.c_str(), value);
            }
        }
    }
}

std::string StoryGroupConfig::lastStoryGroupKey(_e_story_group_type type, int eventId, int chara) {
    return korrin2d::StringUtils::format(kLastGroupKey, type == STORY_GROUP_EVENT ? "event" : "main", eventId,
                                         chara);
}

std::vector<int> StoryGroupConfig::getNextStoryGroupCharaIds(_e_next_story_group* kindOut,
                                                             _e_story_group_type type, int chara,
                                                             int scenario, int story, int eventId) const {
    _e_next_story_group ignored = NEXT_STORY_GROUP_NONE;
    // Callers may pass null for the kind; the local stands in so the code below can write it
    // either way.
    _e_next_story_group& kind = kindOut ? *kindOut : ignored;
    kind = NEXT_STORY_GROUP_NONE;
    std::vector<int> result;
    if (type != STORY_GROUP_MAIN && type != STORY_GROUP_EVENT) {
        return result;
    }
    const int groupEvent = type == STORY_GROUP_MAIN ? 0 : eventId;
    const std::vector<StoryGroupData*> members = getStoryGroupDatas(type, chara, scenario, story, groupEvent);
    // The key uses eventId as passed, also for main stories, so this call and
    // updateLastStoryGroup() need the same id to meet on one entry.
    const std::string last = store()->getStringForKey(lastStoryGroupKey(type, eventId, chara).c_str(), "");
    if (!last.empty()) {
        for (const std::string& id : split(last, ',')) {
            result.push_back(leadingNumber(id));
        }
    }
    // A warning needs a change. Saved "0,2" and no group now gives SINGLE with {0, 2}; nothing
    // saved and a group now gives SHARED with the new characters. With both present the kind stays
    // NONE though the saved ids are still returned, so callers must go by the kind, not by the
    // list.
    if (!result.empty() && members.empty()) {
        kind = NEXT_STORY_GROUP_SINGLE;
    } else if (result.empty() && !members.empty()) {
        kind = NEXT_STORY_GROUP_SHARED;
        result = getCharaIds(members);
    }
    return result;
}

void StoryGroupConfig::updateLastStoryGroup(_e_story_group_type type, int chara, int scenario, int story,
                                            int eventId) {
    if (type != STORY_GROUP_MAIN && type != STORY_GROUP_EVENT) {
        return;
    }
    const int groupEvent = type == STORY_GROUP_MAIN ? 0 : eventId;
    const std::vector<StoryGroupData*> members = getStoryGroupDatas(type, chara, scenario, story, groupEvent);
    // Left empty for a story without a group. Storing that is what lets the next shared story be
    // seen as a change.
    std::string text;
    if (!members.empty()) {
        for (int id : getCharaIds(members)) {
            text += (text.empty() ? "" : ",") + std::to_string(id);
        }
    }
    store()->setStringForKey(lastStoryGroupKey(type, eventId, chara).c_str(), text);
}

// Main entries are cleared under event id 0, so they are reached when they were saved with that
// id; event entries are cleared for kLastGroupEvent.
void StoryGroupConfig::resetAllLastStoryGroup() {
    for (int chara = 0; chara < PARTNER_CHARA_NUM; ++chara) {
        store()->setStringForKey(lastStoryGroupKey(STORY_GROUP_MAIN, 0, chara).c_str(), "");
        store()->setStringForKey(lastStoryGroupKey(STORY_GROUP_EVENT, kLastGroupEvent, chara).c_str(), "");
    }
}
