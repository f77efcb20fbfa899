// What the game asks about events and the current story mode: the selected event id, the mode, the partner
// of each mode, the characters taking part in an event, prologue states and two notice counters. Static
// functions over the user-defaults store and the event tables; main thread only.
#pragma once

#include <string>
#include <vector>

#include "story/GameData.h"

namespace korrin2d {
class Node;
}
class EventDetailPopupListener;

class EventUtils {
public:
    // 2001-2012 give id - 2000, any other id 0. Indexes above 1 have no table row (see eventTableRow).
    static int getEventIndexFromId(int id);
    // The data defines one event: 2001 for every index.
    static _e_event_id getEventIdFromIndex(int index);
    static int getEventIndexFromIndex(int index);

    static _e_event_id getEventId();  // "select_event_id", default 0
    static void setEventId(_e_event_id id);
    static int getEventIndex();
    static _e_mode_type getModeEvent();  // "select_typeof_story", default 1 (main)
    static void setModeEvent(_e_mode_type mode);
    static int getMainCharaId();   // "select_character_id"
    static int getEventCharaId();  // "select_event_character_id"

    // The player has entered the event: its prologue was played or skipped.
    static bool isEnterEvent(int id);
    static bool hasEvent();
    // The characters taking part, bit n for character n: the main route's in main mode or for an id
    // outside 2001-2012, else the event's.
    static int getActiveCharaFlags(int mode, int id);
    static bool isActiveChara(int mode, int id, int chara);
    static int getDefaultActiveChara(int mode, int id);  // lowest character 0-8 taking part, -1 none
    static bool isEnableSingleChara(int id);             // fewer than two partners take part
    static int getEnableSingleCharaId(int id);           // lowest partner 0-7 taking part, -1 none
    static bool isShowPrologue(int id);

    // The event indexes the album's event choice offers, the selected event's first.
    static std::vector<int> getEventList();
    static int getEventNum();

    // The story folder name of an event id: "main" for 0, else "event<id>".
    static std::string makeEventString(int id);
    static std::string makeCharaName(int index);

    static int getShowEventStoryNotifyPopupAfterCount();
    static void setShowEventStoryNotifyPopupAfterCount(int count);
    // Counts a login day for the event notice once the player has logged in on two days or more.
    static void updateShowEventStoryNotifyPopupAfterCount();
    static bool isShowOpenPopup();
    static void setShowOpenPopup(bool shown);
    // No event qualifies for the description popup: shows nothing and returns false.
    static bool showEventStoryDescPopupIfNeed(korrin2d::Node* node, EventDetailPopupListener* listener);
};
