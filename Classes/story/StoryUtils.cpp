/*
 * Reads and writes small pieces of story progress in UserDefault, looks up localised names and
 * prints a Lua stack. The flag and play count queries go to UserDefault on every call and nothing
 * is cached here, so a value written elsewhere shows at the next call. Both name functions draw
 * through randomName, and the route check reads its five flags through clearFlag.
 */
#include "story/StoryUtils.h"

#include <lua.hpp>

#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "core/LanguageManager.h"
#include "korrin2d/base/Log.h"
#include "korrin2d/storage/UserDefault.h"

namespace {

const char* const kStoryPlayCountToday = "story_play_count_today";

// Reseeds the process-wide rand() on each call, which also restarts the sequence for other users
// of it. The offsets 1 and 0 give a first and a last name drawn in the same second different
// seeds. Both tables need at least USER_NAME_NUM entries, since the index runs from 0 to
// USER_NAME_NUM - 1.
std::string randomName(const char* const* table, unsigned int seedOffset) {
    std::srand(static_cast<unsigned int>(std::time(nullptr)) + seedOffset);
    const int index = std::rand() % USER_NAME_NUM;
    return LanguageManager::getInstance()->LocalizedString(table[index], "none");
}

int clearFlag(const char* format, const char* logFormat, int chara) {
    const int value = korrin2d::UserDefault::getInstance()->getIntegerForKey(
        korrin2d::StringUtils::format(format, chara).c_str(), 0);
    korrin2d::log(logFormat, value);
    return value;
}

}  // namespace

std::string getRandomFirstName() {
    return randomName(g_user_first_name, 1);
}

std::string getRandomLastName() {
    return randomName(g_user_last_name, 0);
}

// All five flags are read before the test, so the five log lines appear even when the first flag
// is unset. Only a stored 1 counts as finished; a missing key reads as 0.
int getClearStatus(int chara, _e_event_id eventId, _e_mode_type mode) {
    const int normal = clearFlag("story_cleared_flag_normal_%d", "normal_clear : %d", chara);
    const int happy = clearFlag("story_cleared_flag_happy_%d", "happy_clear : %d", chara);
    const int superHappy = clearFlag("story_cleared_flag_super_happy_%d", "super_happy_clear : %d", chara);
    const int hyperHappy = clearFlag("story_cleared_flag_hyper_happy_%d", "hyper_happy_clear : %d", chara);
    const int ultraHappy = clearFlag("story_cleared_flag_ultra_happy_%d", "ultra_happy_clear : %d", chara);
    const bool all = normal == 1 && happy == 1 && superHappy == 1 && hyperHappy == 1 && ultraHappy == 1;
    return all ? 9 : 0;
}

int getEventClearStatus(int chara, _e_event_id eventId, _e_mode_type mode) {
    return 0;
}

std::string getJapaneseCharaNames(_e_chara_id chara) {
    // The range check must come before the lookup, because the id indexes g_character_j_names
    // directly.
    if (chara < 0 || chara >= CHARA_NUM) {
        return "";
    }
    return LanguageManager::getInstance()->LocalizedString(g_character_j_names[chara].c_str(), "none");
}

int getStoryPlayCountToday() {
    return korrin2d::UserDefault::getInstance()->getIntegerForKey(kStoryPlayCountToday, 0);
}

void setStoryPlayCountToday(int count) {
    korrin2d::UserDefault::getInstance()->setIntegerForKey(kStoryPlayCountToday, count);
}

bool isMainStoryUnlock(_e_chara_id chara, bool showMessage) {
    return true;
}

std::string getMainStoryUnlockMessage() {
    return "";
}

void printStack(lua_State* L) {
    const int top = lua_gettop(L);
    if (top == 0) {
        std::printf("No stack.\n");
        return;
    }
    for (int i = top; i >= 1; --i) {
        // Prints the absolute index and then the same slot counted from the top: with 3 slots,
        // slot 3 shows as 003(-001) and slot 1 as 001(-003).
        std::printf("%03d(%04d): ", i, i - top - 1);
        const int type = lua_type(L, i);
        switch (type) {
            case LUA_TNIL:
                std::printf("NIL\n");
                break;
            case LUA_TBOOLEAN:
                std::printf("BOOLEAN %s\n", lua_toboolean(L, i) ? "true" : "false");
                break;
            case LUA_TLIGHTUSERDATA:
                std::printf("LIGHTUSERDATA\n");
                break;
            case LUA_TNUMBER:
                std::printf("NUMBER %f\n", lua_tonumber(L, i));
                break;
            // lua_tostring converts a number in place, so it is called only on slots that already
            // hold strings; the dump leaves the stack unchanged.
            case LUA_TSTRING:
                std::printf("STRING %s\n", lua_tostring(L, i));
                break;
            case LUA_TTABLE:
                std::printf("TABLE\n");
                break;
            case LUA_TFUNCTION:
                std::printf("FUNCTION\n");
                break;
            case LUA_TUSERDATA:
                std::printf("USERDATA\n");
                break;
            case LUA_TTHREAD:
                std::printf("THREAD\n");
                break;
            default:
                std::printf("\n");
                break;
        }
    }
    std::printf("-----------------------------\n");
}
