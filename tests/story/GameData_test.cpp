// The game tables against the figures of the story data: route lengths, story counts, costs, stills,
// titles, endings, events, side stories, bonus rows, and the still-list query at the table edges.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <set>
#include <string>

#include "story/GameData.h"

namespace {

// Compares the table cells with figures written out in the tests, first as totals and then cell by
// cell, because a right total does not show that each value is in its place. Cells are indexed
// from zero by character, event row, scenario and story: characters 0 to 7 are the partners, 8 is
// the prologue, event row 0 is the main route and row 1 the event route. The helpers reduce a
// route to one sum or one set; storiesOfRoute stops at the route's own length. The tests only read
// the tables, so they need no order among themselves.
int storiesOfRoute(int chara, int event) {
    int total = 0;
    for (int r = 0; r < g_chapter_num[chara][event]; ++r) {
        total += g_character_story_num[chara][event][r];
    }
    return total;
}

// Adds up the whole grid, not just the scenarios and stories the route has, so a cost left in a
// cell past the route's end raises the total and shows up.
int costOfRoute(int chara, int event) {
    int total = 0;
    for (int r = 0; r < SCENARIO_MAX; ++r) {
        for (int s = 0; s < STORY_MAX; ++s) {
            total += g_use_stamina_num[chara][event][r][s];
        }
    }
    return total;
}

// Every still of a route as "still:scenario-story", from the table itself.
std::set<std::string> stillsOfRoute(int chara, int event) {
    std::set<std::string> found;
    for (int r = 0; r < SCENARIO_MAX; ++r) {
        for (int s = 0; s < STORY_MAX; ++s) {
            const char* e = g_open_still_numbers[chara][event][r][s];
            // A null entry marks a cell that is not in the data, an empty text a cell that opens
            // no still; both are skipped, and the null test has to come first. Scenario and story
            // are written from 1, so still 1 in cell [0][4] becomes "1:1-5".
            if (e && *e) {
                found.insert(std::string(e) + ":" + std::to_string(r + 1) + "-" + std::to_string(s + 1));
            }
        }
    }
    return found;
}

}  // namespace

TEST(GameData, CharacterNames) {
    const char* keys[] = {"varen",  "tolmic", "brisa",  "ondrel",  "selm",
                          "quivor", "dalent", "penrow", "prologue"};
    // The position matters as much as the name: the other tables are read with the same index, so
    // a name that moved would stand beside another character's stories. Index 8, the prologue,
    // takes a row like a partner.
    for (int c = 0; c < CHARA_NUM; ++c) {
        EXPECT_EQ(g_character_names[c], keys[c]);
        EXPECT_FALSE(g_character_j_names[c].empty());
    }
    EXPECT_EQ(g_character_j_names[8], "プロローグ");
}

TEST(GameData, RouteLengthsAndStoryCounts) {
    for (int c = 0; c < PARTNER_CHARA_NUM; ++c) {
        SCOPED_TRACE(c);
        EXPECT_EQ(g_chapter_num[c][0], 19);
        EXPECT_EQ(g_chapter_num[c][1], 18);
        // Gives a main route of 19 * 5 = 95 stories for characters 0 to 2 and 19 * 7 = 133 for
        // characters 3 to 7.
        const int perScenario = c <= 2 ? 5 : 7;
        for (int r = 0; r < SCENARIO_MAX; ++r) {
            EXPECT_EQ(g_character_story_num[c][0][r], perScenario);
            // Both routes share an axis of 19 scenarios. The event route has 18, so its last row
            // must count no stories.
            EXPECT_EQ(g_character_story_num[c][1][r], r < 18 ? 7 : 0);
        }
        EXPECT_EQ(storiesOfRoute(c, 0), 19 * perScenario);
        EXPECT_EQ(storiesOfRoute(c, 1), 18 * 7);
    }
    // The prologue has one main scenario of two stories. Its event length is 18 all the same, but
    // the stories in those scenarios add up to 0, so a route's length alone does not show that it
    // has stories.
    EXPECT_EQ(g_chapter_num[8][0], 1);
    EXPECT_EQ(g_chapter_num[8][1], 18);
    EXPECT_EQ(g_character_story_num[8][0][0], 2);
    EXPECT_EQ(storiesOfRoute(8, 0), 2);
    EXPECT_EQ(storiesOfRoute(8, 1), 0);

    // The save payload carries one status key per main story (950) and per event story (1008).
    int mainKeys = 0, eventKeys = 0;
    // Three partners with 95 main stories and five with 133 make 285 + 665 = 950, and eight with
    // 126 event stories make 1008. The loop stops before the prologue, so its two stories are not
    // in these figures.
    for (int c = 0; c < PARTNER_CHARA_NUM; ++c) {
        mainKeys += storiesOfRoute(c, 0);
        eventKeys += storiesOfRoute(c, 1);
    }
    EXPECT_EQ(mainKeys, 950);
    EXPECT_EQ(eventKeys, 1008);
}

