/*
 * Turns the text of an expected store into a map of checked lines and reports how a real store
 * differs from it. load and parse build a new map, add starts from a copy of the current one, and
 * they all replace the table only once parseInto has accepted the whole text. compare walks the
 * actual entries first and the table second. It looks rules up by name at that moment, so they may
 * be registered after the table is loaded but must be there before compare runs.
 */
#include "harness/StoreTable.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "korrin2d/storage/UserDefault.h"

namespace testing_support {

namespace {

const std::set<std::string> kTypes = {"int", "bool", "float", "double", "string"};

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

// The next blank-separated field from `pos`, which ends after the blanks that follow it.
std::string nextField(const std::string& line, size_t& pos) {
    while (pos < line.size() && isBlank(line[pos]))
        ++pos;
    const size_t start = pos;
    while (pos < line.size() && !isBlank(line[pos]))
        ++pos;
    std::string field = line.substr(start, pos - start);
    while (pos < line.size() && isBlank(line[pos]))
        ++pos;
    return field;
}

// Cuts trailing blanks and the '\r' that a CRLF file leaves, since load reads in binary. A value
// can therefore end in a tab only when it is written as \t.
std::string rtrim(std::string s) {
    while (!s.empty() && (isBlank(s.back()) || s.back() == '\r'))
        s.pop_back();
    return s;
}

// Compares as numbers when strtod reads both texts to the end, and as plain text otherwise, so
// "1.50" equals "1.5" while "abc" equals only "abc". With asFloat both are narrowed first: "0.1"
// and "0.100000001" differ as doubles but are the same float.
bool sameNumber(const std::string& a, const std::string& b, bool asFloat) {
    char* endA = nullptr;
    char* endB = nullptr;
    const double x = std::strtod(a.c_str(), &endA);
    const double y = std::strtod(b.c_str(), &endB);
    // For an empty text the end pointer already stands on the terminator, so without its own test
    // "" would pass as the number 0.
    if (a.empty() || b.empty() || *endA || *endB)
        return a == b;
    return asFloat ? static_cast<float>(x) == static_cast<float>(y) : x == y;
}

// Only float and double go by number; for an int, "01" and "1" differ.
bool sameValue(const std::string& type, const std::string& expected, const std::string& actual) {
    if (type == "float" || type == "double")
        return sameNumber(expected, actual, type == "float");
    return expected == actual;
}

std::string shown(const std::string& type, const std::string& value) {
    return type + " \"" + escapeStoreValue(value) + "\"";
}

}  // namespace

std::string escapeStoreValue(const std::string& value) {
    std::string out;
    for (char c : value) {
        switch (c) {
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                out += c;
        }
    }
    return out;
}

// Reads left to right and takes each escape as a pair: in a\\n the two backslashes give one and
// the n stays a letter. A lone backslash at the very end has no partner and is kept.
std::string unescapeStoreValue(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        const char c = text[++i];
        switch (c) {
            case 'n':
                out += '\n';
                break;
            case 'r':
                out += '\r';
                break;
            case 't':
                out += '\t';
                break;
            default:  // "\\", "\~" and any other escaped character stand for themselves
                out += c;
        }
    }
    return out;
}

void StoreTable::addRule(const std::string& name, Rule rule) {
    _rules[name] = std::move(rule);
}

bool StoreTable::load(const std::string& path, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (error)
            *error = "cannot read the store table " + path;
        return false;
    }
    std::stringstream text;
    // An empty file inserts nothing and sets the fail bit of text, but str() still gives "", which
    // parses as a table with no lines.
    text << in.rdbuf();
    if (!parse(text.str(), error))
        return false;
    // Set only after a good parse, so a failed load leaves the earlier name together with the
    // earlier lines.
    _source = path;
    return true;
}

bool StoreTable::parse(const std::string& text, std::string* error) {
    std::map<std::string, Line> lines;
    if (!parseInto(text, lines, error))
        return false;
    _lines = std::move(lines);
    return true;
}

bool StoreTable::add(const std::string& text, std::string* error) {
    // The copy lets parseInto see the existing keys, so repeating one is caught as a duplicate,
    // and a failure halfway leaves the table as it was.
    std::map<std::string, Line> lines = _lines;
    if (!parseInto(text, lines, error))
        return false;
    _lines = std::move(lines);
    return true;
}

