/*
 * Holds the rules for side stories: folder names, which chapters are open, the order of the story
 * lists and the flags kept in the user defaults. Several answers are fixed here and do not depend
 * on their arguments; isUnlockSideStory reports every chapter as open, so the lock status that
 * saveSideStoryLockStatus writes does not change it. createSideStoryList turns a list type into
 * steps, sums up the partners' chapters in an OpenState and adds the stories that pass each step.
 */
#include "story/SideStoryUtils.h"

#include "ad/SideStoryAdConfig.h"
#include "korrin2d/base/Log.h"
#include "korrin2d/storage/UserDefault.h"
#include "story/StoryGroupConfig.h"

namespace {

constexpr int kSideStoryDirectoryId = 3001;

const char* const kSideStoryLockStatus = "side_story_%s_%d_%d";
const char* const kSideStoryViewStatus = "side_story_view_status_%d";
const char* const kSideShowNotifyPopupAfterCount = "side_show_notify_popup_after_count";
const char* const kContinueLoginDays = "continue_login_days";

korrin2d::UserDefault* store() {
    return korrin2d::UserDefault::getInstance();
}

// The row of the side tables for a character and side story; -1 when the tables have none.
int sideRow(int chara, int id) {
    // Both parts are checked as well as the sum, because character -1 with side story 1 would
    // otherwise give the valid row 0.
    const int row = chara + id;
    return (chara >= 0 && id >= 0 && row < CHARA_NUM) ? row : -1;
}

int sideChapterNum(int chara, int id) {
    const int row = sideRow(chara, id);
    return row < 0 ? 0 : g_side_story_chapter_num[row];
}

// Open-state summary of one side story over the eight partners. A character without side chapters counts
// both as fully open and as closed.
struct OpenState {
    int fullyOpen = 0;
    int closed = 0;
    int neither = 0;
};

// As isUnlockSideStory answers true, open equals the chapter count for each partner: fullyOpen
// comes to eight, neither stays 0, and closed counts the partners without chapters.
OpenState openStateOf(_e_side_story_id id) {
    OpenState state;
    for (int chara = 0; chara < PARTNER_CHARA_NUM; ++chara) {
        const int chapters = sideChapterNum(chara, id);
        int open = 0;
        for (int chapter = 1; chapter <= chapters; ++chapter) {
            if (isUnlockSideStory(chara, id, chapter)) {
                ++open;
            }
        }
        const bool full = open == chapters;
        const bool none = open == 0;
        state.fullyOpen += full ? 1 : 0;
        state.closed += none ? 1 : 0;
        state.neither += (!full && !none) ? 1 : 0;
    }
    return state;
}

enum class ListStep { PartsUnlock, AllUnlock, AllLock, HasLock, HasUnlock };

// A partner without chapters is in both counts, so AllUnlock and AllLock can hold together.
// HasLock is the exact opposite of AllUnlock, and HasUnlock of AllLock.
bool holds(ListStep step, const OpenState& s) {
    switch (step) {
        case ListStep::PartsUnlock:
            return s.neither > 0 || (s.fullyOpen != 0 && s.fullyOpen != PARTNER_CHARA_NUM);
        case ListStep::AllUnlock:
            return s.fullyOpen == PARTNER_CHARA_NUM;
        case ListStep::AllLock:
            return s.closed == PARTNER_CHARA_NUM;
        case ListStep::HasLock:
            return s.fullyOpen < PARTNER_CHARA_NUM;
        case ListStep::HasUnlock:
            return s.closed < PARTNER_CHARA_NUM;
    }
    return false;
}

const char* stepLog(ListStep step) {
    switch (step) {
        case ListStep::PartsUnlock:
            return "  addPartsUnlockSideStory: id=%d";
        case ListStep::AllUnlock:
            return "  addAllUnlockSideStory: id=%d";
        case ListStep::AllLock:
            return "  addAllLockSideStory: id=%d";
        case ListStep::HasLock:
            return "  addHasLockSideStory: id=%d";
        case ListStep::HasUnlock:
            return "  addHasUnlockSideStory: id=%d";
    }
    return "";
}

// The order of the steps is the order of the groups in the finished list. For the has-lock and
// album types the two steps exclude each other, so each index adds its story exactly once; an
// unknown type gives no steps and an empty list.
std::vector<ListStep> stepsOf(int type) {
    switch (type) {
        case SIDE_STORY_LIST_PARTS_FIRST:
            return {ListStep::PartsUnlock, ListStep::AllUnlock, ListStep::AllLock};
        case SIDE_STORY_LIST_ALL_UNLOCK_FIRST:
            return {ListStep::AllUnlock, ListStep::PartsUnlock, ListStep::AllLock};
        case SIDE_STORY_LIST_ALL_LOCK_FIRST:
            return {ListStep::AllLock, ListStep::PartsUnlock, ListStep::AllUnlock};
        case SIDE_STORY_LIST_HAS_LOCK:
            return {ListStep::HasLock, ListStep::AllUnlock};
        case SIDE_STORY_LIST_ALBUM:
            return {ListStep::HasUnlock, ListStep::AllLock};
        default:
            return {};
    }
}

}  // namespace

int getSideStoryDirectoryId(_e_side_story_id id) {
    return kSideStoryDirectoryId;
}

// Gives "side3001" for every side story, as the directory number does not depend on the id.
std::string makeSideStoryDirString(_e_side_story_id id) {
    return korrin2d::StringUtils::format("side%d", getSideStoryDirectoryId(id));
}

