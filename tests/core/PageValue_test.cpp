/*
 * Checks readPageValue, which reads the number after a name and an equals sign in a page, against
 * fixed results and against a regular expression for the same rule. Without a usable number the
 * result is 0.
 */
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "core/PageValue.h"

namespace {

// What the page pattern gives, for the small pages where a regular expression can be run.
int byPattern(const std::string& page, const std::string& name) {
    // The greedy .* stops at a line end, so the last match on the first matching line wins, while
    // \s* does cross line ends. The name goes in unescaped.
    const std::regex pattern("(.*" + name + "\\s*=\\s*(\\d+).*)", std::regex::ECMAScript);
    std::smatch m;
    if (!std::regex_search(page, m, pattern)) {
        return 0;
    }
    try {
        return std::stoi(m[2].str());
    } catch (const std::out_of_range&) {
        return 0;
    }
}

}  // namespace

TEST(PageValue, AgreesWithThePattern) {
    // A name without digits after it does not count: in the page "version = 4 version=x" the 4
    // stands. Nor is a word boundary needed, so subversion=5 gives 5.
    const struct {
        const char* page;
        int version;
    } cases[] = {
        {"version=3", 3},
        {"<p>version = 12</p>", 12},
        {"version\t=\t7 days=30", 7},
        {"a\nversion=1\nversion=2", 1},
        {"version=1 and version=2 then version=3", 3},
        {"version\n=\n5", 5},
        {"version\r\n=\r\n6", 6},
        {"version=\r8", 8},
        {"subversion=5", 5},
        {"version=", 0},
        {"version=x version=4", 4},
        {"version = 4 version=x", 4},
        {"nothing here", 0},
        {"", 0},
        {"versio\nn=3", 0},
        {"version=9 x\nversion=10", 9},
        {"first\rversion = 2\rversion = 3", 2},
        {"version=007", 7},
        {"a version\n=\nversion=4 b", 4},
        {"version=version=5", 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page);
        EXPECT_EQ(readPageValue(c.page, "version"), c.version);
        EXPECT_EQ(readPageValue(c.page, "version"), byPattern(c.page, "version"));
    }
    EXPECT_EQ(readPageValue("version=1\ndays = 30", "days"), 30);
    EXPECT_EQ(readPageValue("days=30", "version"), 0);
}

// The pattern's own conversion would fail on a number past an int; the page then has no usable value.
TEST(PageValue, NumbersPastAnIntGiveZero) {
    EXPECT_EQ(readPageValue("version=2147483647", "version"), 2147483647);
    EXPECT_EQ(readPageValue("version=2147483648", "version"), 0);
    EXPECT_EQ(readPageValue("version=99999999999999999999", "version"), 0);
}

TEST(PageValue, AFiveMegabytePageOnOneLine) {
    std::string page(5 * 1024 * 1024, 'x');
    // The replaced lengths, 11 and 9, equal those of the new texts, so the page keeps its size.
    page.replace(page.size() / 2, 11, "version = 3");
    page.replace(page.size() - 20, 9, "version=4");
    EXPECT_EQ(readPageValue(page, "version"), 4);
    // Blanks alone follow the name, so the long run ends without an equals sign.
    std::string blanks = "version" + std::string(5 * 1024 * 1024, ' ');
    EXPECT_EQ(readPageValue(blanks, "version"), 0);
}