TEST(GameData, FirstOpeningCosts) {
    for (int c = 0; c < CHARA_NUM; ++c) {
        for (int e = 0; e < EVENT_TABLE_NUM; ++e) {
            for (int r = 0; r < SCENARIO_MAX; ++r) {
                for (int s = 0; s < STORY_MAX; ++s) {
                    const int v = g_use_stamina_num[c][e][r][s];
                    // With costs of 0 or 1 only, the sums further down are also counts of the
                    // paying stories. The assertion ends the test at the first other value, since
                    // those sums would then mean nothing.
                    ASSERT_TRUE(v == 0 || v == 1) << c << " " << e << " " << r << " " << s;
                }
            }
        }
    }
    // Characters 3-5 pay for all seven stories, 6 and 7 only for the first five, 0-2 have five.
    const int mainCost[CHARA_NUM] = {95, 95, 95, 133, 133, 133, 95, 95, 2};
    // 95 is 19 * 5 and 133 is 19 * 7. The event route comes to 18 * 7 = 126 for a partner, and the
    // prologue pays for its two main stories only.
    for (int c = 0; c < CHARA_NUM; ++c) {
        SCOPED_TRACE(c);
        EXPECT_EQ(costOfRoute(c, 0), mainCost[c]);
        EXPECT_EQ(costOfRoute(c, 1), c == 8 ? 0 : 126);
    }
    EXPECT_EQ(g_use_stamina_num[6][0][3][5], 0);  // character 6, scenario 4, story 6 exists and is free
    EXPECT_EQ(g_character_story_num[6][0][3], 7);
    EXPECT_EQ(g_use_stamina_num[3][0][3][5], 1);
    EXPECT_EQ(g_use_stamina_num[8][0][0][0], 1);
    EXPECT_EQ(g_use_stamina_num[8][0][0][1], 1);
    // These two cells lie on either side of the event route's end: row 19 costs nothing, while the
    // last story of scenario 18 still costs 1.
    EXPECT_EQ(g_use_stamina_num[0][1][18][0], 0);
    EXPECT_EQ(g_use_stamina_num[0][1][17][6], 1);
}

