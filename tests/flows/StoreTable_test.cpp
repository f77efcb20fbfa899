// The expected-store table: its file form, its rules and a compare that names every difference at once.
#include "harness/StoreTable.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

using testing_support::StoreEntry;
using testing_support::StoreTable;

// "within N of the given second": the argument is the allowance.
StoreTable::Rule near(long centre) {
    // The centre is copied into the rule and the allowance comes from the table line: near(1000)
    // with "5" accepts 995 to 1005, both ends included. The expected text is filled in before the
    // verdict, so a failed compare can show it.
    return [centre](const StoreEntry& e, const std::string& argument, std::string& expected) {
        const long allowance = std::atol(argument.c_str());
        expected = std::to_string(centre) + " ± " + std::to_string(allowance);
        const long value = std::atol(e.value.c_str());
        return value >= centre - allowance && value <= centre + allowance;
    };
}

const char* const kTable = R"(# the store after a road
player_name     string  Alice
launch_count    int     1
volume          float   0.5
sound_on        bool    true
empty_text      string
two_lines       string  first\nsecond
tilde           string  \~home
last_sync       int     ~ near-end 5
)";

// The store differs from the table in form alone: its keys come in another order, 0.50 stands for
// 0.5, and 1004 lies within 5 of 1000.
TEST(StoreTable, AStoreEqualToTheTablePassesWithFloatsComparedAsNumbers) {
    StoreTable table;
    table.addRule("near-end", near(1000));
    std::string error;
    ASSERT_TRUE(table.parse(kTable, &error)) << error;
    const std::vector<StoreEntry> store = {
        {"empty_text", "string", ""},
        {"last_sync", "int", "1004"},
        {"launch_count", "int", "1"},
        {"player_name", "string", "Alice"},
        {"sound_on", "bool", "true"},
        {"tilde", "string", "~home"},
        {"two_lines", "string", "first\nsecond"},
        {"volume", "float", "0.50"},
    };
    EXPECT_EQ(table.compare(store), "");
    // Keys with a fixed value are left out; last_sync is the one line written with "~".
    EXPECT_EQ(table.ruleKeys(), std::set<std::string>{"last_sync"});

    // A case's own keys on top: a new key is expected from then on; a key already there is refused.
    EXPECT_FALSE(table.add("launch_count int 2\n", &error));
    EXPECT_NE(error.find("key \"launch_count\" already on line 3"), std::string::npos) << error;
    ASSERT_TRUE(table.add("notice_seen bool true\n", &error)) << error;
    // The same store passed a moment ago, so the message comes from the added key alone.
    EXPECT_NE(table.compare(store).find("missing  notice_seen: expected bool \"true\""), std::string::npos);
    std::vector<StoreEntry> more = store;
    more.push_back({"notice_seen", "bool", "true"});
    EXPECT_EQ(table.compare(more), "");
}

TEST(StoreTable, EveryDifferenceIsReportedInOneMessage) {
    StoreTable table;
    table.addRule("near-end", near(1000));
    std::string error;
    // A rule name that nobody registered gets through the parse; it is reported at the compare, as
    // the last expected line below shows.
    ASSERT_TRUE(table.parse(std::string(kTable) + "install_id string ~ fresh-uuid\n", &error)) << error;
    const std::vector<StoreEntry> store = {
        {"empty_text", "string", ""},
        {"install_id", "string", "x"},  // no such rule registered
        {"last_sync", "int", "1010"},   // the rule does not hold
        {"launch_count", "int", "2"},   // another value
        {"player_name", "string", "Alice"},
        {"sound_on", "int", "1"},           // another type
        {"stray", "string", "left\nover"},  // not in the table
        {"two_lines", "string", "first\nsecond"},
        {"volume", "float", "0.5"},
        // "tilde" missing
    };
    const std::string message = table.compare(store);
    // The six are install_id, last_sync, launch_count, sound_on, stray and tilde. The remaining
    // keys are equal and do not count.
    EXPECT_NE(message.find("in 6 keys"), std::string::npos) << message;
    // Each line is searched for by itself, so their order in the message is free. The line break
    // in stray's value is expected in its escaped form, which keeps a difference on one line.
    for (const char* line : {
             "extra    stray: string \"left\\nover\"",
             "missing  tilde: expected string \"~home\"",
             "type     sound_on: expected bool, got int \"1\"",
             "value    launch_count: expected int \"1\", got int \"2\"",
             "rule     last_sync: ~ near-end 5: expected 1000 ± 5, got int \"1010\"",
             "rule     install_id: no rule named \"fresh-uuid\" is registered",
         })
        EXPECT_NE(message.find(line), std::string::npos) << "no \"" << line << "\" in\n" << message;
}

TEST(StoreTable, ABadLineIsRefusedWithItsNumber) {
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"a int 1\nb\n", "line 2: no type after the key"},
        {"a integer 1\n", "line 1: unknown type \"integer\""},
        {"a bool yes\n", "line 1: a bool is true or false"},
        {"a int 1\n\na int 2\n", "line 3: key \"a\" already on line 1"},
        {"a int ~\n", "line 1: \"~\" without a rule name"},
    };
    for (const Case& c : cases) {
        StoreTable table;
        // A good table goes in first, so that the compare at the end can tell a kept table from
        // one emptied or half filled by the refused text.
        ASSERT_TRUE(table.parse("kept int 1\n", nullptr));
        std::string error;
        EXPECT_FALSE(table.parse(c.text, &error)) << c.text;
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        // A refused text keeps nothing: the table is still the one before.
        EXPECT_EQ(table.compare({{"kept", "int", "1"}}), "") << c.text;
    }
}

}  // namespace
