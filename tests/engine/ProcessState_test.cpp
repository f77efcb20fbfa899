#include "korrin2d/base/ProcessState.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using korrin2d::ProcessState;

TEST(ProcessState, TearsDownInReverseOrderOfRegistrationAndForgets) {
    ProcessState::reset();
    std::vector<std::string> order;
    ProcessState::registerTeardown("first", [&] { order.push_back("first"); });
    ProcessState::registerTeardown("second", [&] { order.push_back("second"); });
    EXPECT_TRUE(ProcessState::isRegistered("first"));
    const unsigned int generation = ProcessState::generation();
    ProcessState::reset();
    EXPECT_EQ(order, (std::vector<std::string>{"second", "first"}));
    EXPECT_TRUE(ProcessState::registered().empty());
    EXPECT_EQ(ProcessState::generation(), generation + 1);
    ProcessState::reset();
    EXPECT_EQ(order.size(), 2u);
}

TEST(ProcessState, StateRecreatedByATeardownIsTornDownInTheSameReset) {
    ProcessState::reset();
    int recreatedTeardowns = 0;
    ProcessState::registerTeardown(
        "late", [&] { ProcessState::registerTeardown("recreated", [&] { ++recreatedTeardowns; }); });
    ProcessState::reset();
    EXPECT_EQ(recreatedTeardowns, 1);
    EXPECT_TRUE(ProcessState::registered().empty());
}