TEST(GameData, StillTables) {
    const int stillNum[CHARA_NUM][2] = {{9, 2}, {9, 2}, {9, 2}, {9, 0}, {9, 0},
                                        {9, 0}, {9, 0}, {9, 0}, {0, 0}};
    // The counts are a table of their own and do not follow from the still entries: characters 3
    // to 7 have an event count of 0, while their event rows, listed below, name stills 1 and 2. A
    // change to one table does not carry over to the other.
    for (int c = 0; c < CHARA_NUM; ++c) {
        EXPECT_EQ(g_still_num[c][0], stillNum[c][0]);
        EXPECT_EQ(g_still_num[c][1], stillNum[c][1]);
    }

    const std::set<std::string> mainStills[PARTNER_CHARA_NUM] = {
        {"1:1-5", "2:3-5", "3:9-5", "4:12-5", "5:16-5", "6:17-5", "7:18-5", "8:19-4", "9:19-5"},
        {"1:2-4", "2:7-5", "3:10-1", "4:13-5", "5:16-5", "6:17-5", "7:18-5", "8:19-4", "9:19-5"},
        {"1:3-3", "2:6-5", "3:10-4", "4:11-2", "5:16-4", "6:17-4", "7:18-5", "8:19-4", "9:19-5"},
        {"1:2-5", "2:4-5", "3:8-6", "4:12-7", "5:16-7", "6:17-6", "7:18-7", "8:19-4", "9:19-7"},
        {"1:2-2", "2:5-5", "3:10-7", "4:13-4", "5:16-7", "6:17-6", "7:18-7", "8:19-5", "9:19-7"},
        {"1:1-4", "2:4-1", "3:10-5", "4:13-7", "5:16-6", "6:17-7", "7:18-7", "8:19-3", "9:19-7"},
        {"1:1-6", "2:6-6", "3:8-7", "4:11-2", "5:16-6", "6:17-7", "7:18-7", "8:19-6", "9:19-7"},
        {"1:2-7", "2:5-6", "3:8-2", "4:9-7", "5:16-5", "6:17-7", "7:18-7", "8:19-4", "9:19-7"},
    };
    const std::set<std::string> eventStills[PARTNER_CHARA_NUM] = {
        {"1:6-4", "2:11-5"}, {"1:5-4", "2:13-3"}, {"1:7-5", "2:12-3"}, {"1:6-4", "2:11-5"},
        {"1:6-4", "2:11-5"}, {"1:6-4", "2:11-5"}, {"1:6-4", "2:11-5"}, {"1:6-4", "2:11-5"},
    };
    // Comparing whole sets finds a missing still, an extra one and a misplaced one in a single
    // step. Still 8 of character 0, for example, has to be at story 4 of scenario 19 and nowhere
    // else.
    for (int c = 0; c < PARTNER_CHARA_NUM; ++c) {
        SCOPED_TRACE(c);
        EXPECT_EQ(stillsOfRoute(c, 0), mainStills[c]);
        EXPECT_EQ(stillsOfRoute(c, 1), eventStills[c]);
    }
    EXPECT_TRUE(stillsOfRoute(8, 0).empty());
    EXPECT_TRUE(stillsOfRoute(8, 1).empty());

    // Present entries are exactly the stories that exist (plus the prologue's five empty texts).
    for (int c = 0; c < PARTNER_CHARA_NUM; ++c) {
        for (int e = 0; e < EVENT_TABLE_NUM; ++e) {
            for (int r = 0; r < SCENARIO_MAX; ++r) {
                for (int s = 0; s < STORY_MAX; ++s) {
                    // A story exists if its index is below the story count of its scenario. For
                    // character 0 in main scenario 1 that is s = 0 to 4, so stories 6 and 7 must
                    // be null; in event row 19 the count is 0 and the whole row must be null.
                    const bool exists = s < g_character_story_num[c][e][r];
                    EXPECT_EQ(g_open_still_numbers[c][e][r][s] != nullptr, exists) << c << e << r << s;
                }
            }
        }
    }
    // The prologue is checked apart because its entries do not follow its story count: the count
    // is 2, yet the first five cells hold an empty text. Its second row is null throughout.
    for (int s = 0; s < STORY_MAX; ++s) {
        const char* e = g_open_still_numbers[8][0][0][s];
        if (s < 5) {
            ASSERT_NE(e, nullptr);
            EXPECT_STREQ(e, "");
        } else {
            EXPECT_EQ(e, nullptr);
        }
        EXPECT_EQ(g_open_still_numbers[8][0][1][s], nullptr);
    }
}