_e_side_story_id getSideStoryId(int value) {
    return SIDE_STORY_ID_0;
}

// The index is a place in the list order, not an id; g_side_story_index translates it. An index
// outside the table falls back to SIDE_STORY_ID_0.
_e_side_story_id getSideStoryIdFromIndex(int index) {
    if (index < 0 || index >= SIDE_STORY_NUM) {
        return SIDE_STORY_ID_0;
    }
    return static_cast<_e_side_story_id>(g_side_story_index[index]);
}

bool isEnableSideStory(_e_side_story_id id) {
    return true;
}

bool isDataDisableSideStory(_e_side_story_id id) {
    return false;
}

bool isEnableSideStoryCharaId(_e_side_story_id id, int chara) {
    return chara >= 0 && chara < PARTNER_CHARA_NUM && g_side_story_otoku_no[chara] != 0;
}

bool isEnableSideStorySingleChara(_e_side_story_id id) {
    return true;
}

int getEnableSideStorySingleCharaId(_e_side_story_id id) {
    return -1;
}

bool isUnlockSideStory(int chara, _e_side_story_id id, int chapter) {
    return true;
}

bool isAllUnlockSideStory(int chara, _e_side_story_id id) {
    return true;
}

// With every chapter reported open, only a character without chapters has nothing open.
// isAllUnlockSideStory answers true for that character too.
bool isAllLockSideStory(int chara, _e_side_story_id id) {
    return sideChapterNum(chara, id) == 0;
}

void saveSideStoryLockStatus(int chara, _e_side_story_id id, int chapter, bool unlocked) {
    if (chara < 0 || chara >= CHARA_NUM) {
        return;
    }
    const std::string key =
        korrin2d::StringUtils::format(kSideStoryLockStatus, g_character_names[chara].c_str(), id, chapter);
    store()->setIntegerForKey(key.c_str(), unlocked ? 1 : 0);
    // The same state goes to StoryGroupConfig right after the store, so the two must be changed
    // together.
    StoryGroupConfig::getInstance()->updateSameStory(STORY_GROUP_SIDE, static_cast<_e_chara_id>(chara),
                                                     chapter, -1, id, unlocked ? 1 : 0);
}

void saveAllUnlockSideStoryStatus(int chara, _e_side_story_id id) {
    const int chapters = sideChapterNum(chara, id);
    for (int chapter = 1; chapter <= chapters; ++chapter) {
        saveSideStoryLockStatus(chara, id, chapter, true);
    }
}

std::vector<_e_side_story_id> createSideStoryList(int type) {
    std::vector<_e_side_story_id> list;
    // Steps outside, stories inside: stories keep their index order within a step.
    for (ListStep step : stepsOf(type)) {
        for (int i = 0; i < SIDE_STORY_NUM; ++i) {
            const _e_side_story_id id = getSideStoryIdFromIndex(i);
            if (holds(step, openStateOf(id))) {
                // The step's text is used as the log format, so each text in stepLog needs exactly
                // one %d for the id.
                korrin2d::log(stepLog(step), id);
                list.push_back(id);
            }
        }
    }
    return list;
}

std::string getOpenSideStoryStillNumbers(int chara, _e_side_story_id id, int chapter) {
    const int row = sideRow(chara, id);
    if (row < 0 || chapter != 1) {
        return "";
    }
    const char* entry = g_open_side_story_still_numbers[row];
    // A null entry must not reach std::string, which cannot be built from a null pointer.
    return entry ? entry : "";
}

bool isExistSideStoryStill() {
    return false;
}

bool isViewSideStoryStatus(_e_side_story_id id) {
    return store()->getBoolForKey(korrin2d::StringUtils::format(kSideStoryViewStatus, id).c_str(), false);
}

void setViewSideStoryStatus(_e_side_story_id id, bool seen) {
    store()->setBoolForKey(korrin2d::StringUtils::format(kSideStoryViewStatus, id).c_str(), seen);
}

// Yields 1 until side story 0 is marked as viewed through setViewSideStoryStatus; the stored flag
// counts as false when absent.
int getNewSideStoryStatusNo() {
    return (isEnableSideStory(SIDE_STORY_ID_0) && !isViewSideStoryStatus(SIDE_STORY_ID_0)) ? 1 : 0;
}

int getShowSideStoryNotifyPopupAfterCount() {
    return store()->getIntegerForKey(kSideShowNotifyPopupAfterCount, 0);
}

void setShowSideStoryNotifyPopupAfterCount(int count) {
    store()->setIntegerForKey(kSideShowNotifyPopupAfterCount, count);
}

void updateShowSideStoryNotifyPopupAfterCount() {
    // A stored value of 3 is enough; below it the count stays as it is and isShowDescPopup is not
    // asked.
    if (store()->getIntegerForKey(kContinueLoginDays, 0) >= 3 && SideStoryAdConfig::isShowDescPopup()) {
        setShowSideStoryNotifyPopupAfterCount(getShowSideStoryNotifyPopupAfterCount() + 1);
    }
}

bool showSideStoryDescPopupIfNeed(SideStoryArasuziPopupListener* listener, _e_side_story_id& id) {
    // The caller's id is overwritten on each call, so its former value is lost even though nothing
    // is shown.
    id = SIDE_STORY_ID_NONE;
    return false;
}
