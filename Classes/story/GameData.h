// The story's constant data: characters, routes, stories, costs, stills, titles, endings, events, side
// stories and default player names, with the enumerations that index them.
//
// Every table is compiled in and never written while the game runs. Scenario and story numbers are
// 1-based: scenario n is row n - 1, story s is column s - 1. The event dimension of the story tables is
// the event index (0 the main route, 1 the event 2001); use eventTableRow() before indexing with an index
// that came from an event id, since ids up to 2012 give indexes without a row.
#pragma once

#include <string>

// Character ids. 0-7 are the partner characters, 8 the common prologue.
enum _e_chara_id : int {
    CHARA_ID_VAREN = 0,
    CHARA_ID_TOLMIC = 1,
    CHARA_ID_BRISA = 2,
    CHARA_ID_ONDREL = 3,
    CHARA_ID_SELM = 4,
    CHARA_ID_QUIVOR = 5,
    CHARA_ID_DALENT = 6,
    CHARA_ID_PENROW = 7,
    CHARA_ID_PROLOGUE = 8,
};

// Story modes, stored as "select_typeof_story". A prologue is always played as character 8.
enum _e_mode_type : int {
    MODE_TYPE_MAIN = 1,
    MODE_TYPE_EVENT = 2,
    MODE_TYPE_PROLOGUE = 3,
};

// Event ids. 0 is the main story; 2001-2012 are event ids (the data defines 2001 only).
enum _e_event_id : int {
    EVENT_ID_MAIN = 0,
    EVENT_ID_2001 = 2001,
    EVENT_ID_2002,
    EVENT_ID_2003,
    EVENT_ID_2004,
    EVENT_ID_2005,
    EVENT_ID_2006,
    EVENT_ID_2007,
    EVENT_ID_2008,
    EVENT_ID_2009,
    EVENT_ID_2010,
    EVENT_ID_2011,
    EVENT_ID_2012,
};

// Side-story indexes; only 0 exists (script folder id 3001).
enum _e_side_story_id : int {
    SIDE_STORY_ID_NONE = -1,
    SIDE_STORY_ID_0 = 0,
};

// Which list of the side-story album a part was opened from (handed back to it when the part ends).
enum _e_side_story_comefrom_mode : int {
    COMEFROM_SIDE_LIST = 0,
    COMEFROM_CHARA_LIST = 1,
};

// Kinds of story group: which key form a group member uses.
enum _e_story_group_type : int {
    STORY_GROUP_MAIN = 0,
    STORY_GROUP_EVENT = 1,
    STORY_GROUP_SIDE = 2,
};

// What the next story is, compared with the last story group seen on the route.
enum _e_next_story_group : int {
    NEXT_STORY_GROUP_NONE = 0,
    NEXT_STORY_GROUP_SINGLE = 1,  // back to one character after a shared story
    NEXT_STORY_GROUP_SHARED = 2,  // a story shared by several characters begins
};

// Orders in which the side-story list of the album can be built (createSideStoryList).
enum _e_side_story_list_type : int {
    SIDE_STORY_LIST_PARTS_FIRST = 0,       // partly open, all open, all closed
    SIDE_STORY_LIST_ALL_UNLOCK_FIRST = 1,  // all open, partly open, all closed
    SIDE_STORY_LIST_ALL_LOCK_FIRST = 2,    // all closed, partly open, all open
    SIDE_STORY_LIST_HAS_LOCK = 3,          // has closed, all open
    SIDE_STORY_LIST_ALBUM = 4,             // has open, all closed
};

// Table dimensions.
constexpr int CHARA_NUM = 9;          // characters 0-8, the prologue included
constexpr int PARTNER_CHARA_NUM = 8;  // characters 0-7
constexpr int EVENT_TABLE_NUM = 2;    // event indexes with a table row: 0 main, 1 event 2001
constexpr int SCENARIO_MAX = 19;      // rows per route
constexpr int STORY_MAX = 7;          // stories per scenario at most
constexpr int ENDING_NUM = 5;         // normal, happy, super happy, hyper happy, ultra happy
constexpr int FIRST_ENDING_SCENARIO = 15;
constexpr int SIDE_STORY_NUM = 1;
constexpr int USER_NAME_NUM = 15;
constexpr int BONUS_CHAPTER_NUM = 13;  // chapters 2-14 of every partner's main route
constexpr int STORY_GROUP_TYPE_NUM = 3;

