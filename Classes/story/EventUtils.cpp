/*
 * Answers questions about events without keeping state: each call reads the user defaults again,
 * so a value set here shows at the next call. Most answers follow one path, from the event id to
 * an index, through eventTableRow to a table row, and from there to the mask of characters or
 * another column. Index 0 stands for the main route throughout.
 */
#include "story/EventUtils.h"

#include "korrin2d/base/Log.h"
#include "korrin2d/storage/UserDefault.h"

namespace {

constexpr int kFirstEventId = 2001;
constexpr int kLastEventId = 2012;

const char* const kSelectEventId = "select_event_id";
const char* const kSelectTypeofStory = "select_typeof_story";
const char* const kSelectCharacterId = "select_character_id";
const char* const kSelectEventCharacterId = "select_event_character_id";
const char* const kPrologueStateEvent = "prologue_state_event%d";
const char* const kEventShowNotifyPopupAfterCount = "event_show_notify_popup_after_count";
const char* const kIsEventStoryIsShowOpenPopup = "is_event_story_is_show_open_popup";
const char* const kContinueLoginDays = "continue_login_days";

korrin2d::UserDefault* store() {
    return korrin2d::UserDefault::getInstance();
}

bool isEventId(int id) {
    return id >= kFirstEventId && id <= kLastEventId;
}

// The active-character mask of an event index, read from its table row.
int maskOfIndex(int eventIndex) {
    return g_event_active_chara_bitflg[eventTableRow(eventIndex)];
}

}  // namespace

// The index is the last two digits: 2012 gives 12, while 2013 falls outside the range and gives 0,
// the main route.
int EventUtils::getEventIndexFromId(int id) {
    return isEventId(id) ? id - 2000 : 0;
}

_e_event_id EventUtils::getEventIdFromIndex(int index) {
    return EVENT_ID_2001;
}

int EventUtils::getEventIndexFromIndex(int index) {
    return 1;
}

_e_event_id EventUtils::getEventId() {
    return static_cast<_e_event_id>(store()->getIntegerForKey(kSelectEventId, EVENT_ID_MAIN));
}

void EventUtils::setEventId(_e_event_id id) {
    store()->setIntegerForKey(kSelectEventId, id);
}

int EventUtils::getEventIndex() {
    return getEventIndexFromId(getEventId());
}

_e_mode_type EventUtils::getModeEvent() {
    return static_cast<_e_mode_type>(store()->getIntegerForKey(kSelectTypeofStory, MODE_TYPE_MAIN));
}

void EventUtils::setModeEvent(_e_mode_type mode) {
    store()->setIntegerForKey(kSelectTypeofStory, mode);
}

int EventUtils::getMainCharaId() {
    return store()->getIntegerForKey(kSelectCharacterId, 0);
}

int EventUtils::getEventCharaId() {
    const int chara = store()->getIntegerForKey(kSelectEventCharacterId, 0);
    korrin2d::log("getEventCharaId::%d", chara);
    return chara;
}

// Any state other than 0 counts as entered, and a key never written reads as 0. For id 2001 the
// key is "prologue_state_event2001".
bool EventUtils::isEnterEvent(int id) {
    return store()->getIntegerForKey(korrin2d::StringUtils::format(kPrologueStateEvent, id).c_str(), 0) != 0;
}

// Looks at the selected event's row alone, which is the main route's when no event is selected.
bool EventUtils::hasEvent() {
    return maskOfIndex(getEventIndex()) != 0;
}

// Main mode wins over the id: with id 2001 it still reads the main route's mask.
int EventUtils::getActiveCharaFlags(int mode, int id) {
    if (mode == MODE_TYPE_MAIN || !isEventId(id)) {
        return maskOfIndex(0);
    }
    return maskOfIndex(getEventIndexFromId(id));
}

bool EventUtils::isActiveChara(int mode, int id, int chara) {
    const int flags = getActiveCharaFlags(mode, id);
    korrin2d::log("------ active_charas=%X charaId=%d event_id=%d mode=%d", flags, chara, id, mode);
    // A shift by a negative count is undefined and bit 31 is the sign, so only 0 to 30 are tested.
    // A mask of 0x05 holds characters 0 and 2.
    if (chara < 0 || chara >= 31) {
        return false;
    }
    return (flags & (1 << chara)) != 0;
}

