/*
 * Checks how a Value is read and compared. The first test runs a table of source values through
 * the four scalar reads, so a row states the whole conversion of one input. The second builds a
 * map holding a list holding a map, then copies, edits and moves it to show that copies share
 * nothing and that equality follows content.
 */
#include "korrin2d/base/Value.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <string>

namespace {

using korrin2d::Value;
using korrin2d::ValueMap;
using korrin2d::ValueVector;

TEST(Value, ReadsConvertLenientlyBetweenKinds) {
    // Text is read by its leading number: "12abc" gives 12, "abc" gives 0. Truth is judged
    // separately, so "abc" is true although its number is 0. Numbers outside the int range clamp:
    // 1e30 reads as INT_MAX.
    struct Case {
        const char* what;
        Value value;
        int asInt;
        double asDouble;
        bool asBool;
        std::string asString;
    } cases[] = {
        {"int", Value(12), 12, 12, true, "12"},
        {"zero", Value(0), 0, 0, false, "0"},
        {"text number", Value("12abc"), 12, 12, true, "12abc"},
        {"text without a number", Value("abc"), 0, 0, true, "abc"},
        {"text false", Value("false"), 0, 0, false, "false"},
        {"text zero", Value("0"), 0, 0, false, "0"},
        {"empty text", Value(""), 0, 0, false, ""},
        {"text too large", Value("99999999999"), INT_MAX, 99999999999.0, true, "99999999999"},
        {"text too small", Value("-99999999999"), INT_MIN, -99999999999.0, true, "-99999999999"},
        {"float", Value(0.1f), 0, static_cast<double>(0.1f), true, "0.1"},
        {"negative double", Value(-2.75), -2, -2.75, true, "-2.75"},
        {"huge double", Value(1e30), INT_MAX, 1e30, true, "1e+30"},
        {"huge negative float", Value(-1e30f), INT_MIN, static_cast<double>(-1e30f), true, "-1e+30"},
        {"bool", Value(true), 1, 1, true, "true"},
        {"byte", Value(static_cast<unsigned char>(200)), 200, 200, true, "200"},
        {"null", Value(), 0, 0, false, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.value.asInt(), c.asInt) << c.what;
        EXPECT_EQ(c.value.asDouble(), c.asDouble) << c.what;
        EXPECT_EQ(c.value.asBool(), c.asBool) << c.what;
        EXPECT_EQ(c.value.asString(), c.asString) << c.what;
    }
    // NaN stays out of the table because it never equals itself, so the asDouble comparison there
    // would fail.
    EXPECT_EQ(Value(std::nan("")).asInt(), 0);
}

TEST(Value, ContainersCopyDeeplyAndCompareByContent) {
    ValueMap inner{{"n", Value(1)}};
    ValueVector list{Value("a"), Value(inner)};
    Value original{ValueMap{{"list", Value(list)}, {"flag", Value(true)}}};
    Value copy = original;
    // Writes through the references the accessors return, changing n from 1 to 2 deep inside the
    // copy; a shared inner container would show the 2 in the original too.
    copy.asValueMap()["list"].asValueVector()[1].asValueMap()["n"] = Value(2);
    EXPECT_EQ(original.asValueMap().at("list").asValueVector()[1].asValueMap().at("n").asInt(), 1);
    EXPECT_NE(copy, original);
    copy.asValueMap()["list"].asValueVector()[1].asValueMap()["n"] = Value(1);
    EXPECT_EQ(copy, original);

    Value moved = std::move(copy);
    EXPECT_TRUE(copy.isNull());
    EXPECT_EQ(moved, original);
    // A value of another kind reads as an empty container.
    EXPECT_TRUE(Value(3).asValueMap().empty());
    EXPECT_TRUE(Value("x").asValueVector().empty());
    // Both read as the int 1, yet differ: equality takes the kind into account.
    EXPECT_NE(Value(1), Value("1"));
}

}  // namespace
