/*
 * Compares the store a road leaves behind with a text table on disk, and writes the store out in
 * that same form. The rule functions cover values that change from run to run: each fills in the
 * wording for a failure message and then judges the entry. loadRoadTable registers them under
 * their names on a table before reading the file, and compareWithRoadTable loads, compares and
 * adds a full store dump to a failure.
 */
#include "RoadTables.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <ctime>
#include <regex>
#include <sstream>
#include <vector>

namespace roads {

namespace {

using testing_support::StoreEntry;
using testing_support::StoreTable;

const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                               "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

std::string dateText(int year, int month, int day) {
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", year, month, day);
    return text;
}

// The date of a time text, "" when it is none: weekday (or "nil"), month word, day, time, year, zone.
std::string dateOfTimeText(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string w; in >> w;)
        words.push_back(w);
    // "Thu Apr 2 05:00:14 2026 JST" splits into six words, of which 1, 2 and 4 give "2026-04-02".
    // The weekday is not looked at, so "nil" passes as well.
    if (words.size() != 6 || words[5] != "JST")
        return "";
    for (int m = 0; m < 12; ++m)
        if (words[1] == kMonths[m])
            return dateText(std::atoi(words[4].c_str()), m + 1, std::atoi(words[2].c_str()));
    return "";
}

// A text that is no time gives "" and so fails against a written date.
bool dateRule(const StoreEntry& e, const std::string& argument, std::string& expected) {
    expected = "a time text of " + argument;
    return e.type == "string" && dateOfTimeText(e.value) == argument;
}

bool secondsOnRule(const StoreEntry& e, const std::string& argument, std::string& expected) {
    expected = "seconds on " + argument;
    if (e.type != "int")
        return false;
    const std::time_t t = static_cast<std::time_t>(std::atoll(e.value.c_str()));
    std::tm fields{};
    // The seconds are broken down without a zone shift: 86400 is 1970-01-02 whatever zone the
    // machine is in.
    gmtime_r(&t, &fields);
    return dateText(fields.tm_year + 1900, fields.tm_mon + 1, fields.tm_mday) == argument;
}

bool uuidRule(const StoreEntry& e, const std::string&, std::string& expected) {
    expected = "a fresh identifier";
    static const std::regex form(
        "[0-9a-fA-F]{8}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{12}");
    return e.type == "string" && std::regex_match(e.value, form);
}

}  // namespace

bool loadRoadTable(const std::string& road, StoreTable& table, std::string* error) {
    table.addRule("date", dateRule);
    table.addRule("seconds-on", secondsOnRule);
    table.addRule("uuid", uuidRule);
    return table.load(std::string(SORELUNE_SOURCE_DIR) + "/tests/flows/expected/" + road + ".txt", error);
}

std::string storeAsTable() {
    std::string out;
    for (const StoreEntry& e : StoreTable::readStore()) {
        std::string value = testing_support::escapeStoreValue(e.value);
        // A leading "~" would read back as a rule, so "~home" is written as "\~home".
        if (!value.empty() && value[0] == '~')
            value = "\\" + value;
        // An empty value leaves no trailing space: the line ends at the type.
        out += e.key + " " + e.type + (value.empty() ? "" : " " + value) + "\n";
    }
    return out;
}

std::string compareWithRoadTable(const std::string& road) {
    // SORELUNE_WRITE_ROAD_TABLES=DIR writes the store as DIR/<road>.txt (rules then go in by hand).
    if (const char* dir = std::getenv("SORELUNE_WRITE_ROAD_TABLES")) {
        std::ofstream(std::string(dir) + "/" + road + ".txt", std::ios::binary) << storeAsTable();
        return "";
    }
    StoreTable table;
    std::string error;
    if (!loadRoadTable(road, table, &error))
        return error + "\n--- the store ---\n" + storeAsTable();
    const std::string differences = table.compare(StoreTable::readStore());
    return differences.empty() ? "" : differences + "\n--- the store ---\n" + storeAsTable();
}

}  // namespace roads