TEST(GameData, ScenarioTitles) {
    const char* endingNames[] = {"鏡エンド", "花エンド", "水エンド", "月エンド", "結エンド"};
    const char* endingFiles[] = {"0_chapter_kagami", "0_chapter_hana", "0_chapter_mizu", "0_chapter_tuki",
                                 "0_chapter_yui"};
    // Scenarios 1 to 14 are numbered and the last five are named endings: r = 13 gives "第14話" and
    // r = 14 takes the first ending name. The file names change over at the same row.
    for (int c = 0; c < PARTNER_CHARA_NUM; ++c) {
        for (int r = 0; r < SCENARIO_MAX; ++r) {
            SCOPED_TRACE(std::to_string(c) + "/" + std::to_string(r + 1));
            const std::string name = r < 14 ? "第" + std::to_string(r + 1) + "話" : endingNames[r - 14];
            const std::string file =
                r < 14 ? "1_n_chapter_" + std::to_string(r + 1) + "_endchap" : endingFiles[r - 14];
            // The pointers are tested before they are compared with a std::string, because reading
            // a null pointer as text is undefined.
            ASSERT_NE(g_story_title_name[c][0][r], nullptr);
            ASSERT_NE(g_story_title_file[c][0][r], nullptr);
            EXPECT_EQ(g_story_title_name[c][0][r], name);
            EXPECT_EQ(g_story_title_file[c][0][r], file);
            // The event route has the same titles as the main route but ends one scenario earlier,
            // so the fifth ending, r = 18, has no event entry.
            if (r < 18) {
                ASSERT_NE(g_story_title_name[c][1][r], nullptr);
                EXPECT_EQ(g_story_title_name[c][1][r], name);
                EXPECT_EQ(g_story_title_file[c][1][r], file);
            } else {
                EXPECT_EQ(g_story_title_name[c][1][r], nullptr);
                EXPECT_EQ(g_story_title_file[c][1][r], nullptr);
            }
        }
    }
    EXPECT_STREQ(g_story_title_name[8][0][0], "無料共通プロローグ");
    EXPECT_STREQ(g_story_title_file[8][0][0], "0_chapter_0_a");
    // Past the prologue's single row the titles are null and not empty, which is how these tables
    // mark a scenario that is not there. Code that shows a title has to test for it.
    for (int r = 1; r < SCENARIO_MAX; ++r) {
        EXPECT_EQ(g_story_title_name[8][0][r], nullptr);
        EXPECT_EQ(g_story_title_file[8][0][r], nullptr);
    }
    for (int r = 0; r < SCENARIO_MAX; ++r) {
        EXPECT_EQ(g_story_title_name[8][1][r], nullptr);
        EXPECT_EQ(g_story_title_file[8][1][r], nullptr);
    }
}

TEST(GameData, EndingAndEventTables) {
    const int love[] = {0, 70, 80, 90, 100};
    // The three tables run side by side: index 0 pairs 0 points with the number 1 and "flag1",
    // index 4 pairs 100 points with 5 and "flag5". The flag names count from 1, the index from 0.
    for (int i = 0; i < ENDING_NUM; ++i) {
        EXPECT_EQ(g_love_point[i], love[i]);
        EXPECT_EQ(g_last_story_use_ticket_num[i], i + 1);
        EXPECT_EQ(g_last_flag[i], "flag" + std::to_string(i + 1));
    }
    // 0xFF has eight bits set, as many as there are partner characters, while 0x07 has only the
    // lowest three, so the event row is narrower than the main row.
    EXPECT_EQ(g_event_active_chara_bitflg[0], 0xFF);
    EXPECT_EQ(g_event_active_chara_bitflg[1], 0x07);
    EXPECT_TRUE(g_event_show_prologue[0]);
    EXPECT_FALSE(g_event_show_prologue[1]);
    EXPECT_STREQ(g_event_name[0], "main");
    EXPECT_STREQ(g_event_name[1], "perspective");
    EXPECT_STREQ(g_event_short_name[1], "「perspective」");
    EXPECT_STREQ(g_top_event_text_1[0], "");
    EXPECT_STREQ(g_top_event_text_1[1], "1月31日迄\n開催中!");
    EXPECT_STREQ(g_top_event_text_2[1], "1月1日～1月31日");
    EXPECT_STREQ(g_top_event_text_3[1], "1 / 31");
}

