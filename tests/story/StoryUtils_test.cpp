/*
 * Checks the story helper functions against a key-value store and a string table made for the
 * test: clear status, character names, random names, play count, unlocks and the Lua stack dump.
 * The fixture writes an English string file and loads it before each of its tests, so the expected
 * names are the ones written here. The last test needs only a Lua state of its own and does
 * without the fixture.
 */
#include "story/StoryUtils.h"

#include <gtest/gtest.h>

#include <lua.hpp>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>

#include "StoreFixture.h"
#include "core/LanguageManager.h"

namespace {

class StoryUtilsTest : public StoreFixture {
protected:
    void SetUp() override {
        StoreFixture::SetUp();
        const std::string root = dir_ + "/res/";
        std::filesystem::create_directories(root + "en");
        // The stream is a temporary, so it closes at the end of this statement and the file is
        // complete before load() runs.
        std::ofstream(root + "en/Localizable.strings") << "\"プロローグ\" = \"Prologue\";\n"
                                                          "\"ヴァレン\" = \"Varen\";\n";
        korrin2d::FileUtils::getInstance()->setResourceRoot(root);
        store()->setIntegerForKey("selected_language", LanguageManager::LANGUAGE_ENGLISH);
        LanguageManager::getInstance()->load();
    }

    // The character id ends each key, so setting flags for character 3 leaves character 4 without
    // any.
    void setClearFlags(int chara, int normal, int happy, int superHappy, int hyperHappy, int ultraHappy) {
        const std::string id = std::to_string(chara);
        store()->setIntegerForKey("story_cleared_flag_normal_" + id, normal);
        store()->setIntegerForKey("story_cleared_flag_happy_" + id, happy);
        store()->setIntegerForKey("story_cleared_flag_super_happy_" + id, superHappy);
        store()->setIntegerForKey("story_cleared_flag_hyper_happy_" + id, hyperHappy);
        store()->setIntegerForKey("story_cleared_flag_ultra_happy_" + id, ultraHappy);
    }
};

}  // namespace

TEST_F(StoryUtilsTest, ClearStatusNeedsAllFiveEndings) {
    EXPECT_EQ(getClearStatus(3, EVENT_ID_MAIN, MODE_TYPE_MAIN), 0);
    setClearFlags(3, 1, 1, 1, 1, 0);
    EXPECT_EQ(getClearStatus(3, EVENT_ID_MAIN, MODE_TYPE_MAIN), 0);
    setClearFlags(3, 1, 1, 1, 1, 2);  // a flag holding 2 does not count
    EXPECT_EQ(getClearStatus(3, EVENT_ID_MAIN, MODE_TYPE_MAIN), 0);
    // The log shows that the 2 was read; the status stays 0 because the value is not 1, not
    // because the key was missed.
    EXPECT_TRUE(logged("ultra_happy_clear : 2"));
    setClearFlags(3, 1, 1, 1, 1, 1);
    EXPECT_EQ(getClearStatus(3, EVENT_ID_MAIN, MODE_TYPE_MAIN), 9);
    EXPECT_EQ(getClearStatus(3, EVENT_ID_2001, MODE_TYPE_EVENT), 9);  // event id and mode are not read
    EXPECT_EQ(getClearStatus(4, EVENT_ID_MAIN, MODE_TYPE_MAIN), 0);
    // The five endings of character 3 are still set here, yet they do not make an event count as
    // cleared.
    EXPECT_EQ(getEventClearStatus(3, EVENT_ID_2001, MODE_TYPE_EVENT), 0);
}

TEST_F(StoryUtilsTest, DisplayNames) {
    EXPECT_EQ(getJapaneseCharaNames(CHARA_ID_PROLOGUE), "Prologue");
    EXPECT_EQ(getJapaneseCharaNames(CHARA_ID_VAREN), "Varen");
    EXPECT_EQ(getJapaneseCharaNames(CHARA_ID_TOLMIC), "none");  // untranslated
    // An id with no name gives an empty string, which differs from the "none" of a character whose
    // name lacks a translation.
    EXPECT_EQ(getJapaneseCharaNames(static_cast<_e_chara_id>(9)), "");
    EXPECT_EQ(getJapaneseCharaNames(static_cast<_e_chara_id>(-1)), "");
}

TEST_F(StoryUtilsTest, RandomNamesRepeatWithinOneSecond) {
    for (int attempt = 0; attempt < 5; ++attempt) {
        const std::time_t before = std::time(nullptr);
        const std::string first = getRandomFirstName();
        const std::string again = getRandomFirstName();
        const std::string last = getRandomLastName();
        const std::string lastAgain = getRandomLastName();
        // The clock is read before the first draw and after the last, so equal readings prove that
        // all four draws fell in one second.
        if (std::time(nullptr) != before) {
            continue;  // crossed a second: draw again
        }
        EXPECT_FALSE(first.empty());
        EXPECT_EQ(first, again);
        EXPECT_EQ(last, lastAgain);
        return;
    }
    FAIL() << "the clock kept crossing seconds";
}

TEST_F(StoryUtilsTest, PlayCountAndUnlocks) {
    EXPECT_EQ(getStoryPlayCountToday(), 0);
    setStoryPlayCountToday(4);
    restart();
    EXPECT_EQ(getStoryPlayCountToday(), 4);
    for (int c = 0; c < CHARA_NUM; ++c) {
        EXPECT_TRUE(isMainStoryUnlock(static_cast<_e_chara_id>(c), true));
    }
    EXPECT_EQ(getMainStoryUnlockMessage(), "");
}

TEST(StoryUtils, PrintStack) {
    lua_State* L = luaL_newstate();
    testing::internal::CaptureStdout();
    printStack(L);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "No stack.\n");

    lua_pushnil(L);
    lua_pushboolean(L, 1);
    lua_pushnumber(L, 2.5);
    lua_pushstring(L, "hi");
    lua_newtable(L);
    testing::internal::CaptureStdout();
    // The dump runs from the top of the stack down, so the table pushed last comes first. Each
    // line gives the absolute index, then the index from the top: with five values, slot 2 is 2 -
    // 5 - 1 = -4.
    printStack(L);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "005(-001): TABLE\n"
              "004(-002): STRING hi\n"
              "003(-003): NUMBER 2.500000\n"
              "002(-004): BOOLEAN true\n"
              "001(-005): NIL\n"
              "-----------------------------\n");
    lua_close(L);
}