bool StoreTable::parseInto(const std::string& text, std::map<std::string, Line>& lines,
                           std::string* error) const {
    std::istringstream in(text);
    std::string raw;
    int number = 0;
    auto fail = [&](const std::string& why) {
        if (error)
            *error = "store table line " + std::to_string(number) + ": " + why + ": \"" + raw + "\"";
        return false;
    };
    while (std::getline(in, raw)) {
        ++number;
        const std::string line = rtrim(raw);
        size_t pos = 0;
        while (pos < line.size() && isBlank(line[pos]))
            ++pos;
        if (pos == line.size() || line[pos] == '#')
            continue;
        Line entry;
        entry.number = number;
        const std::string key = nextField(line, pos);
        entry.type = nextField(line, pos);
        if (entry.type.empty())
            return fail("no type after the key");
        if (!kTypes.count(entry.type))
            return fail("unknown type \"" + entry.type + "\" (int, bool, float, double or string)");
        const std::string value = line.substr(pos);
        // Tested before unescaping, so a value written \~x does not start with "~" here and
        // becomes the plain value ~x below.
        if (!value.empty() && value[0] == '~') {
            // Starts behind the "~", and nextField skips the blanks: "~ clock-at-end 5" gives the
            // rule clock-at-end and the argument 5, which is not unescaped.
            size_t rulePos = 1;
            entry.isRule = true;
            entry.rule = nextField(value, rulePos);
            entry.value = value.substr(rulePos);
            if (entry.rule.empty())
                return fail("\"~\" without a rule name");
        } else {
            entry.value = unescapeStoreValue(value);
            if (entry.type == "bool" && entry.value != "true" && entry.value != "false")
                return fail("a bool is true or false");
        }
        if (lines.count(key))
            return fail("key \"" + key + "\" already on line " + std::to_string(lines[key].number));
        lines[key] = entry;
    }
    return true;
}

std::string StoreTable::compare(const std::vector<StoreEntry>& actual) const {
    std::vector<std::string> differences;
    std::set<std::string> seen;
    for (const StoreEntry& entry : actual) {
        // Recorded before the checks, so a key that differs is not listed a second time as
        // missing.
        seen.insert(entry.key);
        auto it = _lines.find(entry.key);
        if (it == _lines.end()) {
            differences.push_back("extra    " + entry.key + ": " + shown(entry.type, entry.value));
            continue;
        }
        const Line& want = it->second;
        if (want.type != entry.type) {
            differences.push_back("type     " + entry.key + ": expected " + want.type + ", got " +
                                  shown(entry.type, entry.value));
            continue;
        }
        if (want.isRule) {
            auto rule = _rules.find(want.rule);
            // An unregistered name counts as a difference; otherwise a misspelled rule would let
            // its key pass unchecked.
            if (rule == _rules.end()) {
                differences.push_back("rule     " + entry.key + ": no rule named \"" + want.rule +
                                      "\" is registered (got " + shown(entry.type, entry.value) + ")");
                continue;
            }
            std::string expected;
            if (!rule->second(entry, want.value, expected))
                differences.push_back("rule     " + entry.key + ": ~ " + want.rule +
                                      (want.value.empty() ? "" : " " + want.value) + ": expected " +
                                      expected + ", got " + shown(entry.type, entry.value));
            continue;
        }
        if (!sameValue(want.type, want.value, entry.value))
            differences.push_back("value    " + entry.key + ": expected " + shown(want.type, want.value) +
                                  ", got " + shown(entry.type, entry.value));
    }
    // Table keys the walk above did not meet are missing. The map is sorted, so these come in key
    // order, while the differences above follow the order of actual.
    for (const auto& [key, want] : _lines) {
        if (seen.count(key))
            continue;
        differences.push_back(
            "missing  " + key + ": expected " +
            (want.isRule ? want.type + " ~ " + want.rule + " " + want.value : shown(want.type, want.value)));
    }
    if (differences.empty())
        return std::string();
    std::string message = "the store differs from " + _source + " in " + std::to_string(differences.size()) +
                          (differences.size() == 1 ? " key" : " keys") + ":\n";
    for (const std::string& d : differences)
        message += "  " + d + "\n";
    return message;
}

std::set<std::string> StoreTable::ruleKeys() const {
    std::set<std::string> keys;
    for (const auto& [key, line] : _lines)
        if (line.isRule)
            keys.insert(key);
    return keys;
}

std::vector<StoreEntry> StoreTable::readStore() {
    std::vector<StoreEntry> out;
    for (auto& e : korrin2d::UserDefault::getInstance()->dumpTyped())
        out.push_back({std::move(e.key), std::move(e.type), std::move(e.text)});
    return out;
}

}  // namespace testing_support
