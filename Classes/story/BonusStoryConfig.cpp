/*
 * Answers which main-route stories have a bonus, starts the bonus scene, and records a finished
 * story along with the position that follows it. The table is read once, when the instance is
 * first asked for, into a map by partner and chapter, and the queries all go through
 * getBonusStoryConfigData. Recording is independent of that map: updateStoryStatus works from the
 * story-count tables and writes to UserDefault, with StoryGroupConfig passing the status on to
 * matching stories.
 */
#include "story/BonusStoryConfig.h"

#include "core/Utility.h"
#include "korrin2d/base/Log.h"
#include "korrin2d/base/ProcessState.h"
#include "korrin2d/director/Director.h"
#include "korrin2d/director/Transition.h"
#include "korrin2d/storage/UserDefault.h"
#include "story/StoryGroupConfig.h"
#include "story/StoryScene.h"

namespace {

korrin2d::UserDefault* store() {
    return korrin2d::UserDefault::getInstance();
}

}  // namespace

BonusStoryConfig* BonusStoryConfig::s_instance = nullptr;

BonusStoryConfig* BonusStoryConfig::getInstance() {
    if (!s_instance) {
        s_instance = new BonusStoryConfig();
        // Teardown also resets the pointer, so a later getInstance builds and loads a fresh
        // instance instead of returning a deleted one.
        korrin2d::ProcessState::registerTeardown("BonusStoryConfig", [] {
            delete s_instance;
            s_instance = nullptr;
        });
        s_instance->load();
    }
    return s_instance;
}

void BonusStoryConfig::load() {
    m_rows.clear();
    for (int chara = 0; chara < PARTNER_CHARA_NUM; ++chara) {
        auto& chapters = m_rows[chara];
        for (int row = 0; row < BONUS_CHAPTER_NUM; ++row) {
            const char* const* fields = g_bonus_story_data[chara][row];
            // A row counts only when all three fields are present. The test must come before
            // leadingNumber reads them.
            if (!fields[0] || !fields[1] || !fields[2]) {
                continue;
            }
            BonusStoryConfigData data;
            data.chapter = leadingNumber(fields[0]);
            data.story = leadingNumber(fields[1]);
            data.targetScene = leadingNumber(fields[2]);
            // One row per chapter: if a chapter appears twice for a partner, emplace keeps the
            // first.
            chapters.emplace(data.chapter, data);
        }
    }
}

// The pointer leads into the map itself, so it is good only until load clears the rows or the
// instance is torn down. Null means no bonus in that chapter.
const BonusStoryConfigData* BonusStoryConfig::getBonusStoryConfigData(int chara, int chapter) const {
    auto character = m_rows.find(chara);
    if (character == m_rows.end()) {
        return nullptr;
    }
    auto row = character->second.find(chapter);
    return row == character->second.end() ? nullptr : &row->second;
}

bool BonusStoryConfig::isExistBonusStory(int chara, int chapter) const {
    return getBonusStoryConfigData(chara, chapter) != nullptr;
}

// The chapter finds the row, then the story must match too. With a row for chapter 3, story 4,
// asking for 3 and 4 gives true, 3 and 2 false.
bool BonusStoryConfig::isBonusStory(int chara, int chapter, int story) const {
    const BonusStoryConfigData* row = getBonusStoryConfigData(chara, chapter);
    return row && row->story == story;
}

bool BonusStoryConfig::isPlayBonusStory(int chara, int chapter, int story) const {
    return isBonusStory(chara, chapter, story);
}

// 0 stands for no bonus at this story.
int BonusStoryConfig::getTargetSceneNumber(int chara, int chapter, int story) const {
    const BonusStoryConfigData* row = getBonusStoryConfigData(chara, chapter);
    return row && row->story == story ? row->targetScene : 0;
}

// The bonus is always played as a main-route story with sub number 1. The mode argument only sets
// the flag passed near the end. The target scene goes where onGameStart passes 1.
void BonusStoryConfig::playBonusStory(int mode, int chara, int chapter, int story) {
    const int scene = getTargetSceneNumber(chara, chapter, story);
    korrin2d::Director::getInstance()->replaceScene(korrin2d::TransitionFade::create(
        0.5f, StoryScene::scene(static_cast<_e_chara_id>(chara), MODE_TYPE_MAIN, EVENT_ID_MAIN, chapter, 1,
                                story, scene, g_love_point[0], mode == 1, CHARA_ID_VAREN)));
}

void BonusStoryConfig::updateStoryStatus(_e_mode_type mode, _e_event_id eventId, int chara, int scenario,
                                         int sub, int story) {
    // Has to precede the lookups below, which index the name and count tables by partner.
    if (chara < 0 || chara >= PARTNER_CHARA_NUM) {
        korrin2d::log("BonusStoryConfig::updateStoryStatus character %d out of range", chara);
        return;
    }
    const char* name = g_character_names[chara].c_str();
    const bool event = mode == MODE_TYPE_EVENT;
    const std::string status =
        event ? korrin2d::StringUtils::format("story_%s_%d_%d_%d_%d", name, eventId, scenario, sub, story)
              : korrin2d::StringUtils::format("story_%s_%d_%d_%d", name, scenario, sub, story);
    // 2 marks the story as read, above the 1 that onGameStart writes on opening.
    store()->setIntegerForKey(status.c_str(), 2);
    StoryGroupConfig::getInstance()->updateSameStory(event ? STORY_GROUP_EVENT : STORY_GROUP_MAIN,
                                                     static_cast<_e_chara_id>(chara), scenario, story,
                                                     event ? eventId : 0, 2);

    const int row = eventTableRow(event ? 1 : 0);
    // Chapter and sub number both count from 1, hence the 2: chapter 3, sub 1 gives index 2, and
    // chapter 15, sub 3 gives 16. An index outside the table yields a count of 0, so the chapter
    // is treated as finished.
    const int index = scenario + sub - 2;
    const int count = index >= 0 && index < SCENARIO_MAX ? g_character_story_num[chara][row][index] : 0;
    const int lastChapter = g_chapter_num[chara][row];
    int nextScenario = scenario;
    int nextStory = story + 1;
    // With 5 stories in chapter 3, finishing story 4 stores "3,1,5" and finishing story 5 stores
    // "4,1,1".
    if (story >= count) {
        if (scenario < 15) {
            nextScenario = scenario + 1;
            nextStory = 1;
        } else {
            // Endings known by sub number only: 1 super happy, 2 happy, others normal.
            if (scenario == lastChapter) {
                const char* kind = sub == 1 ? "super_happy" : sub == 2 ? "happy" : "normal";
                store()->setIntegerForKey(
                    korrin2d::StringUtils::format("story_cleared_flag_%s_%d", kind, chara), 1);
            }
            // After an ending the position returns to the start of chapter 15. The sub number is
            // reset too, or the finished ending's number would stay in the stored progress.
            nextScenario = 15;
            nextStory = 1;
            sub = 1;
        }
    }
    // The order is chapter, sub number, story. Event progress is kept per partner and event, main
    // progress per partner.
    const std::string progress = korrin2d::StringUtils::format("%d,%d,%d", nextScenario, sub, nextStory);
    if (event) {
        store()->setStringForKey(korrin2d::StringUtils::format("event_story_progress_%d_%d", chara, eventId),
                                 progress);
    } else {
        store()->setStringForKey(korrin2d::StringUtils::format("story_progress_%d", chara), progress);
    }
}
