/*
 * Gives DataTable a small tab-separated file and checks which lines it keeps and which texts its
 * lookup can return. The fixture writes the file before it first asks for the singleton. Matching
 * lines are drawn at random, so the tests collect the distinct results of many draws and compare
 * sets.
 */
#include "core/DataTable.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>

#include "CoreTestWorld.h"

namespace {

// id, character number, value, bubble type, minimum, maximum, text.
const char* const kSerifs =
    "1\t1\t0\t2\t0\t-1\tHello <NAME>!\n"
    "2\t1\t0\t1\t3\t5\tThird to fifth time, type 1\n"
    "3\t1\t7\t0\t0\t-1\tValue 7, type 0\n"
    "4\t2\t0\t2\t0\t-1\tTolmic here\n"
    "1\t1\t0\t2\t0\t-1\tA second line of id 1\n"
    "5\t1\t0\t0\t0\t-1\n"
    "\n"
    "6\t1\t0\t2\t0\t-1\tAfter the end\n";

class DataTableTest : public ::testing::Test {
protected:
    void SetUp() override {
        // If the write fails, SetUp ends here and the test body does not run, so the null table is
        // not used.
        ASSERT_TRUE(world.harness.writeResource(DataTable::kSerifFile, kSerifs));
        table = DataTable::getInstance();
    }

    // Every text the lookup can give, over enough draws.
    std::set<std::string> picks(_e_chara_id chara, int type, int value, int count) {
        std::set<std::string> out;
        for (int i = 0; i < 64; ++i) {
            out.insert(table->getMyPageFukidashiSerif(chara, type, value, count, "Mia"));
        }
        return out;
    }

    CoreTestWorld world;
    DataTable* table = nullptr;
};

}  // namespace

TEST_F(DataTableTest, ReadsLinesUpToTheFirstEmptyOneKeyedById) {
    // Of the ids 1, 2, 3, 4, 1, 5 and 6, four remain: the second 1 does not replace the first, 5
    // has no text field, and 6 follows the empty line.
    ASSERT_EQ(table->getSerifs().size(), 4u);
    // Character number 1 in the file is stored as 0, one less.
    EXPECT_EQ(table->getSerifs().at(1)->toString(), "1,0,0,2,0,-1,Hello <NAME>!");
    EXPECT_EQ(table->getSerifs().at(4)->m_charaId, CHARA_ID_TOLMIC);
    EXPECT_EQ(table->getSerifs().count(6), 0u);
}

// Type 2 and value 0 in a line match any request, and a maximum of -1 sets no upper limit. Counts
// 1 and 6 fall outside 3..5, so only count 3 adds the second text.
TEST_F(DataTableTest, PicksALineOfTheCharacterByTypeValueAndCount) {
    std::srand(7);
    EXPECT_EQ(picks(CHARA_ID_VAREN, 1, 0, 1), std::set<std::string>{"Hello Mia!"});
    EXPECT_EQ(picks(CHARA_ID_VAREN, 1, 0, 3),
              (std::set<std::string>{"Hello Mia!", "Third to fifth time, type 1"}));
    EXPECT_EQ(picks(CHARA_ID_VAREN, 1, 0, 6), std::set<std::string>{"Hello Mia!"});
    EXPECT_EQ(picks(CHARA_ID_VAREN, 0, 7, 0), (std::set<std::string>{"Hello Mia!", "Value 7, type 0"}));
    EXPECT_EQ(picks(CHARA_ID_VAREN, 0, 8, 0), std::set<std::string>{"Hello Mia!"});
    EXPECT_EQ(picks(CHARA_ID_TOLMIC, 1, 0, 0), std::set<std::string>{"Tolmic here"});
    EXPECT_EQ(picks(CHARA_ID_BRISA, 1, 0, 0), std::set<std::string>{""});
}

TEST_F(DataTableTest, KeepsThePickWithTheNameHidden) {
    EXPECT_EQ(table->getMyPageFukidashiSerif(CHARA_ID_VAREN, 1, 0, 0, "Mia"), "Hello Mia!");
    EXPECT_EQ(table->getLastSelectedMyPageFukidashiSerif(), "Hello ◯◯◯◯!");
}

// Uses no fixture, because SetUp would write the file.
TEST(DataTable, AMissingFileGivesNoLines) {
    CoreTestWorld world;
    EXPECT_TRUE(DataTable::getInstance()->getSerifs().empty());
    EXPECT_EQ(DataTable::getInstance()->getMyPageFukidashiSerif(CHARA_ID_VAREN, 1, 0, 0, "Mia"), "");
}