// Searches every character, not just the partners as the two functions below do. A mask of 0x0C
// gives 2. The -1 for an empty mask has to be checked before it is used as an index.
int EventUtils::getDefaultActiveChara(int mode, int id) {
    const int flags = getActiveCharaFlags(mode, id);
    for (int chara = 0; chara < CHARA_NUM; ++chara) {
        if (flags & (1 << chara)) {
            return chara;
        }
    }
    return -1;
}

bool EventUtils::isEnableSingleChara(int id) {
    // Main mode for id 0 and event mode otherwise: both read the mask of the id's own index.
    const int mode = id != 0 ? MODE_TYPE_EVENT : MODE_TYPE_MAIN;
    int count = 0;
    for (int chara = 0; chara < PARTNER_CHARA_NUM; ++chara) {
        if (isActiveChara(mode, id, chara)) {
            ++count;
        }
    }
    // No partner at all also counts as true. A mask of 0x100 holds only character 8, who is not a
    // partner, so the answer is true while getEnableSingleCharaId gives -1.
    return count < 2;
}

// Gives the lowest partner even when several take part, so isEnableSingleChara has to be asked
// first to know that there is no other.
int EventUtils::getEnableSingleCharaId(int id) {
    const int mode = id != 0 ? MODE_TYPE_EVENT : MODE_TYPE_MAIN;
    for (int chara = 0; chara < PARTNER_CHARA_NUM; ++chara) {
        if (isActiveChara(mode, id, chara)) {
            return chara;
        }
    }
    return -1;
}

bool EventUtils::isShowPrologue(int id) {
    return g_event_show_prologue[eventTableRow(getEventIndexFromId(id))];
}

std::vector<int> EventUtils::getEventList() {
    std::vector<int> list;
    // The selected event's row: an index without a row stands for the main route.
    const int current = eventTableRow(getEventIndex());
    // The selected row goes first if anyone takes part in it, and the loop below skips it so that
    // it is not listed twice. The loop starts at 1, so the main route's row 0 can enter the list
    // only here.
    if (maskOfIndex(current) > 0) {
        list.push_back(current);
    }
    for (int index = 1; index < EVENT_TABLE_NUM; ++index) {
        if (maskOfIndex(index) != 0 && index != current) {
            list.push_back(index);
        }
    }
    return list;
}

int EventUtils::getEventNum() {
    return static_cast<int>(getEventList().size());
}

// Any id other than 0 is put in unchecked: 2001 gives "event2001".
std::string EventUtils::makeEventString(int id) {
    if (id == EVENT_ID_MAIN) {
        return "main";
    }
    return korrin2d::StringUtils::format("event%d", id);
}

// An index outside the table gives an empty string, including the -1 that the searches above
// return for nobody.
std::string EventUtils::makeCharaName(int index) {
    if (index < 0 || index >= CHARA_NUM) {
        return "";
    }
    return g_character_names[index];
}

int EventUtils::getShowEventStoryNotifyPopupAfterCount() {
    return store()->getIntegerForKey(kEventShowNotifyPopupAfterCount, 0);
}

void EventUtils::setShowEventStoryNotifyPopupAfterCount(int count) {
    store()->setIntegerForKey(kEventShowNotifyPopupAfterCount, count);
}

// Adds one at each call once the stored day count is 2 or more. The day of the last call is not
// remembered, so the caller has to see to one call per login day.
void EventUtils::updateShowEventStoryNotifyPopupAfterCount() {
    if (store()->getIntegerForKey(kContinueLoginDays, 0) >= 2) {
        setShowEventStoryNotifyPopupAfterCount(getShowEventStoryNotifyPopupAfterCount() + 1);
    }
}

bool EventUtils::isShowOpenPopup() {
    return store()->getBoolForKey(kIsEventStoryIsShowOpenPopup, false);
}

void EventUtils::setShowOpenPopup(bool shown) {
    store()->setBoolForKey(kIsEventStoryIsShowOpenPopup, shown);
}

// Neither argument is used, so null is fine for both.
bool EventUtils::showEventStoryDescPopupIfNeed(korrin2d::Node* node, EventDetailPopupListener* listener) {
    return false;
}
