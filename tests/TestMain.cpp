// The main of every test program: GoogleTest's own, plus a listener that drains the autorelease pool after
// each test, as the frame loop would, so objects made outside a frame are released before the next test.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "korrin2d/base/AutoreleasePool.h"

namespace {

class PoolDrain : public ::testing::EmptyTestEventListener {
    void OnTestEnd(const ::testing::TestInfo&) override { korrin2d::AutoreleasePool::getInstance()->clear(); }
};

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleMock(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new PoolDrain);
    return RUN_ALL_TESTS();
}