// An index without a row of its own, too high or negative, is read as row 0 and so cannot reach
// outside the tables. A caller with a wrong index gets main-route data and no sign of an error.
TEST(GameData, EventIndexWithoutRowReadsMainRow) {
    EXPECT_EQ(eventTableRow(0), 0);
    EXPECT_EQ(eventTableRow(1), 1);
    EXPECT_EQ(eventTableRow(10), 0);  // event 2010, as the debug reset writes
    EXPECT_EQ(eventTableRow(12), 0);
    EXPECT_EQ(eventTableRow(-1), 0);
}

// Side stories have titles in the first two cells only, and their chapter, story and still counts
// are 0 for each character. The remaining cells are null, so a reader has to test the pointer
// first.
TEST(GameData, SideStoryTables) {
    for (int c = 0; c < CHARA_NUM; ++c) {
        EXPECT_EQ(g_side_story_chapter_num[c], 0);
        EXPECT_EQ(g_side_story_character_story_num[c], 0);
        EXPECT_EQ(g_side_story_still_num[c], 0);
    }
    for (int c = 0; c < PARTNER_CHARA_NUM; ++c) {
        EXPECT_EQ(g_side_story_otoku_no[c], 0);
    }
    EXPECT_STREQ(g_side_story_title[0], "1話");
    EXPECT_STREQ(g_side_story_title[1], "無料共通プロローグ");
    EXPECT_STREQ(g_side_story_title_file[0], "1_n_n_1_wa");
    EXPECT_STREQ(g_side_story_title_file[1], "0_chapter_0_a");
    EXPECT_STREQ(g_open_side_story_still_numbers[0], "");
    for (int c = 2; c < CHARA_NUM; ++c) {
        EXPECT_EQ(g_side_story_title[c], nullptr);
        EXPECT_EQ(g_side_story_title_file[c], nullptr);
        EXPECT_EQ(g_open_side_story_still_numbers[c], nullptr);
    }
    // Index 1 has a title but no still entry, so it needs this check of its own; the loop above
    // starts at 2, where titles and stills are both absent.
    EXPECT_EQ(g_open_side_story_still_numbers[1], nullptr);
    EXPECT_STREQ(g_side_story_name[0], "");
    EXPECT_STREQ(g_side_story_short_name[0], "");
    EXPECT_EQ(g_side_story_index[0], 0);
}

TEST(GameData, DefaultNamesAndGroups) {
    EXPECT_STREQ(g_user_first_name[0], "愛");
    EXPECT_STREQ(g_user_first_name[14], "恵");
    EXPECT_STREQ(g_user_last_name[0], "佐藤");
    EXPECT_STREQ(g_user_last_name[14], "横山");
    // The sets hold copies of the text, so a name listed twice is kept once and the size falls
    // below 15.
    std::set<std::string> first(g_user_first_name, g_user_first_name + USER_NAME_NUM);
    std::set<std::string> last(g_user_last_name, g_user_last_name + USER_NAME_NUM);
    EXPECT_EQ(first.size(), 15u);
    EXPECT_EQ(last.size(), 15u);
    // Null is the normal content of this table, so whoever reads a group has to test the pointer
    // before following it.
    for (int t = 0; t < STORY_GROUP_TYPE_NUM; ++t) {
        EXPECT_EQ(g_same_story_group_data[t], nullptr);
    }
}

