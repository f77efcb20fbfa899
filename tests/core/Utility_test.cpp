/*
 * Exercises the free helpers of core/Utility.h with literal inputs and compares whole results, so
 * the tables double as a list of edge cases: empty text, missing separators, broken UTF-8, null
 * pointers. The tests are independent of each other and share only constants such as kMixed. The
 * deletion test is the exception to plain in-memory work: it builds a real folder tree under the
 * system's temporary directory and removes it at the end.
 */
#include "core/Utility.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using Pieces = std::vector<std::string>;

// One ASCII letter, a two-byte letter, a three-byte ideograph and a four-byte symbol.
const std::string kMixed = "a\xC3\xA9\xE6\x97\xA5\xF0\x9F\x98\x80";

TEST(Utility, SplitFollowsDelimitedReads) {
    struct Case {
        std::string text;
        char sep;
        Pieces pieces;
    };
    // A piece ends at a separator or at the end of the text, and a trailing separator opens no
    // further piece. So "a;;b;" gives three pieces, ";" gives one empty piece and "" gives none.
    const Case cases[] = {
        {"a;;b;", ';', {"a", "", "b"}},
        {";a", ';', {"", "a"}},
        {"", ';', {}},
        {";", ';', {""}},
        {"a", ';', {"a"}},
        {"k = v = w", '=', {"k ", " v ", " w"}},
        {"12:34:56", ':', {"12", "34", "56"}},
        {"line1\nline2\n", '\n', {"line1", "line2"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(split(c.text, c.sep), c.pieces) << "text [" << c.text << "]";
    }
}

TEST(Utility, TrimStripsTheSetAtBothEndsOnly) {
    EXPECT_EQ(trim("  x y  ", " "), "x y");
    EXPECT_EQ(trim("    ", " "), "");
    EXPECT_EQ(trim("", " "), "");
    // An empty set strips nothing, not even blanks.
    EXPECT_EQ(trim(" x ", ""), " x ");
    // The second argument is a set of characters, not a string to match: the newline and quotes in
    // front and the mixed run behind "key" go in whatever order they stand.
    EXPECT_EQ(trim("\n\"'key;'\"\t", "; \t\v\r\n\"'"), "key");
    EXPECT_EQ(trim("\"a \"b\" c\"", "\""), "a \"b\" c");
}

TEST(Utility, ReplaceDoesNotRescanInsertedText) {
    // Matching runs from the left without overlap: the first two letters become "b", and the
    // single "a" left over is no match.
    EXPECT_EQ(replace("aaa", "aa", "b"), "ba");
    EXPECT_EQ(replace("a a", " ", "  "), "a  a");
    EXPECT_EQ(replace("x", "x", "xx"), "xx");
    EXPECT_EQ(replace("full\xE3\x80\x80width", "\xE3\x80\x80", " "), "full width");
    EXPECT_EQ(replace("abc", "", "z"), "abc");
}

TEST(Utility, CountsAndCutsUtf8ByLeadByte) {
    EXPECT_EQ(str_len_m(kMixed), 4);
    // The characters take 1, 2, 3 and 4 bytes, so two of them end at byte 3 and three at byte 6.
    EXPECT_EQ(sub_str_m(kMixed, 2), kMixed.substr(0, 3));
    EXPECT_EQ(sub_str_m(kMixed, 3), kMixed.substr(0, 6));
    EXPECT_EQ(sub_str_m(kMixed, 10), kMixed);
    // A count of zero or less means no limit, not an empty result.
    EXPECT_EQ(sub_str_m(kMixed, 0), kMixed);
    EXPECT_EQ(sub_str_m(kMixed, -1), kMixed);
    EXPECT_EQ(str_len_m(""), 0);
    // A three-byte sequence cut after its first byte still counts as one character, and cutting keeps only
    // the bytes that are there.
    const std::string cut = "ab\xE6";
    EXPECT_EQ(str_len_m(cut), 3);
    EXPECT_EQ(sub_str_m(cut, 3), cut);
}

TEST(Utility, StrCopyMakesAZeroTerminatedCopy) {
    char* copy = str_copy("name");
    EXPECT_STREQ(copy, "name");
    delete[] copy;
    // Null yields an empty string on the heap, so the caller has to release it with delete[] like
    // any other copy.
    char* empty = str_copy(nullptr);
    EXPECT_STREQ(empty, "");
    delete[] empty;
}

TEST(Utility, ShuffleKeepsTheValues) {
    int single[] = {7};
    shuffle(single, 1);
    EXPECT_EQ(single[0], 7);

    std::srand(3);
    int values[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    shuffle(values, 10);
    std::vector<int> sorted(values, values + 10);
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));

    // No result to compare: an empty range and a null array must simply return.
    shuffle(values, 0);
    shuffle(nullptr, 3);
}

TEST(Utility, DeleteFileEmptiesFoldersButKeepsThemAndNeverFollowsLinks) {
    namespace fs = std::filesystem;
    // The process id keeps test processes running at the same time out of each other's folders.
    const fs::path root = fs::temp_directory_path() / ("utility_delete_" + std::to_string(getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "tree" / "sub" / "deeper");
    fs::create_directories(root / "outside");
    std::ofstream(root / "tree" / "a.txt") << "a";
    std::ofstream(root / "tree" / "sub" / "b.txt") << "b";
    std::ofstream(root / "tree" / "sub" / "deeper" / "c.txt") << "c";
    std::ofstream(root / "outside" / "keep.txt") << "keep";
    fs::create_directory_symlink(root / "outside", root / "tree" / "link");

    EXPECT_EQ(delete_file((root / "tree").c_str()), 1);
    EXPECT_TRUE(fs::is_directory(root / "tree" / "sub" / "deeper"));
    EXPECT_FALSE(fs::exists(root / "tree" / "a.txt"));
    EXPECT_FALSE(fs::exists(root / "tree" / "sub" / "b.txt"));
    EXPECT_FALSE(fs::exists(root / "tree" / "sub" / "deeper" / "c.txt"));
    // symlink_status looks at the link itself. A plain exists() would follow it to "outside",
    // which is still there, and so say nothing about the link.
    EXPECT_FALSE(fs::exists(fs::symlink_status(root / "tree" / "link")));
    EXPECT_TRUE(fs::exists(root / "outside" / "keep.txt"));

    // The result is 1 for the folder above, but 0 for a missing path and for a path that names a
    // plain file.
    EXPECT_EQ(delete_file((root / "missing").c_str()), 0);
    EXPECT_EQ(delete_file((root / "outside" / "keep.txt").c_str()), 0);
    fs::remove_all(root);
}

TEST(Utility, ComparesEcpmRecords) {
    std::vector<ad_movie_ecpm_info> records = {{2.5, 0}, {0.5, 1}, {1.5, 2}};
    std::sort(records.begin(), records.end(), compare_to_up);
    EXPECT_EQ(records.front().network, 1);
    std::sort(records.begin(), records.end(), compare_to_down);
    EXPECT_EQ(records.front().network, 0);
    // std::sort needs a strict order: a comparer that ranks a record before itself breaks its
    // precondition.
    EXPECT_FALSE(compare_to_up(records[0], records[0]));
}

}  // namespace

TEST(Utility, IsValidUtf8AcceptsWellFormedTextOnly) {
    struct Case {
        std::string text;
        bool valid;
    };
    const Case cases[] = {
        {"", true},
        {"plain ascii", true},
        {"\xe3\x81\x82\xe3\x81\x84", true},  // two 3-byte characters
        {"\xf0\x9f\x98\x80", true},          // a 4-byte character
        {"\xf4\x8f\xbf\xbf", true},          // U+10FFFF
        {"\x80", false},                     // a stray continuation byte
        {"\xe3\x81", false},                 // cut short at the end
        {"\xf2", false},
        {"\xc0\xaf", false},  // overlong
        {"\xe0\x80\xaf", false},
        {"\xed\xa0\x80", false},      // a surrogate
        {"\xf4\x90\x80\x80", false},  // above U+10FFFF
        {"\xf8\x88\x80\x80\x80", false},
        {"a\xe3\x41\x82", false},  // a bad continuation byte
    };
    for (const Case& c : cases)
        EXPECT_EQ(isValidUtf8(c.text), c.valid) << testing::PrintToString(c.text);
}
