// Questions about the story data that need the store, the localisation table or the script engine:
// default player names, route completion, display names, the daily play count and route unlocks.
// Main thread only.
#pragma once

#include <string>

#include "story/GameData.h"

struct lua_State;

// A random default name, localised. The generator is seeded with the current second, so two calls within
// the same second give the same name.
std::string getRandomFirstName();
std::string getRandomLastName();

// 9 when the character has finished all five endings of the main route, else 0. The event id and mode
// are not looked at.
int getClearStatus(int chara, _e_event_id eventId, _e_mode_type mode);
int getEventClearStatus(int chara, _e_event_id eventId, _e_mode_type mode);

// The localised display name of ids 0-8, "" for any other id.
std::string getJapaneseCharaNames(_e_chara_id chara);

int getStoryPlayCountToday();
void setStoryPlayCountToday(int count);

// Every route is open from the start.
bool isMainStoryUnlock(_e_chara_id chara, bool showMessage);
std::string getMainStoryUnlockMessage();

// Writes the script stack to standard output, top slot first.
void printStack(lua_State* L);