TEST(GameData, BonusRows) {
    const int story[PARTNER_CHARA_NUM][BONUS_CHAPTER_NUM] = {
        {4, 3, 1, 4, 5, 4, 5, 4, 1, 2, 1, 2, 4}, {5, 5, 2, 3, 5, 4, 3, 2, 1, 3, 1, 5, 1},
        {2, 5, 4, 5, 3, 3, 2, 2, 4, 1, 4, 5, 4}, {2, 5, 1, 7, 7, 5, 2, 4, 7, 7, 4, 2, 7},
        {3, 7, 3, 3, 3, 5, 5, 5, 7, 5, 6, 6, 2}, {1, 1, 3, 7, 6, 7, 7, 7, 7, 1, 7, 3, 2},
        {7, 2, 6, 4, 1, 6, 4, 4, 7, 2, 3, 3, 2}, {7, 2, 1, 5, 4, 4, 7, 7, 5, 3, 2, 7, 2},
    };
    // Row i stands for chapter i + 2: i = 0 is chapter 2 and i = 12 is chapter 14, the last one
    // before the endings. Chapter 1 therefore has no bonus row. The fields are text, and std::stoi
    // throws if one does not begin with a number, which fails the test as well.
    for (int c = 0; c < PARTNER_CHARA_NUM; ++c) {
        for (int i = 0; i < BONUS_CHAPTER_NUM; ++i) {
            SCOPED_TRACE(std::to_string(c) + "/" + std::to_string(i));
            EXPECT_EQ(std::stoi(g_bonus_story_data[c][i][0]), i + 2);
            // Character 3 at i = 3 has story 7 of chapter 5, which fits a chapter of seven
            // stories. For characters 0 to 2 a 6 or 7 would point past the end, as their chapters
            // have five.
            EXPECT_EQ(std::stoi(g_bonus_story_data[c][i][1]), story[c][i]);
            EXPECT_STREQ(g_bonus_story_data[c][i][2], "2");
            // The bonus story is a story of that chapter.
            EXPECT_LE(story[c][i], g_character_story_num[c][0][i + 1]);
        }
    }
}

// Scenario, sub and story count from 1 here, unlike the table indexes. Sub 1 reads the scenario's
// own row and sub 2 the row after it, so event scenario 18 with sub 2 comes to row 19, which is
// null. The empty text answers for a story that opens nothing, for a null entry and for an
// argument out of range, so a caller cannot tell these apart.
TEST(GameData, OpenStillNumbersAtTheEdges) {
    struct Case {
        int chara, eventIndex, scenario, sub, story;
        const char* expected;
    };
    const Case cases[] = {
        {0, 0, 19, 1, 5, "9"},                        // last main scenario, sub 1: its own row
        {0, 0, 19, 1, 4, "8"}, {0, 0, 1, 1, 5, "1"},  // first scenario
        {0, 0, 15, 1, 1, ""},                         // an ending scenario that opens nothing
        {0, 0, 16, 1, 5, "5"}, {0, 0, 18, 1, 5, "7"}, {0, 0, 1, 1, 6, ""},  // absent entry
        {9, 0, 1, 1, 5, ""},                                                // no such character
        {-1, 0, 1, 1, 5, ""},                                               //
        {0, 0, 1, 0, 5, ""},                                                // sub 0
        {0, 0, 1, 6, 5, ""},                                                // sub 6
        {0, 0, 1, 1, 0, ""},                                                // story 0
        {0, 0, 1, 1, 8, ""},                                                // story 8
        {0, 0, 0, 1, 5, ""},                                                // scenario 0
        {0, 0, 20, 1, 5, ""},                                               // past the main route
        {0, 1, 19, 1, 5, ""},                                               // past the event route
        {0, 1, 18, 2, 1, ""},  // last event scenario, sub 2: absent row 19
        {0, 1, 6, 1, 4, "1"},  // event stills
        {0, 1, 11, 1, 5, "2"}, {0, 1, 18, 1, 1, ""},  {1, 0, 10, 1, 1, "3"},
        {3, 0, 8, 1, 6, "3"},  {7, 0, 19, 1, 7, "9"}, {8, 0, 1, 1, 1, ""},  // the prologue opens no still
        {8, 0, 2, 1, 1, ""},   {0, 10, 1, 1, 5, "1"},  // event index without a row reads the main row
    };
    // The results agree with the sets in StillTables: character 1, scenario 10, story 1 gives "3",
    // listed there as "3:10-1". Event index 10 becomes row 0 and gives "1", the still of main
    // scenario 1, story 5.
    for (const Case& k : cases) {
        EXPECT_EQ(getOpenStillNumbers(k.chara, k.eventIndex, k.scenario, k.sub, k.story), k.expected)
            << k.chara << " " << k.eventIndex << " " << k.scenario << " " << k.sub << " " << k.story;
    }
}

