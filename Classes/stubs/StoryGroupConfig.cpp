// Placeholder until the story-group configuration lands; see StoryGroupConfig.h.
#include "stubs/StoryGroupConfig.h"

#include <cstdlib>

#include "core/Utility.h"
#include "korrin2d/base/Log.h"
#include "korrin2d/base/ProcessState.h"

namespace {
StoryGroupConfig* s_instance = nullptr;
}  // namespace

StoryGroupConfig* StoryGroupConfig::getInstance() {
    if (s_instance == nullptr) {
        s_instance = new StoryGroupConfig();
        // Registered with each new instance. After the teardown the pointer is null again, so the
        // next getInstance() builds and loads a fresh object and earlier pointers are dead.
        korrin2d::ProcessState::registerTeardownOnce("StoryGroupConfig", [] {
            delete s_instance;
            s_instance = nullptr;
        });
        s_instance->load();
    }
    return s_instance;
}

void StoryGroupConfig::load() {
    // Cleared first so that a reload does not keep keys from the previous data.
    m_groups.clear();
    for (int type = 0; type < STORY_GROUP_TYPE_NUM; ++type) {
        const char* entry = g_same_story_group_data[type];
        // Each row holds comma-separated member keys; a null row is read as an empty one.
        const std::vector<std::string> parts = split(entry ? entry : "", ',');
        // A group needs at least two members, so a row with a single key is skipped.
        if (parts.size() < 2) {
            continue;
        }
        // Shared by all keys of the row, so looking up any member leads to the same full list.
        auto group = std::make_shared<Group>();
        // Field 1 is the word; an event key carries the event id and a side key the folder id before the
        // character.
        const size_t first = type == STORY_GROUP_MAIN ? 1 : 2;
        for (const std::string& part : parts) {
            const std::vector<std::string> fields = split(part, '_');
            // Indexes count from 0. A field that is absent or not a number reads as 0, so a short
            // key gives zeros instead of reading past the end.
            auto field = [&](size_t i) { return i < fields.size() ? std::atoi(fields[i].c_str()) : 0; };
            StoryGroupData member;
            // For a main key "x_2_5_1", first is 1, giving chara 2, scenario 5, story 1. For a
            // side key "x_7_2_5", first is 2, giving chara 2, scenario 5, and the story fixed at
            // 0.
            member.chara_id = field(first);
            member.scenario_no = field(first + 1);
            member.story_no = type == STORY_GROUP_SIDE ? 0 : field(first + 2);
            group->push_back(member);
        }
        for (const std::string& part : parts) {
            // emplace() does not replace an existing key, so a key repeated in a later row stays
            // with its first group.
            m_groups.emplace(part, group);
        }
    }
    for (const auto& entry : m_groups) {
        korrin2d::log("---- %s ---", entry.first.c_str());
        for (const StoryGroupData& member : *entry.second) {
            korrin2d::log("  chara_id   : %d", member.chara_id);
            korrin2d::log("  scenario_no: %d", member.scenario_no);
            korrin2d::log("  story_no   : %d", member.story_no);
        }
    }
}

void StoryGroupConfig::updateSameStory(_e_story_group_type type, _e_chara_id chara, int scenario, int story,
                                       int eventOrSide, int value) {}

std::vector<int> StoryGroupConfig::getNextStoryGroupCharaIds(_e_next_story_group* kind,
                                                             _e_story_group_type type, _e_chara_id chara,
                                                             int scenario, int story, int eventId) {
    // kind is optional: a caller that only wants the character list may pass null.
    if (kind)
        *kind = static_cast<_e_next_story_group>(0);
    return {};
}