// The event table row of an event index: the index itself when the tables have that row, else 0 (the
// main route). Ids 2002-2012 map to indexes 2-12, which no table holds.
int eventTableRow(int eventIndex);

// Character names. Built at static initialisation, before any other code of the system runs.
extern const std::string g_character_names[CHARA_NUM];    // key names used in storage keys and paths
extern const std::string g_character_j_names[CHARA_NUM];  // display names, localisation keys

// Story tables, [character][event index][scenario row][story column].
extern const int g_chapter_num[CHARA_NUM][EVENT_TABLE_NUM];
extern const int g_character_story_num[CHARA_NUM][EVENT_TABLE_NUM][SCENARIO_MAX];
// Allowance units that opening a story for the first time costs: 1, 0 free, -1 starts by itself after
// the story before it (not used by the data).
extern const int g_use_stamina_num[CHARA_NUM][EVENT_TABLE_NUM][SCENARIO_MAX][STORY_MAX];
extern const int g_still_num[CHARA_NUM][EVENT_TABLE_NUM];
// Comma-separated still numbers opened by reading a story; "" opens none, null where the story is absent.
extern const char* const g_open_still_numbers[CHARA_NUM][EVENT_TABLE_NUM][SCENARIO_MAX][STORY_MAX];
extern const char* const g_story_title_name[CHARA_NUM][EVENT_TABLE_NUM][SCENARIO_MAX];  // null: absent
extern const char* const g_story_title_file[CHARA_NUM][EVENT_TABLE_NUM][SCENARIO_MAX];  // null: absent

// Ending tables, [ending number - 1].
extern const int g_love_point[ENDING_NUM];
extern const int g_last_story_use_ticket_num[ENDING_NUM];
extern const char* const g_last_flag[ENDING_NUM];

// Event tables, [event index] (see eventTableRow).
extern const int g_event_active_chara_bitflg[EVENT_TABLE_NUM];  // bit n = character n takes part
extern const bool g_event_show_prologue[EVENT_TABLE_NUM];
extern const char* const g_event_name[EVENT_TABLE_NUM];        // localisation key
extern const char* const g_event_short_name[EVENT_TABLE_NUM];  // shown as is
extern const char* const g_top_event_text_1[EVENT_TABLE_NUM];
extern const char* const g_top_event_text_2[EVENT_TABLE_NUM];
extern const char* const g_top_event_text_3[EVENT_TABLE_NUM];

// Side-story tables, indexed by character + side-story index (null: absent).
extern const int g_side_story_chapter_num[CHARA_NUM];
extern const int g_side_story_character_story_num[CHARA_NUM];
extern const int g_side_story_still_num[CHARA_NUM];
extern const int g_side_story_otoku_no[PARTNER_CHARA_NUM];
extern const char* const g_side_story_title[CHARA_NUM];
extern const char* const g_side_story_title_file[CHARA_NUM];
extern const char* const g_side_story_name[SIDE_STORY_NUM];
extern const char* const g_side_story_short_name[SIDE_STORY_NUM];
extern const char* const g_open_side_story_still_numbers[CHARA_NUM];
extern const int g_side_story_index[SIDE_STORY_NUM];

// Default player names, localisation keys.
extern const char* const g_user_first_name[USER_NAME_NUM];
extern const char* const g_user_last_name[USER_NAME_NUM];

// Bonus stories: per partner character, one row per chapter 2-14 holding the chapter number, the story
// number of the bonus story and the start scene of its bonus version, as decimal texts.
extern const char* const g_bonus_story_data[PARTNER_CHARA_NUM][BONUS_CHAPTER_NUM][3];

// Story groups, one comma-separated list of member keys per _e_story_group_type; null: no group.
extern const char* const g_same_story_group_data[STORY_GROUP_TYPE_NUM];

// The still list of one story ("" when it opens none or the position is not a story of the route). On a
// route's last scenario a sub number above 1 counts on past it, so the endings' rows are reached as
// (last scenario, sub).
std::string getOpenStillNumbers(int chara, int eventIndex, int scenario, int sub, int story);