// FirstOpeningCosts checks the totals; this test fixes the place of each 0 and 1, so two cells
// swapped within a route are found too.
TEST(GameData, EveryCostFollowsTheRulesOfTheData) {
    for (int c = 0; c < CHARA_NUM; ++c) {
        for (int e = 0; e < EVENT_TABLE_NUM; ++e) {
            for (int r = 0; r < SCENARIO_MAX; ++r) {
                for (int s = 0; s < STORY_MAX; ++s) {
                    int expected = 0;
                    // The prologue has to be decided before the event route, because its event
                    // rows cost nothing while those of the partners cost 1.
                    if (c == 8) {
                        expected = (e == 0 && r == 0 && s < 2) ? 1 : 0;
                    } else if (e == 1) {
                        expected = r < 18 ? 1 : 0;
                    } else if (c >= 3 && c <= 5) {
                        expected = 1;
                    } else {
                        // This covers two different cases: for characters 0 to 2 stories 6 and 7
                        // do not exist, for characters 6 and 7 they exist and are free.
                        expected = s < 5 ? 1 : 0;
                    }
                    ASSERT_EQ(g_use_stamina_num[c][e][r][s], expected)
                        << c << " " << e << " " << r + 1 << "-" << s + 1;
                }
            }
        }
    }
}

TEST(GameData, EveryStillEntryIsPresentExactlyWhereTheDataHasOne) {
    for (int c = 0; c < CHARA_NUM; ++c) {
        for (int e = 0; e < EVENT_TABLE_NUM; ++e) {
            for (int r = 0; r < SCENARIO_MAX; ++r) {
                for (int s = 0; s < STORY_MAX; ++s) {
                    // The event rule comes first and holds for the prologue as well: its event
                    // rows 1 to 18 hold entries, though they are empty texts and the route has no
                    // stories. A present entry is therefore no proof that a story exists.
                    bool absent = false;
                    if (e == 1) {
                        absent = r == 18;  // event row 19, for every character
                    } else if (c == 8) {
                        absent = r > 0 || s >= 5;  // only the first row's stories 1-5
                    } else {
                        absent = c <= 2 && s >= 5;  // stories 6 and 7 of characters 0-2
                    }
                    const char* entry = g_open_still_numbers[c][e][r][s];
                    ASSERT_EQ(entry == nullptr, absent) << c << " " << e << " " << r + 1 << "-" << s + 1;
                    if (entry && *entry) {
                        // One still number per entry, never on the prologue.
                        EXPECT_NE(c, 8);
                        // Turning the number back into text must give the same entry. That rejects
                        // leading zeros, spaces and lists: "1,2" would be read as 1 and come back
                        // as "1".
                        const int still = std::atoi(entry);
                        EXPECT_EQ(std::to_string(still), entry);
                        EXPECT_GE(still, 1);
                        EXPECT_LE(still, e == 0 ? 9 : 2);
                    }
                }
            }
        }
    }
}
