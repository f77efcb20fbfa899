// An expected user-defaults store kept as a text file beside a test, and a compare of the whole store with it
// that names every difference at once.
//
// The file: one line per key, "KEY TYPE VALUE", fields split by blanks; the value is the rest of the line
// (\\, \n, \r and \t escaped; nothing after the type is the empty string). TYPE is int, bool, float, double
// or string. Blank lines and lines starting with '#' are skipped. A value that depends on the clock or the
// device is a named rule instead: "~ NAME ARGUMENT..." (a leading "~" in a plain value is written "\~"):
//
//   # the store after the first run
//   player_name      string  Alice
//   launch_count     int     1
//   install_id       string  ~ fresh-uuid
//   last_sync        int     ~ clock-at-end 5
//
// Rules are functions the test registers under their names; each gets the stored entry and the rule's
// argument text and says whether the value holds, and if not what was expected:
//
//   testing_support::StoreTable table;
//   table.addRule("clock-at-end", [&](const StoreEntry& e, const std::string& arg, std::string& want) {...});
//   ASSERT_TRUE(table.load(path, &error)) << error;
//   EXPECT_EQ(table.compare(StoreTable::readStore()), "");
#pragma once

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace testing_support {

struct StoreEntry {
    std::string key;
    std::string type;  // "int", "bool", "float", "double", "string"
    std::string value;
};

class StoreTable {
public:
    // True when `actual` holds; else false with `expected` saying what was wanted (for the message).
    using Rule =
        std::function<bool(const StoreEntry& actual, const std::string& argument, std::string& expected)>;

    void addRule(const std::string& name, Rule rule);

    // Reads a table file / text; false with `error` naming the line and what is wrong (nothing is kept).
    bool load(const std::string& path, std::string* error);
    bool parse(const std::string& text, std::string* error);
    // Adds the lines of `text` to the table (a case's own keys on top of a shared table); a key already in
    // the table is an error.
    bool add(const std::string& text, std::string* error);

    // The whole store against the table: "" when every key is there with its type and value (or rule) and
    // no other key is; otherwise one line per difference (missing, extra, other type, other value, rule not
    // held, unknown rule), after a head line with how many.
    std::string compare(const std::vector<StoreEntry>& actual) const;

    // The keys whose lines are rules (values that depend on the clock or the device).
    std::set<std::string> ruleKeys() const;
    bool has(const std::string& key) const { return _lines.count(key) != 0; }

    // The open store of the running process (korrin2d::UserDefault), typed.
    static std::vector<StoreEntry> readStore();

private:
    struct Line;
    bool parseInto(const std::string& text, std::map<std::string, Line>& lines, std::string* error) const;

    struct Line {
        int number = 0;
        std::string type;
        std::string value;  // unescaped; for a rule the argument text
        bool isRule = false;
        std::string rule;
    };

    std::map<std::string, Rule> _rules;
    std::map<std::string, Line> _lines;
    std::string _source = "the store table";
};

// Escapes / reads back \\, \n, \r and \t (the store dump's and the table's value form).
std::string escapeStoreValue(const std::string& value);
std::string unescapeStoreValue(const std::string& text);

}  // namespace testing_support
